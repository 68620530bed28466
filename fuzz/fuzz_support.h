// Helpers shared by the fuzz targets: splitting an input into parts, a
// private scratch folder for targets that must go through files, and a user
// who agrees to every question (so the paths behind a question are reached).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/user_prompt.h"

namespace qdm::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Up to `count` parts separated by NUL bytes; missing parts are empty.
inline std::vector<std::string_view> SplitAtNul(std::string_view input, size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const size_t nul = input.find('\0');
    if (nul == std::string_view::npos) break;
    parts.push_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  parts.push_back(input);
  parts.resize(count);
  return parts;
}

// Stops the run with a message when a documented promise does not hold.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
  std::abort();
}

// A folder of its own for the whole run, in memory when /dev/shm allows it,
// removed when the process ends normally. Ends with '/'.
class ScratchFolder {
 public:
  ScratchFolder() {
    for (const char* base : {static_cast<const char*>("/dev/shm"),
                             static_cast<const char*>(getenv("TMPDIR")),
                             static_cast<const char*>("/tmp")}) {
      if (base == nullptr || access(base, W_OK) != 0) continue;
      std::string pattern = std::string(base) + "/qdm-fuzz-XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern + "/";
        return;
      }
    }
    std::fprintf(stderr, "fuzz: no writable temporary folder\n");
    std::abort();
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Says yes to every question and picks the first name offered.
class AgreeingPrompt : public IPrompt {
 public:
  void ShowMessage(const std::string&, MessageKind) override {}
  Answer Ask(const std::string&, Buttons, MessageKind) override { return Answer::Yes; }
  bool PickName(const std::string&, const std::vector<std::string>& names, bool,
                std::string& chosen) override {
    if (names.empty()) return false;
    chosen = names.front();
    return true;
  }
};

}  // namespace qdm::fuzz
