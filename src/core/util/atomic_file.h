// Whole-file reads and writes. A write goes to a temporary file beside the
// target, is flushed to disk and then renamed over it, so a crash or a full
// disk never leaves a half-written file where a whole one stood.
#pragma once

#include <string>
#include <string_view>

namespace qdm {

// On failure returns false and puts a readable reason (with strerror) into *error.
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);
bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                     std::string* error = nullptr);
bool FileExists(const std::string& path);

}  // namespace qdm
