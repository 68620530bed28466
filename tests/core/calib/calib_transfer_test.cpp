// Saving and loading the calibration image with a simulated unit.
#include "calib/calib_transfer.h"

#include <gtest/gtest.h>

#include "calib/calib_file.h"
#include "calib/word_transfer.h"
#include "calib_test_support.h"
#include "error_of.h"
#include "description/param_item.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::CalibBench;
using test::ErrorOrAbortOf;
using test::DescSetup;
using test::FileBytes;
using test::Records;

// Most loads here need no identity block: each load ends with Identify, and
// without the block that is one exchange instead of 33.
const DescSetup kNoIdentity{.sernumaddr = -1};

// Each test calls Start once, which builds a fresh folder, description and simulator and connects;
// bench stays null until then, so ctx() and Path() need Start first.
class CalibTransfer : public ::testing::Test {
 protected:
  void Start(const DescSetup& desc = {}, std::vector<std::string> simArgs = {}) {
    bench = std::make_unique<CalibBench>(desc);
    ASSERT_TRUE(bench->StartUnit(simArgs)) << bench->sim->Error();
    Connect(bench->ctx, true);
    ASSERT_TRUE(bench->ctx.unit.connected);
  }
  Context& ctx() { return bench->ctx; }
  std::string Path(const std::string& name) { return bench->folder / name; }

  std::unique_ptr<CalibBench> bench;
};

TEST_F(CalibTransfer, SaveWritesTheQdmAnd3dlLayouts) {
  Start();
  // The checksum is computed from the address/value pairs alone and sits first in the file, ahead
  // of the header fields.
  const uint32_t crc = PairsCrc({{16, 1}, {17, 2}, {18, 3}});
  // The .qdm and .bin layout is the checksum, the description's version range 1 and 30, the unit's
  // version 17 and the count 3, then the address/value pairs. A .3dl holds only the values in
  // address order, and the extension matches regardless of case.
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"image.qdm", Records({crc, 1, 30, 17, 3, 16, 1, 17, 2, 18, 3})},
      {"IMAGE2.QDM", Records({crc, 1, 30, 17, 3, 16, 1, 17, 2, 18, 3})},
      {"image.3dl", Records({1, 2, 3})},
      {"image.3DL", Records({1, 2, 3})},
      {"image.bin", Records({crc, 1, 30, 17, 3, 16, 1, 17, 2, 18, 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t mark = bench->Mark();
    // Cleared per case, so each save must add exactly one kCalibSaved.
    bench->prompt.messages.clear();
    SaveCalibrationFile(ctx(), Path(c.name));
    EXPECT_EQ(FileBytes(Path(c.name)), c.expected);
    EXPECT_EQ(bench->prompt.messages, std::vector<std::string>{kCalibSaved});
    EXPECT_EQ(ctx().shell.state.stateText, "");
    // A save reads the version first, then each word of 16..18 once, and writes nothing to the
    // unit.
    EXPECT_EQ(bench->LogSince(mark),
              (std::vector<std::string>{"R op=7 addr=1 data=0 -> 17", "R op=1 addr=16 data=0 -> 1",
                                        "R op=1 addr=17 data=0 -> 2",
                                        "R op=1 addr=18 data=0 -> 3"}));
  }
}

TEST_F(CalibTransfer, SaveRefusesALostUnitAndKeepsTheOldFile) {
  Start();
  WriteFileAtomic(Path("old.qdm"), "old");
  // With the simulator stopped, the save's first exchange fails: the old file must survive and
  // exactly one link error is counted.
  bench->sim->Stop();
  EXPECT_EQ(ErrorOrAbortOf([&] { SaveCalibrationFile(ctx(), Path("old.qdm")); }),
            "Ошибка связи с устройством");
  EXPECT_EQ(FileBytes(Path("old.qdm")), "old");
  EXPECT_EQ(ctx().unit.linkErrors, 1);
  EXPECT_EQ(ctx().shell.state.stateText, "");
}

TEST_F(CalibTransfer, SaveStopsAtAWordTheUnitDoesNotHold) {
  Start(DescSetup{.endaddr = 18});
  // Each loss fails its word: the second attempt is off.
  ctx().unit.frames.SetRetry(false);
  // The same unit behind a line that loses every third answer: the version
  // check and the first word get through, the second word does not.
  ASSERT_TRUE(bench->SwitchUnit({"--drop-every", "3"}));
  // The failed save must not leave a partial file in place of the old one.
  WriteFileAtomic(Path("old.qdm"), "old");
  EXPECT_EQ(ErrorOrAbortOf([&] { SaveCalibrationFile(ctx(), Path("old.qdm")); }),
            "Ошибка чтения из устройства");
  EXPECT_EQ(FileBytes(Path("old.qdm")), "old");
}

TEST_F(CalibTransfer, LoadQdmWritesEveryPairThenTheAccessWord) {
  Start();
  // 70000 does not fit a word: the log below shows 4464, which is 70000 - 65536, so only the low
  // 16 bits reach the unit.
  WriteFileAtomic(Path("in.qdm"), EncodeQdm(1, 30, 17, {{17, 8}, {16, 7}, {18, 70000}}));
  const size_t mark = bench->Mark();
  LoadCalibrationFile(ctx(), Path("in.qdm"));
  EXPECT_EQ(bench->prompt.messages, std::vector<std::string>{kCalibLoaded});
  const std::vector<std::string> log = bench->LogSince(mark);
  // At least 12 lines, so log[11] below exists.
  ASSERT_GE(log.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 11),
            (std::vector<std::string>{"R op=7 addr=1 data=0 -> 17",
                                      // the backup of the image
                                      "R op=1 addr=16 data=0 -> 1", "R op=1 addr=17 data=0 -> 2",
                                      "R op=1 addr=18 data=0 -> 3",
                                      // the file's words, then each read back
                                      "W op=2 addr=17 data=8 -> ok", "W op=2 addr=16 data=7 -> ok",
                                      "W op=2 addr=18 data=4464 -> ok",
                                      "R op=1 addr=17 data=0 -> 8", "R op=1 addr=16 data=0 -> 7",
                                      "R op=1 addr=18 data=0 -> 4464",
                                      "W op=8 addr=1 data=17 -> ok"}));
  // Then the unit is identified again and the settings are re-read.
  EXPECT_EQ(log[11], "R op=7 addr=1 data=0 -> 17");
  // The unit holds the new words.
  TParamItem* p16 = ctx().desc.params.FindParam("P16");
  ASSERT_NE(p16, nullptr);
  // P16 is address 16 in FLASH according to the description, so reading it through the parameter
  // path must give the file's 7.
  ASSERT_TRUE(ReadParamValue(ctx(), *p16));
  EXPECT_EQ(p16->Value, 7);
  // The state line is built from the model's identity block: its text, its date 12.05.25 shown as
  // 12/05/25, and the version.
  EXPECT_EQ(ctx().shell.state.versionText, "TEST UNIT          00042 от 12/05/25 [v.17]");
  EXPECT_EQ(ctx().shell.state.stateText, "");
}

TEST_F(CalibTransfer, LoadQdmChecksTheWholeFileBeforeWriting) {
  Start(kNoIdentity);
  // Records are four bytes each: the checksum at 0, the version range at 4 and 8, the file version
  // at 12 and the count at 16, with pairs from 20. Byte 24 is therefore the first value and byte
  // 16 the count, and 20 bytes hold a header with no pairs.
  const std::string good = EncodeQdm(1, 30, 17, {{16, 7}, {17, 8}, {18, 9}});
  std::string badCrc = good;
  badCrc[24] = 10;  // the first value
  std::string countTwo = good;
  countTwo[16] = 2;
  std::string countZero = good;
  countZero[16] = 0;
  const std::string prefix = kLoadErrorPrefix;
  // The .bin case shows that an extension accepted for saving is refused for loading.
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"crc.qdm", badCrc, prefix + "Ошибка контрольной суммы файла"},
      {"count2.qdm", countTwo, prefix + "Не совпадает количество адресов в файле"},
      {"count0.qdm", countZero, prefix + "Неверный заголовок файла"},
      {"short.qdm", good.substr(0, 20), prefix + "Неверный заголовок файла"},
      {"image.bin", good, "Неизвестный формат файла!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileAtomic(Path(c.name), c.bytes);
    const size_t mark = bench->Mark();
    bench->prompt.messages.clear();
    // Every bad file is refused before any write, and the link stays up.
    EXPECT_EQ(ErrorOrAbortOf([&] { LoadCalibrationFile(ctx(), Path(c.name)); }), c.error);
    EXPECT_TRUE(bench->prompt.messages.empty());
    EXPECT_TRUE(test::LinesStartingWith(bench->LogSince(mark), "W op=2 ").empty());
    EXPECT_TRUE(ctx().unit.connected);
  }
  // A missing file also fails with the load prefix.
  EXPECT_EQ(ErrorOrAbortOf([&] { LoadCalibrationFile(ctx(), Path("missing.qdm")); }).rfind(prefix, 0),
            0u);
}

// File version 5 into a unit of version 6 (the simulator answers 6).
TEST_F(CalibTransfer, VersionRuleRefusesAsksOrLetsTheExpertThrough) {
  Start(kNoIdentity, {"--version", "6"});
  ASSERT_EQ(ctx().unit.version, 6);
  WriteFileAtomic(Path("v5.qdm"), EncodeQdm(1, 30, 5, {{16, 7}, {17, 8}, {18, 9}}));
  std::string v5BadCrc = EncodeQdm(1, 30, 5, {{16, 7}, {17, 8}, {18, 9}});
  // A flipped checksum bit shows whether the version rule runs before or after the checksum check.
  v5BadCrc[0] ^= 1;
  WriteFileAtomic(Path("v5crc.qdm"), v5BadCrc);
  const std::string refusal = "Загрузка калибровок версии 5\r\nв блок версии 6 запрещена!";
  const std::string question =
      "Указанный файл содержит калибровки версии 5\r\nТекущая версия блока 6.\r\n"
      "Возможна запись некорректных калибровок.\r\nЗагрузить?";
  struct Case {
    const char* name;
    int32_t maxLoad;
    bool expert;
    Answer answer;
    const char* file;
    bool refused;
    bool asked;
    std::string error;
    size_t written;
  } cases[] = {
      {"max 4: refused", 4, false, Answer::Yes, "v5.qdm", true, false, "<abort>", 0},
      {"refused before the CRC check", 4, false, Answer::Yes, "v5crc.qdm", true, false, "<abort>",
       0},
      {"max 4, expert, Yes", 4, true, Answer::Yes, "v5.qdm", false, true, "", 3},
      {"max 0: asked, Cancel", 0, false, Answer::Cancel, "v5.qdm", false, true, "<abort>", 0},
      {"max 0: asked, Yes", 0, false, Answer::Yes, "v5.qdm", false, true, "", 3},
      {"max 0, Yes, bad CRC", 0, false, Answer::Yes, "v5crc.qdm", false, true,
       std::string(kLoadErrorPrefix) + "Ошибка контрольной суммы файла", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a limit of 4, the version-5 file is refused outright unless the keys are held. With 0,
    // the user is asked instead.
    ctx().desc.settings.MaxVersionLoad = c.maxLoad;
    // All three held keys take the case's expert flag; holding them turns the refusal into the
    // question.
    bench->keys.held = {c.expert, c.expert, c.expert};
    // A fresh prompt empties the errors, questions and messages recorded by the previous case.
    bench->prompt = {};
    bench->prompt.answer = c.answer;
    ctx().unit.version = 6;
    const size_t mark = bench->Mark();
    EXPECT_EQ(ErrorOrAbortOf([&] { LoadCalibrationFile(ctx(), Path(c.file)); }), c.error);
    EXPECT_EQ(bench->prompt.errors,
              c.refused ? std::vector<std::string>{refusal} : std::vector<std::string>{});
    EXPECT_EQ(bench->prompt.questions,
              c.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
    const std::vector<std::string> log = bench->LogSince(mark);
    // Three writes happen only when the load goes ahead; a refusal, Cancel or the bad checksum
    // writes none.
    EXPECT_EQ(test::LinesStartingWith(log, "W op=2 ").size(), c.written);
    // The unit gets its own version as the access word whatever happened.
    EXPECT_EQ(test::LinesStartingWith(log, "W op=8 "),
              std::vector<std::string>{"W op=8 addr=1 data=6 -> ok"});
  }
}

TEST_F(CalibTransfer, LoadReportsWordsTheUnitDidNotConfirm) {
  Start(DescSetup{.sernumaddr = -1, .endaddr = 27});
  // Each loss fails its word: the second attempt is off.
  ctx().unit.frames.SetRetry(false);
  std::vector<CalibPair> pairs;
  for (int32_t a = 16; a <= 27; ++a) pairs.push_back({a, 100 + a});
  WriteFileAtomic(Path("in.qdm"), EncodeQdm(1, 30, 17, pairs));
  WriteFileAtomic(Path("in.3dl"), Encode3dl(pairs));

  const struct {
    const char* file;
    std::string prefix;
  } cases[] = {{"in.qdm", kLoadErrorPrefix}, {"in.3dl", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The same unit, which leaves every second write unanswered (the
    // backup's reads before them are answered).
    std::vector<std::string> drops;
    // Each "--drop-at 2:a" leaves the write to address a unanswered, here 16, 18, ..., 26: six of
    // the twelve.
    for (int32_t a = 16; a <= 27; a += 2) drops.insert(drops.end(), {"--drop-at", Format("2:%d", a)});
    ASSERT_TRUE(bench->SwitchUnit(drops));
    // Reset along with the link errors, so each file starts from the same state on its fresh
    // simulator.
    ctx().unit.version = 17;
    ctx().unit.linkErrors = 0;
    bench->prompt.messages.clear();
    const std::string error = ErrorOrAbortOf([&] { LoadCalibrationFile(ctx(), Path(c.file)); });
    const std::vector<std::string> writes = test::LinesStartingWith(bench->LogSince(0), "W op=2 ");
    // Every word was sent; the unconfirmed ones are counted, not hidden.
    ASSERT_EQ(writes.size(), 12u);
    size_t dropped = 0;
    // The simulator tags an unanswered write with "[dropped]" in its log.
    for (const std::string& w : writes) dropped += w.find("[dropped]") != std::string::npos;
    EXPECT_EQ(dropped, 6u);
    // The first word sent is lost, and named.
    EXPECT_EQ(error, c.prefix + Format(kUnacknowledgedWords, static_cast<int>(dropped), 12) +
                         Format(kFirstUnwrittenAddress, 16));
    EXPECT_TRUE(bench->prompt.messages.empty());  // no "Калибровки успешно загружены"
  }
}

TEST_F(CalibTransfer, Load3dlAsksAboutTheCountAndWritesWhatFits) {
  Start(kNoIdentity);
  const std::string fewer = "Количество адресов файла меньше количества адресов устройства!\r\n"
                            "Продолжать?";
  const std::string more = "Количество адресов файла больше количества адресов устройства!\r\n"
                           "Продолжать?";
  // The image holds 3 words. A 2-value file asks the "fewer" question, and Yes writes 16 and 17. A
  // 4-value file asks the "more" question, and Yes writes the first three, dropping the fourth.
  // Cancel or No aborts before any write. The exact case asks nothing, so its Cancel is never
  // used.
  struct Case {
    const char* name;
    std::vector<int64_t> values;
    Answer answer;
    std::vector<std::string> questions;
    std::vector<std::string> writes;
    std::string error;
  } cases[] = {
      {"exact", {7, 8, 9}, Answer::Cancel, {},
       {"W op=2 addr=16 data=7 -> ok", "W op=2 addr=17 data=8 -> ok",
        "W op=2 addr=18 data=9 -> ok"}, ""},
      {"one short, Yes", {7, 8}, Answer::Yes, {fewer},
       {"W op=2 addr=16 data=7 -> ok", "W op=2 addr=17 data=8 -> ok"}, ""},
      {"one short, Cancel", {7, 8}, Answer::Cancel, {fewer}, {}, "<abort>"},
      {"one more, Yes", {7, 8, 9, 10}, Answer::Yes, {more},
       {"W op=2 addr=16 data=7 -> ok", "W op=2 addr=17 data=8 -> ok",
        "W op=2 addr=18 data=9 -> ok"}, ""},
      {"one more, No", {7, 8, 9, 10}, Answer::No, {more}, {}, "<abort>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileAtomic(Path("in.3dl"), Records(c.values));
    bench->prompt = {};
    bench->prompt.answer = c.answer;
    const size_t mark = bench->Mark();
    EXPECT_EQ(ErrorOrAbortOf([&] { LoadCalibrationFile(ctx(), Path("in.3dl")); }), c.error);
    EXPECT_EQ(bench->prompt.questions, c.questions);
    EXPECT_TRUE(bench->prompt.messages.empty());  // a ".3dl" load has no success message
    const std::vector<std::string> log = bench->LogSince(mark);
    EXPECT_EQ(test::LinesStartingWith(log, "W op=2 "), c.writes);
    // The version word is written even after an abort.
    EXPECT_EQ(test::LinesStartingWith(log, "W op=8 "),
              std::vector<std::string>{"W op=8 addr=1 data=17 -> ok"});
  }
}

TEST_F(CalibTransfer, AnotherUnitOnTheCableIsNotWritten) {
  Start();
  WriteFileAtomic(Path("in.qdm"), EncodeQdm(1, 30, 17, {{16, 7}, {17, 8}, {18, 9}}));
  // This unit answers version 18 where 17 was identified, so the load treats it as a link error
  // and writes nothing.
  ASSERT_TRUE(bench->SwitchUnit({"--version", "18"}));
  const size_t mark = bench->Mark();
  EXPECT_EQ(ErrorOrAbortOf([&] { LoadCalibrationFile(ctx(), Path("in.qdm")); }),
            std::string(kLoadErrorPrefix) + "Ошибка связи с устройством");
  const std::vector<std::string> log = bench->LogSince(mark);
  EXPECT_TRUE(test::LinesStartingWith(log, "W op=2 ").empty());
  // Nor does its version word get the identified unit's version.
  EXPECT_TRUE(test::LinesStartingWith(log, "W op=8 ").empty());
  // The identified version is set to 17 before the save, which also refuses this unit and creates
  // no file.
  ctx().unit.version = 17;
  EXPECT_EQ(ErrorOrAbortOf([&] { SaveCalibrationFile(ctx(), Path("out.qdm")); }),
            "Ошибка связи с устройством");
  EXPECT_FALSE(FileExists(Path("out.qdm")));
}

TEST(CalibButtons, ChecksAndFiltersBeforeTheDialogs) {
  CalibBench bench;
  Context& ctx = bench.ctx;
  // Settings start empty, and only the four values these checks need are set.
  ctx.desc.settings = {};
  ctx.desc.settings.startaddr = 0;
  ctx.desc.settings.Endaddr = 10;
  ctx.desc.settings.FLASH_READ = 1;
  ctx.desc.settings.FLASH_WRITE = 2;
  EXPECT_NO_THROW(CheckCanSave(ctx));
  const std::string qdm = "QDM-Files (*.qdm)|*.qdm";
  const std::string both = "QDM-Files (*.qdm)|*.qdm|VRL-Files (*.3dl)|*.3dl";
  const std::string all =
      "All-Files (*.qdm;*.3dl)|*.qdm;*.3dl|QDM-Files (*.qdm)|*.qdm|VRL-Files (*.3dl)|*.3dl";
  // The save filter offers .3dl only when asked to and no file is open. The load filter offers
  // .3dl only on a connected link whose error count stays below LOST_COUNT.
  EXPECT_EQ(SaveFilter(ctx, false), qdm);
  EXPECT_EQ(SaveFilter(ctx, true), both);
  EXPECT_EQ(LoadFilter(ctx), qdm);  // not connected: a file opens in file mode
  ctx.unit.connected = true;
  ctx.unit.linkErrors = 0;
  EXPECT_EQ(LoadFilter(ctx), all);
  ctx.unit.linkErrors = ctx.options.LOST_COUNT;
  EXPECT_EQ(LoadFilter(ctx), qdm);
  ctx.unit.linkErrors = 0;
  ctx.file.open = true;
  EXPECT_EQ(SaveFilter(ctx, true), qdm);
  ctx.file.open = false;

  // A value of -1 marks a missing setting. Saving needs the start address, the end address and the
  // read code; loading needs the start address, the end address and the write code. An empty
  // expected string means that check passes.
  struct Case {
    int32_t UnitSettings::*field;
    const char* save;
    const char* load;
  } cases[] = {
      {&UnitSettings::startaddr, "Не указан начальный адрес памяти",
       "Не указан начальный адрес памяти"},
      {&UnitSettings::Endaddr, "Не указан конечный адрес памяти",
       "Не указан конечный адрес памяти"},
      {&UnitSettings::FLASH_READ, "Не указан код операции чтения", ""},
      {&UnitSettings::FLASH_WRITE, "", "Не указан код операции записи"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    const int32_t old = ctx.desc.settings.*c.field;
    ctx.desc.settings.*c.field = -1;
    EXPECT_EQ(ErrorOrAbortOf([&] { CheckCanSave(ctx); }), c.save);
    EXPECT_EQ(ErrorOrAbortOf([&] { LoadFilter(ctx); }), c.load);
    // Restored through the member pointer, so each case removes just one setting.
    ctx.desc.settings.*c.field = old;
  }
}

TEST(CalibButtons, ReplaceQuestionAndDialogFolder) {
  CalibBench bench;
  Context& ctx = bench.ctx;
  const std::string path = bench.folder / "x.qdm";
  EXPECT_NO_THROW(ConfirmReplace(ctx, path));  // no file: no question
  EXPECT_TRUE(bench.prompt.questions.empty());
  WriteFileAtomic(path, "x");
  bench.prompt.answer = Answer::No;
  EXPECT_EQ(ErrorOrAbortOf([&] { ConfirmReplace(ctx, path); }), "<abort>");
  EXPECT_EQ(bench.prompt.questions, std::vector<std::string>{"Такой файл существует! Заменить?"});
  bench.prompt.answer = Answer::Yes;
  EXPECT_NO_THROW(ConfirmReplace(ctx, path));

  // A SAVEDIR naming a folder that does not exist makes the dialog fall back to the program
  // folder. Remembering a chosen file then stores that file's folder as SAVEDIR.
  ctx.options.SAVEDIR = bench.folder / "gone/";
  EXPECT_EQ(CalibDialogDir(ctx), ctx.program.dir);
  RememberCalibDir(ctx, bench.folder / "x.qdm");
  EXPECT_EQ(ctx.options.SAVEDIR, bench.folder.Path());
  EXPECT_EQ(CalibDialogDir(ctx), bench.folder.Path());
}

}  // namespace
}  // namespace qdm
