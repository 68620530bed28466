// Opening a ".qdm" file without a unit (file mode), saving its image and
// writing an edited image back into it.
#include <gtest/gtest.h>

#include "app/program_facts.h"
#include "calib/calib_file.h"
#include "calib/calib_transfer.h"
#include "calib_test_support.h"
#include "error_of.h"
#include "description/param_item.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "unit/memory_ops.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::CalibBench;
using test::ErrorOrAbortOf;
using test::FileBytes;

// No unit is started on this bench, so every load here opens the file in file mode.
class CalibFileMode : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return bench.folder / name; }
  // A file of version 17 with header records the description does not have.
  std::string WriteImage(const std::string& name, int32_t version = 17) {
    WriteFileAtomic(Path(name), EncodeQdm(3, 4, version, {{16, 1}, {17, 2}, {18, 3}}));
    return Path(name);
  }

  CalibBench bench;
  // Declared after bench, so it refers to a context that is already constructed.
  Context& ctx = bench.ctx;
};

TEST_F(CalibFileMode, OpeningAFileShowsItsImage) {
  LoadCalibrationFile(ctx, WriteImage("a.qdm"));
  ASSERT_TRUE(ctx.file.open);
  EXPECT_FALSE(ctx.unit.connected);
  EXPECT_EQ(ctx.unit.version, 17);
  EXPECT_EQ(ctx.desc.fileName, Path("unit.bin"));
  EXPECT_EQ(ctx.shell.state.versionText, "Файл калибровок версии 17");
  EXPECT_EQ(ctx.shell.state.versionHint, "Просмотр и редактирование файла калибровок");
  EXPECT_TRUE(CommandStateOf(ctx, Command::SaveSettings).enabled);
  EXPECT_TRUE(CommandStateOf(ctx, Command::CloseFile).enabled);
  EXPECT_TRUE(bench.prompt.messages.empty());  // no unit, no success message
  EXPECT_EQ(ctx.shell.state.stateText, "");

  // The image went into the scratch document, in memory and on disk.
  IniDocument onDisk;
  ASSERT_TRUE(onDisk.LoadFromFile(ctx.file.scratchPath));
  // Both spellings of the section name are found, in memory and on disk, so section lookup ignores
  // case.
  for (const IniDocument* doc : {ctx.file.scratch.get(), &onDisk}) {
    EXPECT_EQ(doc->ReadInteger("HEADER", "version", -1), 17);
    EXPECT_EQ(doc->ReadInteger("data_sheet", "16", -1), 1);
    EXPECT_EQ(doc->ReadInteger("DATA_SHEET", "18", -1), 3);
  }
  TParamItem* p16 = ctx.desc.params.FindParam("P16");
  ASSERT_NE(p16, nullptr);
  // With no unit, the parameter's value comes from the scratch image, here the 1 stored at word
  // 16.
  ASSERT_TRUE(ReadParamValue(ctx, *p16));
  EXPECT_EQ(p16->Value, 1);
}

TEST_F(CalibFileMode, SavingAnOpenFileKeepsItsVersion) {
  LoadCalibrationFile(ctx, WriteImage("a.qdm"));
  ASSERT_TRUE(ctx.file.open);
  ASSERT_TRUE(WriteWord(ctx, ctx.desc.settings.FLASH_WRITE, 17, 99));
  SaveCalibrationFile(ctx, Path("b.qdm"));
  // The description's version range, the file's version, the edited image.
  EXPECT_EQ(FileBytes(Path("b.qdm")), EncodeQdm(1, 30, 17, {{16, 1}, {17, 99}, {18, 3}}));
  EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kCalibSaved});
  // The .3dl holds only the values, so nothing of the header or version is saved.
  SaveCalibrationFile(ctx, Path("b.3dl"));
  EXPECT_EQ(FileBytes(Path("b.3dl")), Encode3dl({{16, 1}, {17, 99}, {18, 3}}));

  // A word the image lacks cannot be saved.
  ctx.file.scratch->DeleteKey("DATA_SHEET", "18");
  // An existing file is checked so that a failed save is seen to leave it as it was.
  WriteFileAtomic(Path("c.qdm"), "old");
  EXPECT_EQ(ErrorOrAbortOf([&] { SaveCalibrationFile(ctx, Path("c.qdm")); }),
            "Ошибка чтения из устройства");
  EXPECT_EQ(FileBytes(Path("c.qdm")), "old");
}

TEST_F(CalibFileMode, WriteBackKeepsTheHeaderAndMakesAValidCrc) {
  const std::string path = WriteImage("a.qdm");
  LoadCalibrationFile(ctx, path);
  ASSERT_TRUE(ctx.file.open);
  ASSERT_TRUE(WriteWord(ctx, ctx.desc.settings.FLASH_WRITE, 18, 70000));  // stored as its low 16 bits
  WriteBackCalibrationFile(ctx, path);
  const QdmImage image = DecodeQdm(FileBytes(path));
  EXPECT_EQ(image.minVersion, 3);
  EXPECT_EQ(image.maxVersion, 4);
  EXPECT_EQ(image.version, 17);
  // 70000 - 65536 = 4464, the low 16 bits of the word written at 18.
  EXPECT_EQ(image.pairs, (std::vector<CalibPair>{{16, 1}, {17, 2}, {18, 4464}}));
  // The header records 3 and 4 come from the file, not the description, and the CRC is recomputed
  // over the edited pairs.
  EXPECT_TRUE(QdmCrcMatches(image));

  // A file no longer open is refused, and the file stays as it was.
  const std::string before = FileBytes(path);
  LoadCalibrationFile(ctx, WriteImage("b.qdm"));
  ctx.file.scratch->DeleteKey("DATA_SHEET", "17");
  EXPECT_EQ(ErrorOrAbortOf([&] { WriteBackCalibrationFile(ctx, Path("b.qdm")); }),
            "Ошибка чтения из устройства");
  EXPECT_EQ(FileBytes(path), before);
}

TEST_F(CalibFileMode, AFailedOpeningLeavesNoFileOpen) {
  std::string badCrc = EncodeQdm(3, 4, 17, {{16, 1}, {17, 2}, {18, 3}});
  // Byte 24 starts record 6, the value of the pair at address 16. Changing it leaves the stored
  // CRC wrong for the pairs.
  badCrc[24] = 9;
  WriteFileAtomic(Path("crc.qdm"), badCrc);
  const std::string prefix = kLoadErrorPrefix;
  struct Case {
    const char* name;
    std::string path;
    std::string error;
  } cases[] = {
      {"no description for the version", WriteImage("v99.qdm", 99),
       prefix +
           "Отсуствует файл настройки соединения\r\nдля версии Вашего блока.\r\n"
           "Версия Вашего блока 99"},
      {"bad CRC", Path("crc.qdm"), prefix + "Ошибка контрольной суммы файла"},
      {"a .3dl file needs a unit", Path("x.3dl"), "Ошибка связи с устройством"},
  };
  // Written before the loop, since the case table above holds only its path.
  WriteFileAtomic(Path("x.3dl"), Encode3dl({{16, 1}, {17, 2}, {18, 3}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start from an open file each time: a failed opening closes it too.
    LoadCalibrationFile(ctx, WriteImage("a.qdm"));
    ASSERT_TRUE(ctx.file.open);
    EXPECT_EQ(ErrorOrAbortOf([&] { LoadCalibrationFile(ctx, c.path); }), c.error);
    EXPECT_FALSE(ctx.file.open);
    EXPECT_EQ(ctx.file.scratch, nullptr);
    // A failed opening also drops the parameters of the file opened before.
    EXPECT_EQ(ctx.desc.params.Count(), 0u);
    EXPECT_FALSE(CommandStateOf(ctx, Command::SaveSettings).enabled);
  }
}

TEST_F(CalibFileMode, OpeningAnotherFileReplacesTheFirst) {
  LoadCalibrationFile(ctx, WriteImage("a.qdm"));
  WriteFileAtomic(Path("b.qdm"), EncodeQdm(1, 30, 20, {{16, 5}, {17, 6}, {18, 7}}));
  LoadCalibrationFile(ctx, Path("b.qdm"));
  ASSERT_TRUE(ctx.file.open);
  EXPECT_EQ(ctx.unit.version, 20);
  EXPECT_EQ(ctx.shell.state.versionText, "Файл калибровок версии 20");
  EXPECT_EQ(ctx.file.scratch->ReadInteger("DATA_SHEET", "16", -1), 5);
}

}  // namespace
}  // namespace qdm
