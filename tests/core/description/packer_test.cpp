// The packer qdm-desc as service engineers run it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "desc_test_support.h"
#include "unit/desc_select.h"

namespace qdm {
namespace {

class PackerTest : public ::testing::Test {
 protected:
  // Exit status of qdm-desc with `args`; its output goes to out.txt / err.txt.
  int Run(const std::string& args) {
    // Runs the built qdm-desc through the shell with both output streams redirected into the temp
    // folder.
    const std::string cmd = std::string(QDM_BIN_DIR) + "/qdm-desc " + args + " >" +
                            (dir / "out.txt") + " 2>" + (dir / "err.txt");
    const int rc = std::system(cmd.c_str());
    // An abnormal end such as a signal gives -1, which matches none of the expected codes 0, 1 and
    // 2.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string Read(const std::string& path) {
    std::string s;
    ReadWholeFile(path, s);
    return s;
  }
  std::string Err() { return Read(dir / "err.txt"); }

  test::TempDir dir;
};

TEST_F(PackerTest, UnpackGivesBackWhatWasPacked) {
  // Windows-1251 bytes as they are, and the UTF-8 source of the demo.
  const std::string cp1251 = Utf8ToCp1251(std::string(test::kSettings) +
                                          "MinVersion=3\r\n[Params]\r\nA=Обороты\r\n\r\n; конец");
  WriteFileAtomic(dir / "a.ini", cp1251);
  ASSERT_EQ(Run("pack " + (dir / "a.ini") + " " + (dir / "a.bin")), 0) << Err();
  ASSERT_EQ(Run("unpack " + (dir / "a.bin") + " " + (dir / "a2.ini")), 0) << Err();
  EXPECT_EQ(Read(dir / "a2.ini"), cp1251);

  const std::string demo = test::DemoSource("qdm-demo.ini");
  // With --utf8 the source is converted on packing and the output on unpacking, so the demo's
  // source comes back unchanged.
  ASSERT_EQ(Run("pack --utf8 " + demo + " " + (dir / "d.bin")), 0) << Err();
  ASSERT_EQ(Run("unpack " + (dir / "d.bin") + " " + (dir / "d.ini") + " --utf8"), 0) << Err();
  EXPECT_EQ(Read(dir / "d.ini"), Read(demo));
  // The body holds Windows-1251, which is what the program reads.
  IniDocument doc;
  ASSERT_TRUE(LoadDescriptionDocument(dir / "d.bin", doc));
  EXPECT_EQ(doc.ReadString("Params", "IDLE_RPM", ""), "Обороты холостого хода");
}

TEST_F(PackerTest, PackedFileIsSoundAndFitsItsVersions) {
  // The header is filled from MinVersion, MaxVersion, passwordAddr and VERSION_READ in the text.
  WriteFileAtomic(dir / "a.ini", std::string(test::kSettings) + "MinVersion=17\nMaxVersion=29\n");
  ASSERT_EQ(Run("pack " + (dir / "a.ini") + " " + (dir / "a.bin")), 0) << Err();
  EXPECT_EQ(Run("verify " + (dir / "a.bin")), 0) << Err();
  DescHeader h;
  ASSERT_EQ(CheckDescriptionBytes(Read(dir / "a.bin"), &h), DescCheck::Ok);
  EXPECT_EQ(h.MinVersion, 17);
  EXPECT_EQ(h.MaxVersion, 29);
  EXPECT_EQ(h.versionAddr, 1);  // passwordAddr
  EXPECT_EQ(h.versionOp, 7);    // VERSION_READ
  Context ctx;
  ctx.file.open = true;
  // The file fits versions 17 to 29 inclusive: 17 and 29 pass, 30 fails.
  for (int32_t v : {17, 29, 30}) {
    ctx.unit.version = v;
    EXPECT_EQ(CheckDescriptionFile(ctx, dir / "a.bin"), v <= 29) << v;
  }
}

TEST_F(PackerTest, OptionsOverrideTheHeader) {
  WriteFileAtomic(dir / "a.ini", std::string(test::kSettings) + "MinVersion=17\nMaxVersion=29\n");
  // Command-line options replace what the settings say; "$20" is read as hex, giving 32.
  ASSERT_EQ(Run("pack --min 5 --max -1 --addr '$20' --op 0 " + (dir / "a.ini") + " " +
                (dir / "a.bin")),
            0)
      << Err();
  DescHeader h;
  ASSERT_EQ(CheckDescriptionBytes(Read(dir / "a.bin"), &h), DescCheck::Ok);
  EXPECT_EQ(h.MinVersion, 5);
  EXPECT_EQ(h.MaxVersion, -1);
  EXPECT_EQ(h.versionAddr, 32);
  EXPECT_EQ(h.versionOp, 0);
  EXPECT_EQ(Run("verify " + (dir / "a.bin")), 0);  // a warning, not a fault
  // The mismatch is reported on stderr with a mention of the settings, but verify still exits 0.
  EXPECT_NE(Err().find("settings"), std::string::npos);
}

TEST_F(PackerTest, VerifyTellsSoundFromDamaged) {
  WriteFileAtomic(dir / "a.ini", std::string(test::kSettings) +
                                     "[Params]\nA=А\n[A]\naddr0=1\naddr0base=FLASH\n");
  ASSERT_EQ(Run("pack " + (dir / "a.ini") + " " + (dir / "a.bin")), 0) << Err();
  const std::string good = Read(dir / "a.bin");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A flipped body byte, a flipped checksum byte and a 10-byte file each make verify and unpack
  // exit 1.
  std::vector<Case> cases = {{"body byte", good}, {"CRC", good}, {"short", good.substr(0, 10)}};
  cases[0].bytes[40] ^= 1;
  cases[1].bytes[1] ^= 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileAtomic(dir / "bad.bin", c.bytes);
    EXPECT_EQ(Run("verify " + (dir / "bad.bin")), 1);
    EXPECT_EQ(Run("unpack " + (dir / "bad.bin") + " " + (dir / "out.ini")), 1);
  }
  // A sound container whose conversion does not compile is no sound description.
  WriteFileAtomic(dir / "b.ini", std::string(test::kSettings) +
                                     "[Params]\nA=А\n[A]\naddr0=1\ndemult0=value+\n");
  ASSERT_EQ(Run("pack " + (dir / "b.ini") + " " + (dir / "b.bin")), 0) << Err();
  EXPECT_EQ(Run("verify " + (dir / "b.bin")), 1);
  // A missing file exits 2, not 1.
  EXPECT_EQ(Run("verify " + (dir / "missing.bin")), 2);
}

TEST_F(PackerTest, RefusesADescriptionWithoutItsSettings) {
  // Endaddr is missing, so pack exits 1, names the missing key and leaves no output file.
  WriteFileAtomic(dir / "a.ini", "[settings]\npasswordAddr=1\nstartaddr=0\n[Params]\nA=А\n");
  EXPECT_EQ(Run("pack " + (dir / "a.ini") + " " + (dir / "a.bin")), 1);
  EXPECT_NE(Err().find("Endaddr"), std::string::npos);
  EXPECT_FALSE(FileExists(dir / "a.bin"));
  // Missing arguments and an unknown command are usage errors that exit 2.
  EXPECT_EQ(Run("pack"), 2);
  EXPECT_EQ(Run("frobnicate x y"), 2);
}

}  // namespace
}  // namespace qdm
