/*
 * Packs and unpacks the description container. It is a 24-byte header of little-endian 32-bit
 * fields (CRC at 0, magic at 4, version range, version address and op-code), followed by the INI
 * text XORed byte by byte with kDescXorKey. EncodeDescription fills the header, appends the
 * scrambled body and stores the CRC last, over everything after the first four bytes.
 * CheckDescriptionBytes tests size, magic and CRC in turn, and ReadDescriptionText unscrambles
 * only files named ".bin".
 */
#include "description/desc_container.h"


#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/crc32.h"
#include "util/ini_document.h"

namespace qdm {
namespace {

// Little-endian: 0x11223344 is stored as 44 33 22 11.
void PutU32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t GetU32(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return v;
}

}  // namespace

const char* DescCheckText(DescCheck c) {
  switch (c) {
    case DescCheck::Ok: return "ok";
    case DescCheck::TooShort: return "shorter than the 24-byte header";
    case DescCheck::BadMagic: return "wrong magic number";
    case DescCheck::BadCrc: return "CRC mismatch";
  }
  return "?";
}

std::string ScrambleBody(std::string_view bytes) {
  std::string out(bytes);
  // XOR undoes itself, so this one function both scrambles and unscrambles.
  for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ kDescXorKey);
  return out;
}

std::string EncodeDescription(const DescHeader& h, std::string_view iniBytes) {
  std::string out(kDescHeaderSize, '\0');
  PutU32(out, 4, kDescMagic);
  PutU32(out, 8, static_cast<uint32_t>(h.MinVersion));
  PutU32(out, 12, static_cast<uint32_t>(h.MaxVersion));
  PutU32(out, 16, static_cast<uint32_t>(h.versionAddr));
  PutU32(out, 20, static_cast<uint32_t>(h.versionOp));
  out += ScrambleBody(iniBytes);
  // The CRC is computed last because it covers the header fields and the body written before it.
  PutU32(out, 0, Crc32Jam(out.data() + 4, out.size() - 4));
  return out;
}

DescCheck CheckDescriptionBytes(std::string_view file, DescHeader* h) {
  if (file.size() < kDescHeaderSize) return DescCheck::TooShort;
  if (GetU32(file, 4) != kDescMagic) return DescCheck::BadMagic;
  if (Crc32Jam(file.data() + 4, file.size() - 4) != GetU32(file, 0)) return DescCheck::BadCrc;
  // The header is filled in only when every check passed, so `h` is untouched on failure.
  if (h) {
    h->MinVersion = static_cast<int32_t>(GetU32(file, 8));
    h->MaxVersion = static_cast<int32_t>(GetU32(file, 12));
    h->versionAddr = static_cast<int32_t>(GetU32(file, 16));
    h->versionOp = static_cast<int32_t>(GetU32(file, 20));
  }
  return DescCheck::Ok;
}

std::string DecodeDescriptionBody(std::string_view file) {
  // A file holding only the header, or less, gives empty text.
  if (file.size() <= kDescHeaderSize) return {};
  return ScrambleBody(file.substr(kDescHeaderSize));
}

bool IsBinContainerName(std::string_view path) {
  // Only '/' splits the path; the extension is compared with SameText, so ".BIN" also counts.
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot != std::string_view::npos && SameText(name.substr(dot), ".bin");
}

bool ReadDescriptionText(const std::string& path, std::string& text, std::string* error) {
  std::string bytes;
  if (!ReadRegularFile(path, kDescriptionFileLimit, bytes, error)) return false;
  // A ".bin" body is unscrambled without checking its header; any other file is taken as plain
  // text.
  text = IsBinContainerName(path) ? DecodeDescriptionBody(bytes) : std::move(bytes);
  return true;
}

bool LoadDescriptionDocument(const std::string& path, IniDocument& doc, std::string* error) {
  std::string text;
  if (!ReadDescriptionText(path, text, error)) {
    // The document is cleared on failure so that it keeps no earlier content.
    doc.Clear();
    return false;
  }
  doc.LoadFromBytes(text);
  doc.SetFileName(path);
  return true;
}

}  // namespace qdm
