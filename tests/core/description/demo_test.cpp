// The demo descriptions packed by the build, against the simulated demo unit:
// the right one is chosen by version and every parameter reads a sensible value.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "sim_process.h"
#include "desc_test_support.h"
#include "unit/desc_select.h"
#include "unit/param_loader.h"
#include "description/value_coding.h"
#include "unit/value_io.h"

namespace qdm {
namespace {

class DemoTest : public ::testing::Test {
 protected:
  // Each test works on its own copy of the packed demo descriptions, and the scripted prompt
  // records any choice the program asks for.
  void SetUp() override {
    test::CopyDemoDescriptions(dir.Path());
    ctx.program.dir = dir.Path();
    ctx.shell.prompt = &prompt;
  }
  // Starts the demo simulator with the given arguments and opens the link. The description file is
  // then chosen by the version the unit reports, and its parameters are loaded from it.
  void Connect(const std::vector<std::string>& args = {}) {
    sim = std::make_unique<test::SimProcess>(test::DemoModel(args));
    ASSERT_TRUE(test::OpenLink(ctx, *sim, 500));
    ctx.desc.fileName = SelectDescriptionFile(ctx);
    LoadParams(ctx, ctx.desc.fileName);
    ctx.unit.connected = true;
  }
  // Throws instead of returning null, so a missing name fails the test with the name in the
  // message.
  TParamItem& P(const char* name) {
    TParamItem* p = ctx.desc.params.FindParam(name);
    if (!p) throw std::runtime_error(std::string("no parameter ") + name);
    return *p;
  }
  // Range bounds are held as expression indices; this evaluates the expression at that index.
  double Eval(int32_t index) {
    ctx.desc.parser->SetCurrentIndex(index);
    return ctx.desc.parser->Value();
  }

  test::TempDir dir;
  test::ScriptedPrompt prompt;
  std::unique_ptr<test::SimProcess> sim;
  Context ctx;
};

TEST_F(DemoTest, EveryParameterReadsASensibleValue) {
  Connect();
  EXPECT_EQ(ctx.desc.fileName, dir / "qdm-demo.bin");
  EXPECT_EQ(ctx.unit.version, 17);
  // No pick was recorded, so choosing the file needed no prompt.
  EXPECT_TRUE(prompt.picks.empty());
  size_t scalars = 0, arrays = 0;
  for (auto& p : ctx.desc.params) {
    if (p->IsHeader()) continue;
    SCOPED_TRACE(p->Name);
    ASSERT_TRUE(p->Readable);
    ASSERT_TRUE(ReadParamValue(ctx, *p));
    for (double d : p->Data) EXPECT_FALSE(std::isnan(d));
    // A negative bound index means the parameter has no such bound.
    const bool hasLo = p->YRangeLo >= 0, hasHi = p->YRangeHi >= 0;
    if (p->IsArray) {
      ++arrays;
      EXPECT_EQ(p->ValueText, "[МАССИВ]");
      // With items longer than one value, only the second value of each item is range-checked
      // (indices 1, 3, 5 for length 2). One-value items check every element.
      for (size_t i = p->ItemLength > 1 ? 1 : 0; i < p->Data.size(); i += p->ItemLength) {
        if (hasLo) {
          EXPECT_GE(p->Data[i], Eval(p->YRangeLo));
        }
        if (hasHi) {
          EXPECT_LE(p->Data[i], Eval(p->YRangeHi));
        }
      }
    } else {
      ++scalars;
      EXPECT_NE(p->ValueText, "НЕТ ЗНАЧ!");
      if (hasLo) {
        EXPECT_GE(p->Value, Eval(p->YRangeLo));
      }
      if (hasHi) {
        EXPECT_LE(p->Value, Eval(p->YRangeHi));
      }
    }
  }
  EXPECT_EQ(arrays, 2u);
  EXPECT_GE(scalars, 25u);

  EXPECT_EQ(P("IDLE_RPM").ValueText, "800");
  EXPECT_EQ(P("CRANK_TIME").ValueText, "5");
  EXPECT_EQ(P("OIL_P_MIN").ValueText, "1.5");
  EXPECT_EQ(P("OVERSPEED").ValueText, "ВКЛ");
  EXPECT_EQ(P("GOV_MODE").ValueText, "АВТОМАТИЧЕСКИЙ");
  EXPECT_EQ(P("LAST_ERROR").ValueText, "ПЕРЕГРЕВ");
  EXPECT_EQ(P("RUN_STATE").ValueText, "РАБОТА");
  EXPECT_EQ(P("FUEL_CURVE").Data, (std::vector<double>{0, 5, 12, 22, 35, 52, 73, 100}));
  EXPECT_EQ(P("TEMP_TABLE").Data[0], 100);
  EXPECT_EQ(P("TEMP_TABLE").Data[1], 120);
  struct Live {
    const char* name;
    double lo, hi;
  };
  // Live values move in the simulator, so they are checked against bands rather than exact texts.
  for (const Live& l : {Live{"RPM", 1400, 1600}, Live{"COOLANT_T", 80, 90}, Live{"OIL_P", 3, 4},
                        Live{"BATT_U", 27, 28}, Live{"FUEL_LEVEL", 60, 80}, Live{"LOAD", 40, 80},
                        Live{"GEN_U", 395, 405}, Live{"GEN_F", 49.9, 50.1}, Live{"GEN_I", 90, 150},
                        Live{"EXHAUST_T", 415, 445}, Live{"FUEL_RATE", 12, 18},
                        Live{"AIR_T", 24, 26}, Live{"SENSOR_RAW", 0, 25}}) {
    SCOPED_TRACE(l.name);
    EXPECT_GE(P(l.name).Value, l.lo);
    EXPECT_LE(P(l.name).Value, l.hi);
  }
}

TEST_F(DemoTest, TwoCopiesAreWrittenAndTheSecondStandsIn) {
  Connect();
  TParamItem& t = P("OVERHEAT_T");
  ASSERT_EQ(t.Addrs.size(), 2u);
  // The value goes to both addresses before reading, so the fallback read below can show 101 only
  // if the second copy took the write.
  t.Data[0] = FromText(t, "101", '.');
  for (const TAddrItem& copy : t.Addrs) ASSERT_TRUE(WriteCopy(ctx, t, copy));
  ASSERT_TRUE(ReadParamValue(ctx, t));
  EXPECT_EQ(t.ValueText, "101");
  // With the FLASH copy unreachable the EEPROM copy is read.
  t.Addrs[0].ReadOp = 40;
  ASSERT_TRUE(ReadParamValue(ctx, t));
  EXPECT_EQ(t.ValueText, "101");
}

TEST_F(DemoTest, AnOldFirmwareGetsTheOldDescription) {
  // Version 5 selects the older description. It has no identity block, shows RUN_STATE as a plain
  // meter and lacks FUEL_CURVE.
  Connect({"--version", "5"});
  EXPECT_EQ(ctx.desc.fileName, dir / "qdm-demo-old.bin");
  EXPECT_EQ(ctx.desc.settings.sernumaddr, -1);
  EXPECT_EQ(P("RUN_STATE").Kind, kMeters);
  EXPECT_EQ(ctx.desc.params.FindParam("FUEL_CURVE"), nullptr);
  ASSERT_TRUE(ReadParamValue(ctx, P("IDLE_RPM")));
  EXPECT_EQ(P("IDLE_RPM").ValueText, "800");
}

}  // namespace
}  // namespace qdm
