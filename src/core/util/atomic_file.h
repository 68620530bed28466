// Whole-file reads and writes.
//
// A read takes regular files only (after following links) and at most a
// limit of bytes fit for the format, so a FIFO, a device or a link to
// /dev/zero is refused at once instead of blocking or filling the memory.
//
// A write goes to a temporary file beside the target ("NAME.qdmtmpXXXXXX"), is
// flushed to disk and renamed over it, and the folder is flushed after the
// rename, so a crash or a full disk never leaves a half-written file where a
// whole one stood. Temporary files of that pattern left by a crashed save
// (older than this process) are removed by the next save into the folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdm {

// Size limits of the files read from outside, in bytes.
inline constexpr uint64_t kMiB = 1024 * 1024;
inline constexpr uint64_t kDescriptionFileLimit = 4 * kMiB;  // ".bin" and ".ini" descriptions
inline constexpr uint64_t kCalibFileLimit = 1 * kMiB;        // ".qdm" and ".3dl" images
inline constexpr uint64_t kProtocolLogLimit = 8 * kMiB;      // "Protocol.lst"
inline constexpr uint64_t kProgramIniLimit = 4 * kMiB;       // "qdm_gph.ini"
inline constexpr uint64_t kOptionsFileLimit = 1 * kMiB;      // the options file
inline constexpr uint64_t kDefaultFileLimit = 16 * kMiB;     // anything else

// The bytes of a regular file of at most `limit` bytes. On failure returns
// false and puts a message in Russian naming the file into *error: the file
// cannot be opened or read, is no regular file, or is larger than the limit.
bool ReadRegularFile(const std::string& path, uint64_t limit, std::string& out,
                     std::string* error = nullptr);
// ReadRegularFile with kDefaultFileLimit.
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool FileExists(const std::string& path);

// Removes the temporary files of crashed saves from `folder`: regular files
// named "NAME.qdmtmpXXXXXX" (six letters or digits) last changed before this
// process started. Returns how many were removed. WriteFileAtomic runs it.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace qdm
