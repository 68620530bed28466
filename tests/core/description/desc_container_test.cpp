/*
 * Checks the packed description format: a header whose first four bytes hold a checksum over the
 * rest, then a marker, the version bounds and where the unit's version is read, followed by a
 * scrambled body. Encoding and decoding must round-trip byte for byte, damage must be classified
 * by kind, and loading must give the same document from a container or a plain text file.
 */
#include "description/desc_container.h"

#include <gtest/gtest.h>

#include "desc_test_support.h"
#include "util/crc32.h"

namespace qdm {
namespace {

using test::Header;

TEST(DescContainer, LayoutOfAnEncodedFile) {
  const std::string body = "[settings]\r\npasswordAddr=1\r\n";
  const std::string f = EncodeDescription(Header(10, -1, 1, 7), body);
  ASSERT_EQ(f.size(), kDescHeaderSize + body.size());
  const std::string magic("\x7A\x7A\x20\x00", 4);
  EXPECT_EQ(f.substr(4, 4), magic);
  // The minimum version 10 is stored little-endian as 0A 00 00 00.
  EXPECT_EQ(f.substr(8, 4), std::string("\x0A\x00\x00\x00", 4));
  EXPECT_EQ(f.substr(12, 4), std::string("\xFF\xFF\xFF\xFF", 4));  // -1
  // The body follows the header with each byte scrambled; here the leading '[' appears XORed with
  // 0x6E.
  EXPECT_EQ(static_cast<uint8_t>(f[24]), uint8_t('[') ^ 0x6E);
  // The stored CRC is the JAMCRC of bytes 4..end, little-endian.
  const uint32_t crc = Crc32Jam(f.data() + 4, f.size() - 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<uint8_t>(f[i]), (crc >> (8 * i)) & 0xFF);
}

TEST(DescContainer, DecodesWhatItEncodes) {
  const std::string body = Utf8ToCp1251("[Params]\r\nRPM=Обороты\r\n");
  DescHeader h;
  const std::string f = EncodeDescription(Header(-1, 16, 300, 0x41), body);
  ASSERT_EQ(CheckDescriptionBytes(f, &h), DescCheck::Ok);
  // A negative minimum survives the round trip.
  EXPECT_EQ(h.MinVersion, -1);
  EXPECT_EQ(h.MaxVersion, 16);
  EXPECT_EQ(h.versionAddr, 300);
  EXPECT_EQ(h.versionOp, 0x41);
  EXPECT_EQ(DecodeDescriptionBody(f), body);
  // Scrambling is its own inverse: encoding the decoded text gives the same bytes.
  EXPECT_EQ(ScrambleBody(DecodeDescriptionBody(f)), f.substr(kDescHeaderSize));
  // Re-encoding the decoded header and body reproduces the file exactly, checksum included.
  EXPECT_EQ(EncodeDescription(h, DecodeDescriptionBody(f)), f);
}

TEST(DescContainer, RejectsDamagedFiles) {
  const std::string good = EncodeDescription(Header(1, 2), std::string(40, 'x'));
  struct Case {
    const char* what;
    std::string bytes;
    DescCheck expected;
  };
  std::vector<Case> cases;
  cases.push_back({"byte 30 changed", good, DescCheck::BadCrc});
  cases.back().bytes[30] ^= 1;
  cases.push_back({"CRC field changed", good, DescCheck::BadCrc});
  cases.back().bytes[0] ^= 0x80;
  // The header fields lie inside the checked range, so a changed version reads as BadCrc.
  cases.push_back({"header version changed", good, DescCheck::BadCrc});
  cases.back().bytes[8] = 5;
  // The marker is checked before the checksum: byte 6 also lies inside the checked range, yet the
  // result is BadMagic.
  cases.push_back({"magic changed", good, DescCheck::BadMagic});
  cases.back().bytes[6] = 0x21;
  // Anything shorter than the header is TooShort. A file cut after the header but short of its
  // body is caught by the checksum instead.
  cases.push_back({"23 bytes", good.substr(0, 23), DescCheck::TooShort});
  cases.push_back({"empty", "", DescCheck::TooShort});
  cases.push_back({"truncated body", good.substr(0, 40), DescCheck::BadCrc});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckDescriptionBytes(c.bytes), c.expected);
  }
}

TEST(DescContainer, HeaderOnlyFileIsSound) {
  const std::string f = EncodeDescription(Header(1, 2), "");
  EXPECT_EQ(f.size(), kDescHeaderSize);
  EXPECT_EQ(CheckDescriptionBytes(f), DescCheck::Ok);
  EXPECT_EQ(DecodeDescriptionBody(f), "");
}

TEST(DescContainer, ContainerNameIsTheExtensionWithoutCase) {
  EXPECT_TRUE(IsBinContainerName("/a/b/demo.bin"));
  EXPECT_TRUE(IsBinContainerName("DEMO.BIN"));
  // Only the last extension counts, compared without case. A folder named ".bin", a longer
  // extension or a bare "bin" does not make a container.
  EXPECT_FALSE(IsBinContainerName("/a/b.bin/demo.ini"));
  EXPECT_FALSE(IsBinContainerName("demo.binx"));
  EXPECT_FALSE(IsBinContainerName("bin"));
}

TEST(DescContainer, LoadsEitherContainerAsADocument) {
  test::TempDir dir;
  const std::string text = "[settings]\r\nsernumstr=Блок\r\n";
  test::WriteBin(dir / "a.bin", Header(1, 2), text);
  WriteFileAtomic(dir / "a.ini", Utf8ToCp1251(text));
  for (const char* name : {"a.bin", "a.ini"}) {
    SCOPED_TRACE(name);
    IniDocument doc;
    ASSERT_TRUE(LoadDescriptionDocument(dir / name, doc));
    // The section is found as "SETTINGS" though written "[settings]", and the Cyrillic value comes
    // back the same from both files.
    EXPECT_EQ(doc.ReadString("SETTINGS", "sernumstr", ""), "Блок");
  }
  IniDocument doc;
  std::string error;
  // A missing file returns false and fills the error text.
  EXPECT_FALSE(LoadDescriptionDocument(dir / "missing.bin", doc, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qdm
