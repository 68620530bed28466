/*
 * Tests loading a parameter description. LoadParamsFromDocument reads the settings, the class
 * sections and each parameter's own section into ctx.desc.params, compiles range, step and
 * conversion texts into the shared parser, takes the meter and gauge choice from ctx.program.ini
 * and rebuilds the views. ClearParams undoes the load and may write that choice back. The fixture
 * opens file mode with an empty scratch document, so ReadParamValue runs without a unit while view
 * calls and prompts are recorded. Compiled expressions are kept as parser indexes, where a
 * negative index means none. A faulty description must throw and leave nothing loaded.
 */
#include "unit/param_loader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "desc_test_support.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "expr/expression_parser.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::Doc;

class LoaderTest : public ::testing::Test {
 protected:
  // With file mode open, reads are served from the scratch document's data_sheet instead of a
  // link.
  void SetUp() override {
    ctx.views = &views;
    ctx.shell.prompt = &prompt;
    ctx.file.scratch = std::make_unique<IniDocument>();
    ctx.file.open = true;
  }
  // test::kSettings is prepended so every body has a valid settings block. Each Load replaces
  // whatever list was loaded before.
  void Load(const std::string& body) {
    LoadParamsFromDocument(ctx, Doc(std::string(test::kSettings) + body));
  }
  // Throws rather than returning null, so a missing parameter fails at the lookup instead of at a
  // null dereference.
  TParamItem& P(const char* name) {
    TParamItem* p = ctx.desc.params.FindParam(name);
    if (!p) throw std::runtime_error(std::string("no parameter ") + name);
    return *p;
  }
  // A negative index is the loader's mark for "no expression" and becomes NaN here. Otherwise the
  // parser evaluates the compiled expression at that index.
  double Eval(int32_t index) {
    if (index < 0) return kNaN;
    ctx.desc.parser->SetCurrentIndex(index);
    return ctx.desc.parser->Value();
  }
  // A header has an empty Name, so its Caption, which keeps the leading '*', is listed instead.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& p : ctx.desc.params) out.push_back(p->IsHeader() ? p->Caption : p->Name);
    return out;
  }

  test::RecordingViews views;
  test::ScriptedPrompt prompt;
  Context ctx;
};

// Kinds 1, 2 and 3 follow the Params, Diagnostics and Meters sections. Lines with an empty name or
// without '=' are skipped. A '*' key becomes a header whose value is ignored. Diagnostics are
// loaded because allowdiag=1.
TEST_F(LoaderTest, ClassSectionsInOrderWithHeaders) {
  Load("allowdiag=1\n"
       "[Params]\nA=Первый\n*Группа=\nB=Второй\n=без имени\nбез равенства\n"
       "[Diagnostics]\n*Счётчики=что угодно\nD=Диагностика\n"
       "[Meters]\nM=Индикатор\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "*Группа", "B", "*Счётчики", "D", "M"}));
  const std::vector<uint8_t> kinds = {1, 1, 1, 2, 2, 3};
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(ctx.desc.params[i].Kind, kinds[i]) << i;
  EXPECT_EQ(P("A").Caption, "Первый");
  EXPECT_TRUE(ctx.desc.params[1].Name.empty());
  EXPECT_EQ(ctx.desc.params[3].Caption, "*Счётчики");
  EXPECT_TRUE(views.Called("ShowDiagnostics"));
  EXPECT_TRUE(ctx.shell.state.diagnosticsVisible);
}

// An absent setting, 0 and 2 all leave the Diagnostics section out and the view untouched.
TEST_F(LoaderTest, DiagnosticsOnlyWhenAllowed) {
  for (const char* allow : {"", "allowdiag=0\n", "allowdiag=2\n"}) {
    SCOPED_TRACE(allow);
    // Clearing the recorded calls lets each iteration check only its own load.
    views.calls.clear();
    Load(std::string(allow) + "[Params]\nA=А\n[Diagnostics]\nD=Д\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
    EXPECT_FALSE(views.Called("ShowDiagnostics"));
  }
}

TEST_F(LoaderTest, ViewsAreRebuiltInOrder) {
  Load("[Params]\nA=А\n");
  const std::vector<std::string> expected = {
      // the clearing that starts every load
      "BeginUpdate", "ClearPages", "EndUpdate", "ClearMeters", "DetachGraphs", "HideDiagnostics",
      // the pages, then meters and gauges
      "BeginUpdate", "BuildPages1", "BuildPages2", "EndUpdate", "BuildMeterGrid", "BuildGauges",
      "LayoutMetersTab"};
  // An updateDepth of 0 afterwards shows every BeginUpdate was matched by an EndUpdate.
  EXPECT_EQ(views.calls, expected);
  EXPECT_EQ(views.updateDepth, 0);
}

// Key names and type values match whatever their case. Values are trimmed, and labels are trimmed
// and uppercased. An empty or missing type gives a scalar, and an empty or missing step gives 1.
// Arrays get no step (-1), and their Data size is item_length times item_count: 2 x 6 = 12 for T,
// 8 for C with the default length.
TEST_F(LoaderTest, ScalarAndArrayDefinitions) {
  Load("[Params]\nS=Скаляр\nV=Значение\nC=Кривая\nT=Таблица\nE=Пустой\n"
       "[S]\ntype=Value\nstep=0.5\nvalues= 0;1 \nlabels= выкл;вкл \nmeas=В\n"
       "[V]\ntype=\nstep=\n"
       "[C]\ntype=curve\nitem_count=8\nline_type=3\nXRANGE=0;7\nYRANGE=0;100\n"
       "[T]\ntype=TABLE\nitem_length=2\nitem_count=6\n"
       "[E]\n");
  TParamItem& s = P("S");
  EXPECT_FALSE(s.IsArray);
  EXPECT_EQ(Eval(s.StepExpr), 0.5);
  EXPECT_EQ(s.Values, "0;1");
  EXPECT_EQ(s.Labels, "ВЫКЛ;ВКЛ");
  EXPECT_EQ(s.Meas, "В");
  EXPECT_FALSE(P("V").IsArray);           // an empty type is a scalar
  EXPECT_EQ(Eval(P("V").StepExpr), 1);     // an empty step is 1
  EXPECT_EQ(Eval(P("E").StepExpr), 1);     // so is a missing one
  TParamItem& c = P("C");
  EXPECT_TRUE(c.IsArray);
  EXPECT_EQ(c.Data.size(), 8u);
  EXPECT_EQ(c.LineType, 3);
  EXPECT_EQ(c.StepExpr, -1);
  EXPECT_EQ(Eval(c.XRangeHi), 7);
  EXPECT_EQ(Eval(c.YRangeHi), 100);
  TParamItem& t = P("T");
  EXPECT_EQ(t.ItemLength, 2);
  EXPECT_EQ(t.ItemCount, 6);
  EXPECT_EQ(t.Data.size(), 12u);
  EXPECT_EQ(t.PrevData.size(), 12u);
}

// YRANGE splits at its first semicolon, so the comma inside max(1,2) stays an argument separator
// and that side evaluates to 2. A text without a semicolon sets only the upper limit. Both decimal
// separators are run to show the file's '.' notation is converted either way.
TEST_F(LoaderTest, RangeSidesSplitAtTheFirstSemicolon) {
  struct Case {
    const char* range;
    double lo, hi;  // NaN: no limit on that side
  };
  const Case cases[] = {{"0;100", 0, 100},      {";5", kNaN, 5},        {"5;", 5, kNaN},
                        {"7", kNaN, 7},          {"max(1,2);10", 2, 10}, {" -1.5 ; 2.5 ", -1.5, 2.5}};
  for (char sep : {'.', ','}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.range << " with '" << sep << "'");
      ctx.shell.decimalSeparator = sep;
      const std::string def = std::string("[Params]\nR=Р\n[R]\nYRANGE=") + c.range + "\n";
      Load(def);
      TParamItem& r = P("R");
      // A negative index stands for "no limit" on that side.
      EXPECT_EQ(r.YRangeLo < 0, std::isnan(c.lo));
      EXPECT_EQ(r.YRangeHi < 0, std::isnan(c.hi));
      if (!std::isnan(c.lo)) {
        EXPECT_DOUBLE_EQ(Eval(r.YRangeLo), c.lo);
      }
      if (!std::isnan(c.hi)) {
        EXPECT_DOUBLE_EQ(Eval(r.YRangeHi), c.hi);
      }
    }
  }
}

// Copies are read as addr0, addr1 and so on up to the first missing index. P therefore stops after
// addr0 and never reaches addr2. An area's op codes come from the settings: flash gives 1/2, and
// ADC gives read 9 but no write (-1). An unknown area gives N no op codes, so it is neither
// readable nor writable.
TEST_F(LoaderTest, CopiesEndAtTheFirstMissingIndex) {
  ctx.desc.document.Clear();
  Load("ADC_READ=9\n[Params]\nP=П\nQ=Кью\nN=Нет\n"
       "[P]\naddr0=10\naddr0base=flash\naddr2=30\naddr2base=RAM\n"
       "[Q]\naddr0=1\naddr0base=ADC\naddr1=-1\naddr1base=EEPROM\n"
       "[N]\naddr0=1\naddr0base=NOWHERE\n");
  TParamItem& p = P("P");
  ASSERT_EQ(p.Addrs.size(), 1u);
  EXPECT_EQ(p.Addrs[0].Addr, 10);
  EXPECT_EQ(p.Addrs[0].ReadOp, 1);
  EXPECT_EQ(p.Addrs[0].WriteOp, 2);
  EXPECT_TRUE(p.Readable);
  EXPECT_TRUE(p.Writable);
  TParamItem& q = P("Q");
  ASSERT_EQ(q.Addrs.size(), 2u);
  EXPECT_EQ(q.Addrs[0].ReadOp, 9);
  EXPECT_EQ(q.Addrs[0].WriteOp, -1);
  EXPECT_TRUE(q.Readable);
  EXPECT_FALSE(q.Writable);  // the EEPROM copy has no address
  TParamItem& n = P("N");
  EXPECT_FALSE(n.Readable);
  EXPECT_FALSE(n.Writable);
}

// demult is the read conversion and mult the write conversion, with the raw word named value in
// any case. With the raw read at 8, A reads 8/4+8 = 10, and with the raw write at 3, A writes 3*2
// = 6. An empty or missing conversion passes the raw word through, so B reads 8 and C writes 3.
TEST_F(LoaderTest, ConversionsAndTheirDefaults) {
  Load("[Params]\nA=А\nB=Б\nC=Ц\n"
       "[A]\naddr0=1\naddr0base=FLASH\ndemult0=VALUE/4+Value\nmult0=value*2\n"
       "[B]\naddr0=2\naddr0base=FLASH\ndemult0=\n"
       "[C]\naddr0=3\naddr0base=FLASH\n");
  // Set after Load because the expressions read these values only when evaluated.
  ctx.desc.rdbInternalRead = 8;
  ctx.desc.rdbInternalWrite = 3;
  EXPECT_EQ(Eval(P("A").Addrs[0].ReadExpr), 10);
  EXPECT_EQ(Eval(P("A").Addrs[0].WriteExpr), 6);
  EXPECT_EQ(Eval(P("B").Addrs[0].ReadExpr), 8);
  EXPECT_EQ(Eval(P("C").Addrs[0].WriteExpr), 3);
  // Identical texts share one compiled expression.
  EXPECT_EQ(P("B").Addrs[0].ReadExpr, P("C").Addrs[0].ReadExpr);
}

// Each readable parameter becomes a parser variable named in lower case. pred yields its value
// from the read before last, so DELTA is 1025 - 1000 = 25. A [CALCS] entry is caption$$expression.
TEST_F(LoaderTest, ReadableItemsBecomeVariablesAndPredSeesTheirPast) {
  ctx.program.ini = Doc("[CALCS]\nDELTA=Прирост$$rpm-pred(rpm)\nP5=Пять$$pred(5)\n");
  // File mode stands in for the unit; it holds FLASH words only.
  Load("[Meters]\nRPM=Обороты\nDEAD=Нет копии\n[RPM]\naddr0=0\naddr0base=FLASH\n[DEAD]\n");
  TParamItem& rpm = P("RPM");
  // Two reads are needed so that pred(rpm) has a previous value.
  ctx.file.scratch->WriteInteger("data_sheet", "0", 1000);
  ReadParamValue(ctx, rpm);
  ctx.file.scratch->WriteInteger("data_sheet", "0", 1025);
  ReadParamValue(ctx, rpm);
  ReadParamValue(ctx, P("DELTA"));
  EXPECT_EQ(P("DELTA").Value, 25);
  ReadParamValue(ctx, P("P5"));
  EXPECT_TRUE(std::isnan(P("P5").Value));  // pred of no parameter
  EXPECT_TRUE(std::isnan(ctx.desc.parser->Evaluate("dead")));  // not readable: no variable
}

// The caption is everything before "$$", so a single '$' stays in it. With ',' as the decimal
// separator, GetExpression shows the evaluator notation: '.' becomes ',' and argument commas
// become ';'. max(1.5,2)+0.25 = 2.25, shown as "2,25". An entry without "$$" is all caption and is
// not readable.
TEST_F(LoaderTest, CalculatedParametersFromTheProgramFile) {
  ctx.shell.decimalSeparator = ',';
  ctx.program.ini = Doc("[CALCS]\nSUM=Сумма $ x$$max(1.5,2)+0.25\nNOEXPR=Пусто\n");
  Load("");
  TParamItem& sum = P("SUM");
  EXPECT_EQ(sum.Kind, kCalculated);
  EXPECT_EQ(sum.Caption, "Сумма $ x");
  EXPECT_EQ(GetExpression(ctx, sum), "max(1,5;2)+0,25");
  EXPECT_TRUE(sum.Readable);
  ReadParamValue(ctx, sum);
  EXPECT_EQ(sum.ValueText, "2,25");
  EXPECT_FALSE(P("NOEXPR").Readable);
  EXPECT_EQ(P("NOEXPR").Caption, "Пусто");
}

// With no choice in the program file, every readable parameter becomes a meter: M1..M3 and the
// calculated C, but not M4, which has no address. With a choice, names match whatever their case,
// and unknown or unreadable names are ignored. Controls are attached only when the views provide
// them. A fresh load never marks the sets as changed.
TEST_F(LoaderTest, MeterAndGaugeChoice) {
  const std::string meters =
      "[Meters]\nM1=А\nM2=Б\nM3=В\nM4=Нечитаемый\n"
      "[M1]\naddr0=1\naddr0base=RAM\n[M2]\naddr0=2\naddr0base=RAM\n[M3]\naddr0=3\naddr0base=RAM\n"
      "[M4]\n";
  struct Case {
    const char* ini;
    std::vector<std::string> meters, gauges;
  };
  const Case cases[] = {
      {"", {"M1", "M2", "M3", "C"}, {}},  // no choice yet: every live parameter is a meter
      {"[METERS]\nm3=0\nc=0\nM4=0\n[GAUGES]\nM1=0\nGONE=0\n", {"M3", "C"}, {"M1"}},
  };
  for (bool controls : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.ini << (controls ? " with controls" : ""));
      views.withControls = controls;
      ctx.program.ini = Doc(std::string("[CALCS]\nC=Расчёт$$m1+1\n") + c.ini);
      Load(meters);
      std::vector<std::string> m, g;
      for (const auto& p : ctx.desc.params) {
        for (const auto& d : p->Displays) {
          EXPECT_EQ(d->Position, -1);
          if (d->Where == DisplayKind::MeterGrid) {
            m.push_back(p->Name);
            EXPECT_EQ(d->Control, controls ? &views.grid : nullptr);
          } else if (d->Where == DisplayKind::GaugeBox) {
            g.push_back(p->Name);
            EXPECT_EQ(d->Control, controls ? &views.gauges : nullptr);
          }
        }
      }
      EXPECT_EQ(m, c.meters);
      EXPECT_EQ(g, c.gauges);
      EXPECT_FALSE(ctx.desc.displaySetsChanged);
    }
  }
}

// ClearParams(ctx, true) rewrites the program file only when displaySetsChanged is set. The file
// is kept in CP1251, so it is compared after conversion. A rewrite orders METERS as M1, M2, C,
// drops an empty GAUGES section, keeps the CALCS expression in file notation whatever the
// separator, keeps other sections and resets the flag.
TEST_F(LoaderTest, ChoiceIsWrittenBackOnlyWhenChanged) {
  test::TempDir dir;
  const std::string file = dir / "qdm_gph.ini";
  const std::string before = "[CALCS]\nC=Расчёт$$m1*1.5+max(1,2)\n[METERS]\nM1=0\nC=0\n"
                             "[GAUGES]\nM2=0\n[GRAPHS]\nkeep=1\n";
  for (char sep : {'.', ','}) {
    SCOPED_TRACE(sep);
    ctx.shell.decimalSeparator = sep;
    WriteFileAtomic(file, Utf8ToCp1251(before));
    ctx.program.ini = Doc(before);
    ctx.program.ini.SetFileName(file);
    Load("[Meters]\nM1=А\nM2=Б\n[M1]\naddr0=1\naddr0base=RAM\n[M2]\naddr0=2\naddr0base=RAM\n");

    ClearParams(ctx, true);  // nothing changed: nothing written
    std::string text;
    ReadWholeFile(file, text);
    EXPECT_EQ(Cp1251ToUtf8(text), before);

    Load("[Meters]\nM1=А\nM2=Б\n[M1]\naddr0=1\naddr0base=RAM\n[M2]\naddr0=2\naddr0base=RAM\n");
    // The user moves M2 to the meters and drops the gauges.
    P("M2").AddDisplay(nullptr, DisplayKind::MeterGrid, -1);
    P("M2").Displays.erase(P("M2").Displays.begin());
    ctx.desc.displaySetsChanged = true;
    ClearParams(ctx, true);
    IniDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    EXPECT_EQ(saved.ReadString("CALCS", "C", ""), "Расчёт$$m1*1.5+max(1,2)");
    EXPECT_EQ(saved.ReadSection("METERS"), (std::vector<std::string>{"M1", "M2", "C"}));
    EXPECT_FALSE(saved.SectionExists("GAUGES"));
    EXPECT_EQ(saved.ReadString("GRAPHS", "keep", ""), "1");
    EXPECT_FALSE(ctx.desc.displaySetsChanged);
    EXPECT_TRUE(prompt.messages.empty());
  }
}

// Only gauges of the main window are saved. Displays that other windows added, including one whose
// grid is already destroyed, leave GAUGES as just M1.
TEST_F(LoaderTest, OnlyTheMainWindowsGaugesAreWrittenBack) {
  test::TempDir dir;
  const std::string file = dir / "qdm_gph.ini";
  views.withControls = true;
  ctx.program.ini = Doc("[GAUGES]\nM1=0\n");
  ctx.program.ini.SetFileName(file);
  Load("[Meters]\nM1=А\nM2=Б\nM3=В\n[M1]\naddr0=1\naddr0base=RAM\n[M2]\naddr0=2\n"
       "addr0base=RAM\n[M3]\naddr0=3\naddr0base=RAM\n");
  // An extra window shows M2; another one showed M3 and was closed.
  test::FakeGrid extra{DisplayKind::GaugeBox};
  P("M2").AddDisplay(&extra, 0);
  {
    test::FakeGrid closed{DisplayKind::GaugeBox};
    P("M3").AddDisplay(&closed, 0);
  }
  ctx.desc.displaySetsChanged = true;
  ClearParams(ctx, true);
  IniDocument saved;
  ASSERT_TRUE(saved.LoadFromFile(file));
  EXPECT_EQ(saved.ReadSection("GAUGES"), std::vector<std::string>{"M1"});
}

// Without keeping, nothing is written even with the flag set. The list, the parser, the settings
// (reset to -1) and the diagnostics view are all cleared.
TEST_F(LoaderTest, ClearingWithoutKeepingWritesNothing) {
  ctx.program.ini = Doc("[METERS]\nX=0\n");
  Load("[Meters]\nM1=А\n[M1]\naddr0=1\naddr0base=RAM\n");
  ctx.desc.displaySetsChanged = true;
  ClearParams(ctx, false);
  EXPECT_EQ(ctx.program.ini.ReadSection("METERS"), std::vector<std::string>{"X"});
  EXPECT_EQ(ctx.desc.params.Count(), 0u);
  EXPECT_EQ(ctx.desc.parser, nullptr);
  EXPECT_EQ(ctx.desc.settings.FLASH_READ, -1);
  EXPECT_EQ(ctx.desc.settings.passwordAddr, -1);
  EXPECT_FALSE(ctx.shell.state.diagnosticsVisible);
}

// Each case first loads a valid description, so it also proves that a failed load discards the old
// list. An updateDepth of 0 shows the update brackets were closed despite the throw.
TEST_F(LoaderTest, FaultyDescriptionsLeaveAnEmptyList) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"no settings", "[Params]\nA=А\n"},
      {"settings without FLASH_WRITE", "[settings]\npasswordAddr=1\nstartaddr=0\nEndaddr=9\n"
                                       "FLASH_READ=1\n[Params]\nA=А\n"},
      {"conversion that does not compile",
       std::string(test::kSettings) + "[Params]\nA=А\n[A]\naddr0=1\naddr0base=FLASH\ndemult0=(value\n"},
      {"negative array size",
       std::string(test::kSettings) + "[Params]\nA=А\n[A]\ntype=curve\nitem_count=-1\n"},
      {"huge array", std::string(test::kSettings) +
                         "[Params]\nA=А\n[A]\ntype=curve\nitem_length=1000\nitem_count=1000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadParamsFromDocument(ctx, Doc(std::string(test::kSettings) + "[Params]\nOLD=Старый\n"));
    EXPECT_ANY_THROW(LoadParamsFromDocument(ctx, Doc(c.text)));
    EXPECT_EQ(ctx.desc.params.Count(), 0u);
    EXPECT_EQ(ctx.desc.parser, nullptr);
    EXPECT_EQ(views.updateDepth, 0);
  }
  EXPECT_THROW(LoadParamsFromDocument(ctx, Doc("[Params]\nA=А\n")), EError);
  EXPECT_THROW(LoadParams(ctx, "/nonexistent/x.bin"), EError);
}

// Each factor must stay within 65535 and their product within 65536 words. For example, 256 x 256
// = 65536 is accepted but 256 x 257 is refused. Hexadecimal texts such as 0x10000, negative
// numbers and values beyond 32 bits are refused rather than wrapped. A length of 0 still gives one
// word, and a non-numeric text falls back to the key's default.
TEST_F(LoaderTest, ArraySizesBeyondSixteenBitsAreDescriptionErrors) {
  struct Case {
    const char* length;
    const char* count;
    size_t words;  // 0: refused
  };
  const Case cases[] = {
      {"65536", "1", 0},         {"1", "65536", 0},       {"65537", "1", 0},
      {"131072", "1", 0},        {"4294967296", "1", 0},  {"99999999999", "1", 0},
      {"$10000", "1", 0},        {"1", "0x10000", 0},     {"-1", "1", 0},
      {"256", "257", 0},         {"65535", "1", 65535},  {"1", "65535", 65535},
      {"256", "256", 65536},     {"2", "16", 32},         {"0", "5", 1},  // at least one
      {"abc", "3", 3},  // no number at all: the default, as every integer key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " x " << c.count);
    IniDocument doc = Doc(std::string(test::kSettings) + "[Params]\nA=А\n[A]\ntype=curve\n" +
                          "item_length=" + c.length + "\nitem_count=" + c.count + "\n");
    // The file name is set so the error text can name it.
    doc.SetFileName("/opt/qdm/desc.ini");
    if (c.words == 0) {
      try {
        LoadParamsFromDocument(ctx, std::move(doc));
        ADD_FAILURE() << "accepted";
      } catch (const EError& e) {
        // The message names the file, then, after CRLF, the parameter and the length and count
        // exactly as written in the file.
        EXPECT_EQ(std::string(e.what()),
                  std::string("Ошибка в файле настройки /opt/qdm/desc.ini:\r\nневерный размер "
                              "массива параметра A: ") +
                      c.length + " x " + c.count);
      }
      EXPECT_EQ(ctx.desc.params.Count(), 0u);
    } else {
      LoadParamsFromDocument(ctx, std::move(doc));
      EXPECT_EQ(P("A").Data.size(), c.words);
    }
  }
}

// The file always uses '.' for decimals and ',' between arguments. The evaluator uses the shell's
// decimal separator and ';' between arguments. The conversion runs both ways.
TEST_F(LoaderTest, NotationsBetweenFileAndEvaluator) {
  EXPECT_EQ(FileToExprNotation("max(1.5,2)", ','), "max(1,5;2)");
  EXPECT_EQ(FileToExprNotation("max(1.5,2)", '.'), "max(1.5;2)");
  EXPECT_EQ(ExprToFileNotation("max(1,5;2)", ','), "max(1.5,2)");
  EXPECT_EQ(ExprToFileNotation("max(1.5;2)", '.'), "max(1.5,2)");
}

}  // namespace
}  // namespace qdm
