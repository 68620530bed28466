// The ".bin" description container, as pure functions on bytes.
//
//   offset 0   CRC-32/JAMCRC of bytes 4..end (header rest and body)
//          4   magic 0x00207A7A
//          8   MinVersion      (signed, -1 = no bound)
//         12   MaxVersion      (signed, -1 = no bound)
//         16   version address (signed)
//         20   version op-code (signed)
//         24   body: the INI text (Windows-1251), every byte XORed with 0x6E
//
// The header repeats four keys of the body's settings section so a file can be
// matched to a unit without unscrambling it. The program reads these files and
// the packer (qdm-desc) writes them; both go through this one implementation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdm {

class IniDocument;

inline constexpr size_t kDescHeaderSize = 24;
inline constexpr uint32_t kDescMagic = 0x00207A7Au;
inline constexpr uint8_t kDescXorKey = 0x6E;

struct DescHeader {
  int32_t MinVersion = -1;
  int32_t MaxVersion = -1;
  int32_t versionAddr = -1;
  int32_t versionOp = -1;
};

enum class DescCheck { Ok, TooShort, BadMagic, BadCrc };

// A readable reason for a failed check (English, for tools and logs).
const char* DescCheckText(DescCheck c);

// XOR with the container key; applying it twice gives back the input.
std::string ScrambleBody(std::string_view bytes);

// A whole container: header with CRC, then the scrambled `iniBytes`.
std::string EncodeDescription(const DescHeader& h, std::string_view iniBytes);

// Checks length, magic and CRC; on Ok fills `h` (when given) from the header.
DescCheck CheckDescriptionBytes(std::string_view file, DescHeader* h = nullptr);

// The INI text of a container (no check; the caller checked or does not care).
std::string DecodeDescriptionBody(std::string_view file);

// True when `path` names a ".bin" container (extension compared without case).
bool IsBinContainerName(std::string_view path);

// The INI text of a description file: the decoded body of a ".bin" file, the
// whole content of any other file. False with a reason when unreadable.
bool ReadDescriptionText(const std::string& path, std::string& text, std::string* error = nullptr);
// The same loaded into `doc` (the file name is kept in the document).
bool LoadDescriptionDocument(const std::string& path, IniDocument& doc,
                             std::string* error = nullptr);

}  // namespace qdm
