// The commands of qdm-desc, the packer of description files.
//
//   pack    INI text -> ".bin" container (header from the settings section,
//           or from the options that override it)
//   unpack  ".bin" container -> INI text
//   verify  container sound (length, magic, CRC) and its description loadable
//
// With `utf8` the INI side is UTF-8 text (the form kept in the repository);
// without it the bytes pass unchanged (Windows-1251, the form the program reads).
// Each command prints what it did to `out` and its complaints to `err`, and
// returns the exit status: 0 done / sound, 1 refused / unsound, 2 cannot read
// or write a file.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace qdm::desc {

struct PackOptions {
  bool utf8 = false;
  std::optional<int32_t> minVersion, maxVersion, versionAddr, versionOp;
};

int Pack(const std::string& in, const std::string& out, const PackOptions& opt, std::ostream& log,
         std::ostream& err);
int Unpack(const std::string& in, const std::string& out, bool utf8, std::ostream& log,
           std::ostream& err);
int Verify(const std::string& file, std::ostream& log, std::ostream& err);

}  // namespace qdm::desc
