/*
 * Tests SetValue, which turns typed text, a number or a list of numbers into words and writes them
 * through the writable copies of a parameter. The fixture starts the simulator with the
 * unit_fixture.h description, reads each readable setting once and records the log length. That
 * way Writes shows only the "W " lines of each test. SetValue sends nothing when the new numbers
 * match the last ones read. Otherwise it refuses on a lost link, a read-only item, a value past
 * the limits or outside a word, and it keeps the old numbers after any refusal. Separate tests
 * cover a faulty line and file mode.
 */
#include "editing/value_write.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim_process.h"
#include "error_of.h"
#include "unit_fixture.h"
#include "app/context.h"
#include "unit/file_mode.h"
#include "unit/param_loader.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "unit/connection.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::ErrorOf;

// The description of unit_fixture.h on the simulator, connected by hand so the
// simulator's log holds exactly the writes of the test.
struct ValueWriteTest : ::testing::Test {
  std::unique_ptr<test::SimProcess> sim;
  Context ctx;
  test::Recorders rec{ctx};
  size_t logStart = 0;

  void SetUp() override {
    ASSERT_TRUE(test::StartLinkedUnit(ctx, sim));
    // Reading first gives each setting the numbers that SetValue compares against.
    for (auto& p : ctx.desc.params)
      if (p->Kind == kSettings && p->Readable) ReadParamValue(ctx, *p);
    logStart = sim->LogLines().size();
  }
  TParamItem& Item(const char* name) { return *ctx.desc.params.FindParam(name); }
  // Lines the simulator logged since the set-up, writes only.
  std::vector<std::string> Writes() const {
    const std::vector<std::string> lines = sim->LogLines();
    // Skips the lines logged before the test; the cast gives the signed distance that iterator
    // arithmetic takes.
    return test::LinesStartingWith({lines.begin() + static_cast<long>(logStart), lines.end()}, "W ");
  }
};

TEST_F(ValueWriteTest, AnUnchangedValueWritesNothingWhateverTheLink) {
  ctx.unit.connected = false;  // not even the link is checked
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, Item("LIMIT"), "42"); }), "");
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, Item("LIMIT"), "НЕТ ЗНАЧ!"); }), "")
      << "no value counts as equal to any number";
  // A number goes the same way as text: 42 equals the value read, so nothing is sent.
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, Item("LIMIT"), 42.0); }), "");
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ValueWriteTest, LimitsAdmitTheBoundsAndNameThemOtherwise) {
  struct Case {
    const char* param;
    const char* input;
    std::string error;
  } cases[] = {
      {"LIMIT", "100", ""},
      {"LIMIT", "0", ""},
      {"LIMIT", "100.01", "Некорректное значение!\r\nДопустимое значение от 0 до 100"},
      {"LIMIT", "-1", "Некорректное значение!\r\nДопустимое значение от 0 до 100"},
      {"UPPER", "6", "Некорректное значение!\r\nДопустимое значение не более 5"},
      {"UPPER", "5", ""},
      {"LOWER", "2.5", "Некорректное значение!\r\nДопустимое значение не менее 3"},
      {"LOWER", "3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.param) + " " + c.input);
    const size_t before = Writes().size();
    EXPECT_EQ(ErrorOf([&] { SetValue(ctx, Item(c.param), c.input); }), c.error);
    // The write count grows exactly when there is no error, so a value outside the limits is never
    // written.
    EXPECT_EQ(Writes().size() > before, c.error.empty());
  }
}

TEST_F(ValueWriteTest, EveryCopyIsWrittenAndTheShownValueFollows) {
  SetValue(ctx, Item("LIMIT"), "77");
  // LIMIT has two copies at address 16, written with op 2 and then op 6, and PrevValue keeps the
  // 42 held before.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"W op=2 addr=16 data=77 -> ok",
                                                "W op=6 addr=16 data=77 -> ok"}));
  EXPECT_EQ(Item("LIMIT").Value, 77);
  EXPECT_EQ(Item("LIMIT").ValueText, "77");
  EXPECT_EQ(Item("LIMIT").PrevValue, 42);

  // A copy that cannot be written is passed over without a message.
  SetValue(ctx, Item("TWO"), "8");
  EXPECT_EQ(Writes().back(), "W op=2 addr=22 data=8 -> ok");
  EXPECT_EQ(Writes().size(), 3u);

  // A step arrives as a number and goes the same way.
  SetValue(ctx, Item("LIMIT"), 78.0);
  EXPECT_EQ(Writes().back(), "W op=6 addr=16 data=78 -> ok");
}

TEST_F(ValueWriteTest, RefusalsCarryTheirMessages) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* param;
    const char* input;
    std::string error;
  } cases[] = {
      {"not connected", [&] { ctx.unit.connected = false; }, "LIMIT", "50",
       "Ошибка связи с устройством"},
      {"link lost", [&] { ctx.unit.linkErrors = ctx.options.LOST_COUNT; }, "LIMIT", "50",
       "Ошибка связи с устройством"},
      {"not writable", [] {}, "RO", "9", "Значение параметра изменять нельзя"},
      {"no copy takes it", [&] { Item("UPPER").Addrs[0].WriteOp = 77; }, "UPPER", "4",
       "Ошибка записи в устройство"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets up its refusal and the link is restored afterwards; UPPER's bad op-code stays
    // for the rest of the test.
    c.arrange();
    EXPECT_EQ(ErrorOf([&] { SetValue(ctx, Item(c.param), c.input); }), c.error);
    ctx.unit.connected = true;
    ctx.unit.linkErrors = 0;
  }
  const std::string bad = ErrorOf([&] { SetValue(ctx, Item("LIMIT"), "abc"); });
  // Unparsable text brings ParseNumber's message, which begins with the quoted text.
  EXPECT_EQ(bad.front(), '\'');
  EXPECT_NE(bad.find("' is not a valid floating point value"), std::string::npos) << bad;
  EXPECT_TRUE(Writes().empty()) << "an unknown op-code is sent but never answered, nothing else";
}

TEST_F(ValueWriteTest, AValueBeyondAWordIsRefusedAndNothingIsWritten) {
  // MODE has labels but no limits: only the word itself bounds it.
  for (const char* input : {"70000", "65536", "-32769"}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(ErrorOf([&] { SetValue(ctx, Item("MODE"), input); }), kWordOutOfRange);
  }
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, Item("MODE"), "65535"); }), "");
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, Item("MODE"), "-32768"); }), "");
  // -32768 is stored as its 16-bit pattern: -32768 + 65536 = 32768.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"W op=2 addr=18 data=65535 -> ok",
                                                "W op=2 addr=18 data=32768 -> ok"}));
}

TEST_F(ValueWriteTest, ARefusedValueIsRefusedAgainNotTakenAsUnchanged) {
  TParamItem& upper = Item("UPPER");
  const std::string message = "Некорректное значение!\r\nДопустимое значение не более 5";
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, upper, "6"); }), message);
  EXPECT_EQ(upper.Data[0], 3) << "the item keeps the numbers it had";
  EXPECT_EQ(upper.ValueText, "3");
  // The refused 6 never became the item's number, so it is compared against 3 again and refused
  // once more.
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, upper, "6"); }), message);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ValueWriteTest, LabelsAreTypedInAnyCase) {
  TParamItem& mode = Item("MODE");
  ASSERT_EQ(mode.ValueText, "ON");
  // "off" matches the label OFF in any letter case and sends 0, and the shown text takes the
  // label's own spelling.
  SetValue(ctx, mode, "off");
  EXPECT_EQ(Writes().back(), "W op=2 addr=18 data=0 -> ok");
  EXPECT_EQ(mode.ValueText, "OFF");
  SetValue(ctx, mode, "1");
  EXPECT_EQ(Writes().back(), "W op=2 addr=18 data=1 -> ok");
  EXPECT_NE(ErrorOf([&] { SetValue(ctx, mode, "maybe"); }).find("is not a valid floating"),
            std::string::npos);
}

TEST_F(ValueWriteTest, ArraysCheckOnlyTheYOfEachPair) {
  TParamItem& curve = Item("CURVE");
  ASSERT_EQ(curve.Data, (std::vector<double>{1, 10, 2, 20}));
  // Only the second number of each pair, the y, is held to 0..50.
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, curve, std::vector<double>{1, 60, 2, 20}); }),
            "Некорректное значение!\r\nДопустимое значение от 0 до 50");
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, curve, std::vector<double>{1, 10, 2, NAN}); }), "")
      << "nothing else changed: no value counts as unchanged";
  // Changing an x while a y has no value would leave an empty word to write, so the whole value is
  // refused.
  EXPECT_EQ(ErrorOf([&] { SetValue(ctx, curve, std::vector<double>{5, 10, 2, NAN}); }),
            "Запись пустого значения невозможна");
  EXPECT_TRUE(Writes().empty());

  SetValue(ctx, curve, std::vector<double>{100, 10, 2, 50});  // X is not limited
  // Each of the four numbers goes to its own address, 30 to 33, in order.
  EXPECT_EQ(Writes(), (std::vector<std::string>{
                          "W op=2 addr=30 data=100 -> ok", "W op=2 addr=31 data=10 -> ok",
                          "W op=2 addr=32 data=2 -> ok", "W op=2 addr=33 data=50 -> ok"}));
  EXPECT_EQ(curve.ValueText, "[МАССИВ]");
  EXPECT_TRUE(std::isnan(curve.Value));

  SetValue(ctx, curve, "7");  // text means nothing to an array
  // The text is ignored, so no write follows.
  EXPECT_EQ(Writes().size(), 4u);
}

// A value whose read failed is no reference for "unchanged", and a write the
// unit did not confirm is an error. MODE is FLASH 18 holding 1 ("on"); LIMIT
// has the copies FLASH 16 and EEPROM 16 holding 42.
TEST(ValueWriteOnAFaultyLine, AnUnreadValueIsWrittenAndAnUnconfirmedWriteIsAnError) {
  struct Case {
    const char* name;
    std::vector<std::string> simArgs;
    const char* param;
    const char* input;
    bool readOk;
    std::string error;
    std::vector<std::string> writes;
  } cases[] = {
      // The stale number is 0 ("off"), the very value typed: written all the same.
      {"read lost, write confirmed", {"--drop-at", "1:18"}, "MODE", "off", false, "",
       {"W op=2 addr=18 data=0 -> ok"}},
      {"read lost, write lost", {"--drop-at", "1:18", "--drop-at", "2:18"}, "MODE", "off", false,
       kWriteFailed, {"W op=2 addr=18 data=0 -> ok [dropped]"}},
      {"read lost, write never arrives", {"--drop-at", "1:18", "--mute-at", "2:18"}, "MODE", "off",
       false, kWriteFailed, {"W op=2 addr=18 data=0 -> silent [muted]"}},
      {"read sound, write lost", {"--drop-at", "2:18"}, "MODE", "off", true, kWriteFailed,
       {"W op=2 addr=18 data=0 -> ok [dropped]"}},
      {"read sound, the second copy not confirmed", {"--drop-at", "6:16"}, "LIMIT", "50", true,
       kWriteFailed, {"W op=2 addr=16 data=50 -> ok", "W op=6 addr=16 data=50 -> ok [dropped]"}},
      {"read sound, unchanged", {}, "MODE", "on", true, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<test::SimProcess> sim;
    Context ctx;
    test::Recorders rec{ctx};
    // simArgs make the simulator drop or mute its answer to chosen requests, and the log marks
    // those requests [dropped] or [muted].
    ASSERT_TRUE(test::StartLinkedUnit(ctx, sim, c.simArgs));
    TParamItem& item = *ctx.desc.params.FindParam(c.param);
    // A lost read answer makes ReadParamValue fail, and the input is then written even when it
    // equals the stale number.
    EXPECT_EQ(ReadParamValue(ctx, item), c.readOk);
    const std::vector<double> before = item.Data;
    EXPECT_EQ(ErrorOf([&] { SetValue(ctx, item, c.input); }), c.error);
    EXPECT_EQ(test::LinesStartingWith(sim->LogLines(), "W "), c.writes);
    if (!c.error.empty()) {
      EXPECT_EQ(item.Data, before) << "a refused write keeps the old numbers";
      // The unit may hold either value now: the same input is sent again.
      const size_t sent = test::LinesStartingWith(sim->LogLines(), "W ").size();
      ErrorOf([&] { SetValue(ctx, item, c.input); });
      EXPECT_GT(test::LinesStartingWith(sim->LogLines(), "W ").size(), sent);
    }
  }
}

// File mode: no unit, the words go into the scratch document.
TEST(ValueWriteFileMode, AChangeIsStoredIntoTheOpenFileWithoutALink) {
  test::TempDir dir;
  Context ctx;
  test::Recorders rec{ctx};
  ctx.file.workDir = dir.Path();
  SetFileOpen(ctx, true);
  ASSERT_TRUE(ctx.file.scratch);
  // The word goes in under DATA_SHEET and is read back below as data_sheet, so section names match
  // in any letter case.
  ctx.file.scratch->WriteInteger("DATA_SHEET", "16", 42);
  IniDocument doc;
  doc.LoadFromUtf8(test::kDescription);
  LoadParamsFromDocument(ctx, std::move(doc));
  TParamItem& limit = *ctx.desc.params.FindParam("LIMIT");
  ASSERT_TRUE(ReadParamValue(ctx, limit));
  ASSERT_FALSE(ctx.unit.connected);

  // No link is needed: 55 is stored at address 16 of the scratch document.
  SetValue(ctx, limit, "55");
  EXPECT_EQ(ctx.file.scratch->ReadInteger("data_sheet", "16", -1), 55);
  EXPECT_EQ(limit.ValueText, "55");
  // 101 is past LIMIT's range, so it throws and the stored 55 stays.
  EXPECT_THROW(SetValue(ctx, limit, "101"), EError);
  EXPECT_EQ(ctx.file.scratch->ReadInteger("data_sheet", "16", -1), 55);
}

}  // namespace
}  // namespace qdm
