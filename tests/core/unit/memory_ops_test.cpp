#include "unit/memory_ops.h"

#include <gtest/gtest.h>

#include "sim_process.h"
#include "desc_test_support.h"
#include "description/param_item.h"
#include "unit/param_loader.h"
#include "unit/value_io.h"
#include "unit_fixture.h"

namespace qdm {
namespace {

class MemoryOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.desc.document = test::Doc(std::string(test::kSettings) + "ADC_READ=7\nCalib_Write=12\n");
    ASSERT_TRUE(ReadUnitSettings(ctx.desc.document, ctx.desc.settings));
  }
  void FileMode() {
    ctx.file.scratch = std::make_unique<IniDocument>();
    ctx.file.open = true;
  }
  Context ctx;
};

TEST_F(MemoryOpsTest, AreaNamesResolveToOpCodes) {
  ctx.desc.settings.EEPROM_READ = -1;  // as if the reader had not set it
  struct Case {
    const char* area;
    Access dir;
    int32_t op;
  };
  const Case cases[] = {
      {"FLASH", Access::Read, 1},   {"flash", Access::Write, 2},  {"Ram", Access::Read, 3},
      {"RAM", Access::Write, 4},    {"eeprom", Access::Write, 6}, {"ADC", Access::Read, 7},
      {"adc", Access::Write, -1},   {"CALIB", Access::Write, 12}, {"CALIB", Access::Read, -1},
      {"", Access::Read, -1},       {"NOSUCH", Access::Read, -1},
      {"EEPROM", Access::Read, 5},  // undefined in the settings: found again by key name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area << (c.dir == Access::Read ? " read" : " write"));
    EXPECT_EQ(AreaOpCode(ctx, c.area, c.dir), c.op);
  }
}

TEST_F(MemoryOpsTest, AnUndefinedStandardOpCodeStaysUndefined) {
  ctx.desc.document = test::Doc("[settings]\nFLASH_READ=-1\n");
  ctx.desc.settings.FLASH_READ = -1;
  EXPECT_EQ(AreaOpCode(ctx, "FLASH", Access::Read), -1);
}

TEST_F(MemoryOpsTest, FileModeUsesTheDataSheet) {
  FileMode();
  int32_t w = -7;
  EXPECT_FALSE(ReadWord(ctx, 1, 300, w));  // no key yet
  EXPECT_EQ(w, -7);
  EXPECT_TRUE(WriteWord(ctx, 2, 300, 1234));
  EXPECT_EQ(ctx.file.scratch->ReadString("DATA_SHEET", "300", ""), "1234");
  ASSERT_TRUE(ReadWord(ctx, 1, 300, w));
  EXPECT_EQ(w, 1234);
  ctx.file.scratch->WriteString("data_sheet", "301", "garbage");
  ASSERT_TRUE(ReadWord(ctx, 1, 301, w));
  EXPECT_EQ(w, 0);
}

TEST_F(MemoryOpsTest, FileModeStoresWhatTheUnitWouldHold) {
  FileMode();
  struct Case {
    int32_t value;
    const char* stored;
  };
  const Case cases[] = {{70000, "4464"}, {-1, "65535"}, {65535, "65535"}, {0, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(WriteWord(ctx, 2, 5, c.value));
    EXPECT_EQ(ctx.file.scratch->ReadString("data_sheet", "5", ""), c.stored);
  }
}

TEST_F(MemoryOpsTest, UndefinedOpCodeFailsInEitherMode) {
  int32_t w = 0;
  EXPECT_FALSE(ReadWord(ctx, -1, 0, w));
  EXPECT_FALSE(WriteWord(ctx, -1, 0, 1));
  FileMode();
  ctx.file.scratch->WriteString("data_sheet", "0", "5");
  EXPECT_FALSE(ReadWord(ctx, -1, 0, w));
  EXPECT_FALSE(WriteWord(ctx, -1, 0, 1));
  EXPECT_EQ(ctx.file.scratch->ReadString("data_sheet", "0", ""), "5");
}

TEST_F(MemoryOpsTest, FileModeHoldsFlashWordsOnly) {
  // The file holds FLASH 16; RAM, EEPROM and ADC 16 have no word there.
  FileMode();
  ctx.desc.document = test::Doc(std::string(test::kSettings) + "ADC_READ=9\nADC_WRITE=10\n");
  ctx.file.scratch->WriteString("data_sheet", "16", "42");
  struct Case {
    int32_t readOp, writeOp;
    bool held;
  };
  const Case cases[] = {{1, 2, true}, {3, 4, false}, {5, 6, false}, {9, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readOp);
    int32_t w = -7;
    EXPECT_EQ(ReadWord(ctx, c.readOp, 16, w), c.held);
    EXPECT_EQ(w, c.held ? 42 : -7);
    EXPECT_EQ(WriteWord(ctx, c.writeOp, 16, 99), c.held);
    EXPECT_EQ(ctx.file.scratch->ReadString("data_sheet", "16", ""), c.held ? "99" : "42")
        << "another area's write landed on the FLASH word";
    ctx.file.scratch->WriteString("data_sheet", "16", "42");
  }
}

TEST(FileModeValues, ParametersOutsideTheImageHaveNoValue) {
  // The words of the file sit at the addresses of the RAM, EEPROM and ADC
  // parameters too; only the FLASH parameters may show them. A FLASH word
  // the file lacks fails the read like an unanswered one.
  Context ctx;
  test::RecordingViews views;
  ctx.views = &views;
  LoadParamsFromDocument(ctx, test::Doc(test::kDescription));
  ctx.file.scratch = std::make_unique<IniDocument>();
  ctx.file.open = true;
  for (const char* address : {"1", "2", "16", "17", "21", "22"})
    ctx.file.scratch->WriteString("data_sheet", address, "500");
  struct Case {
    const char* name;
    bool read;
    const char* text;
  };
  const Case cases[] = {
      {"LIMIT", true, "500"},          // FLASH 16 (its EEPROM copy is never needed)
      {"UPPER", true, "500"},          // FLASH 17
      {"TWO", true, "500"},            // FLASH 22 first, ADC 22 second
      {"SPEED", false, kNoValueText},  // RAM 1
      {"TEMP", false, kNoValueText},   // RAM 2
      {"RO", false, kNoValueText},     // ADC 21
      {"MODE", false, "7"},            // FLASH 18, not in the file: keeps what it held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TParamItem* item = ctx.desc.params.FindParam(c.name);
    ASSERT_NE(item, nullptr);
    item->Data[0] = 7;  // what a former read left
    EXPECT_EQ(ReadParamValue(ctx, *item), c.read);
    EXPECT_EQ(item->ValueText, c.text);
  }
}

class MemoryOpsOverUnitTest : public MemoryOpsTest {
 protected:
  void SetUp() override {
    MemoryOpsTest::SetUp();
    ASSERT_TRUE(test::OpenLink(ctx, sim, 300));
  }
  test::SimProcess sim;
};

TEST_F(MemoryOpsOverUnitTest, ReadsAndWritesWords) {
  int32_t w = 0;
  ASSERT_TRUE(ReadWord(ctx, 1, 16, w));
  EXPECT_EQ(w, 100);
  ASSERT_TRUE(ReadWord(ctx, 1, 0x11, w));
  EXPECT_EQ(w, 65535);  // unsigned
  ASSERT_TRUE(WriteWord(ctx, 2, 20, 70000));
  ASSERT_TRUE(ReadWord(ctx, 1, 20, w));
  EXPECT_EQ(w, 4464);  // the low 16 bits went over the wire
  EXPECT_FALSE(ReadWord(ctx, 40, 0, w));  // an op-code the unit does not know: silence
}

TEST_F(MemoryOpsOverUnitTest, AccessWordGoesToTheVersionWord) {
  int32_t w = 0;
  WriteAccessWord(ctx, 21);
  ASSERT_TRUE(ReadWord(ctx, 7, 1, w));
  EXPECT_EQ(w, 21);

  // Not in file mode, and not without VERSION_WRITE.
  ctx.desc.settings.VERSION_WRITE = -1;
  WriteAccessWord(ctx, 22);
  ctx.desc.settings.VERSION_WRITE = 8;
  ctx.file.open = true;
  ctx.file.scratch = std::make_unique<IniDocument>();
  WriteAccessWord(ctx, 23);
  ctx.file.open = false;
  ASSERT_TRUE(ReadWord(ctx, 7, 1, w));
  EXPECT_EQ(w, 21);
}

}  // namespace
}  // namespace qdm
