// Linked into every test executable: before any test runs, XDG_DATA_HOME
// points at a fresh temporary folder of this process (removed at exit), so
// the backups that loads make, here or in the programs the tests start, never
// land in the user's own data folder. A test that looks at backups sets its
// own folder on top (scoped_env.h).
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class PrivateDataHome {
 public:
  PrivateDataHome() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/qdm-test-data-XXXXXX";
    if (::mkdtemp(pattern.data())) {
      folder_ = pattern;
      ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    } else {
      // No temporary folder: a path that cannot be created keeps backups out
      // of the user's folder all the same (a load then reports it).
      ::setenv("XDG_DATA_HOME", "/nonexistent/qdm-test-data", 1);
    }
  }
  ~PrivateDataHome() {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  PrivateDataHome(const PrivateDataHome&) = delete;
  PrivateDataHome& operator=(const PrivateDataHome&) = delete;

 private:
  std::string folder_;
};

const PrivateDataHome privateDataHome;

}  // namespace
