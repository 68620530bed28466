// CRC-32/JAMCRC: reflected polynomial 0xEDB88320, initial value all ones, no
// final inversion. Used by the ".bin" description container and the ".qdm"
// calibration file. The running form lets callers feed a file in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qdm {

inline constexpr uint32_t kCrcInit = 0xFFFFFFFFu;

// Continues a CRC over `size` bytes; start with kCrcInit.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size);

inline uint32_t Crc32Jam(const void* data, size_t size) {
  return Crc32Update(kCrcInit, data, size);
}
inline uint32_t Crc32Jam(std::string_view bytes) { return Crc32Jam(bytes.data(), bytes.size()); }

}  // namespace qdm
