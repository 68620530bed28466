/*
 * Tests saving and loading chart setups. A setup is a list of charts, and each chart a list of
 * curves with parameter, colour, condition and condition colour. It is written to an ini section
 * under a user-chosen name as a count key plus graph_<chart>_Curve_<curve> keys. ScriptedPrompt
 * plays the name picker and the yes/no/cancel question and records what was asked. Conditions are
 * kept in file notation, with the decimal separator converted both ways.
 */
#include "monitor/chart_setups.h"

#include <gtest/gtest.h>

#include "description/param_item.h"
#include "description/param_list.h"
#include "fake_shell.h"
#include "temp_dir.h"
#include "util/errors.h"
#include "util/ini_document.h"

namespace qdm {
namespace {

using test::ScriptedPrompt;

// The second chart's condition uses ';' between arguments and ',' as decimal, which file notation
// turns into ',' and '.'. Its colour 0x123456 is stored as 1193046.
const ChartSetup kTwoCharts = {
    {{"RPM", 0x00FF00, "RPM>1000", 0x0000FF}, {"TEMP", 0xFF0000, "", 0x00FFFF}},
    {{"CALC_0", 0x123456, "max(RPM;TEMP)>2,5", 0x0000FF}},
};

TEST(ChartSetups, CurveValuesUseFileNotationAndReadBack) {
  struct Case {
    const char* name;
    ChartCurveSetup curve;
    const char* value;
  };
  // Fields are joined by $$ with colours in decimal (0x00FF00 = 65280). An empty condition leaves
  // an empty field between two $$.
  const Case cases[] = {
      {"plain", {"RPM", 65280, "", 255}, "RPM$$65280$$$$255"},
      {"condition with separators", {"A", 1, "max(A;2,5)>1", 2}, "A$$1$$max(A,2.5)>1$$2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatCurveSetup(c.curve, ','), c.value);
    EXPECT_EQ(ParseCurveSetup(c.value, ','), c.curve);
  }
}

TEST(ChartSetups, UnreadableFieldsTakeTheDefaults) {
  // An unreadable colour becomes green, and a missing condition and its colour become "" and
  // 0x0000FF. An empty value or an empty parameter name yields no curve.
  const auto c = ParseCurveSetup("RPM$$green", '.');
  ASSERT_TRUE(c);
  EXPECT_EQ(c->param, "RPM");
  EXPECT_EQ(c->color, 0x00FF00u);
  EXPECT_EQ(c->condition, "");
  EXPECT_EQ(c->conditionColor, 0x0000FFu);
  EXPECT_FALSE(ParseCurveSetup("", '.'));
  EXPECT_FALSE(ParseCurveSetup("$$1$$$$2", '.'));
}

TEST(ChartSetups, SavedUnderANewNameAndLoadedBackEqual) {
  test::TempDir dir;
  IniDocument ini;
  ini.SetFileName(dir.File("qdm_gph.ini"));
  ScriptedPrompt prompt;
  prompt.pick = "Разгон";
  // Saving picks a name that may be new; loading picks from existing names only. The reread file
  // is loaded by choice index 0 and must equal the original.
  ASSERT_TRUE(SaveChartSetup(ini, prompt, kTwoCharts, ','));
  EXPECT_EQ(prompt.picks.at(0).caption, kSaveSetupCaption);
  EXPECT_TRUE(prompt.picks.at(0).allowNew);
  EXPECT_EQ(ini.ReadInteger("Разгон", "count", -1), 2);
  EXPECT_EQ(ini.ReadString("Разгон", "graph_1_Curve_0", ""),
            "CALC_0$$1193046$$max(RPM,TEMP)>2.5$$255");
  EXPECT_EQ(ChartSetupNames(ini), std::vector<std::string>{"Разгон"});

  // The file holds it too.
  IniDocument reread;
  ASSERT_TRUE(reread.LoadFromFile(ini.FileName()));
  ScriptedPrompt loader;
  loader.choose = 0;
  ChartSetup loaded;
  ASSERT_TRUE(LoadChartSetup(reread, loader, ',', loaded));
  EXPECT_EQ(loader.picks.at(0).caption, kLoadSetupCaption);
  EXPECT_FALSE(loader.picks.at(0).allowNew);
  EXPECT_EQ(loaded, kTwoCharts);
}

TEST(ChartSetups, NoChartIsRefusedBeforeAnyQuestion) {
  IniDocument ini;
  ScriptedPrompt prompt;
  prompt.pick = "x";
  // An empty setup throws EError before the picker is shown, and nothing is written.
  try {
    SaveChartSetup(ini, prompt, {}, '.');
    FAIL() << "saved";
  } catch (const EError& e) {
    EXPECT_STREQ(e.what(), "Нет графиков для сохранения настройки");
  }
  EXPECT_TRUE(prompt.picks.empty());
  EXPECT_FALSE(ini.SectionExists(kGraphsSetupsSection));
}

// A name already stored: Yes replaces, No asks for another, Cancel ends.
TEST(ChartSetups, AnExistingNameIsReplacedOnlyOnYes) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    bool saved;
    int picks;
  };
  // "no, then yes" asks for a second name, and the same existing name then meets the question
  // again. Cancel keeps the old one-chart setup.
  const Case cases[] = {
      {"yes", {Answer::Yes}, true, 1},
      {"no, then yes", {Answer::No, Answer::Yes}, true, 2},
      {"cancel", {Answer::Cancel}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniDocument ini;
    WriteChartSetup(ini, "A", {{{"OLD", 1, "", 2}}}, '.');
    ScriptedPrompt prompt;
    prompt.pick = "a";  // names compare without regard to case
    prompt.answers = {c.answers.begin(), c.answers.end()};
    EXPECT_EQ(SaveChartSetup(ini, prompt, kTwoCharts, '.'), c.saved);
    EXPECT_EQ(static_cast<int>(prompt.picks.size()), c.picks);
    EXPECT_EQ(prompt.questions.at(0), "Такое имя уже существует! Заменить?");
    EXPECT_EQ(ReadChartSetup(ini, "A", '.').size(), c.saved ? 2u : 1u);
  }
}

TEST(ChartSetups, ReplacingASetupLeavesNoCurveOfTheOldOne) {
  IniDocument ini;
  WriteChartSetup(ini, "A", kTwoCharts, '.');
  // Rewriting a name removes the keys of curves and charts the new setup lacks.
  WriteChartSetup(ini, "A", {{{"ONE", 1, "", 2}}}, '.');
  EXPECT_FALSE(ini.ValueExists("A", "graph_0_Curve_1"));
  EXPECT_FALSE(ini.ValueExists("A", "graph_1_Curve_0"));
  EXPECT_EQ(ReadChartSetup(ini, "A", '.').size(), 1u);
}

TEST(ChartSetups, CurvesAreReadUpToTheFirstMissingOrEmptyKey) {
  IniDocument ini;
  // count fixes two charts, and curves are read up to each chart's first missing or empty key. So
  // C, behind the empty Curve_1, and D, with no Curve_0 before it, are never read.
  ini.LoadFromUtf8(
      "[S]\ncount=2\ngraph_0_Curve_0=A$$1$$$$2\ngraph_0_Curve_1=\ngraph_0_Curve_2=C$$1$$$$2\n"
      "graph_1_Curve_1=D$$1$$$$2\n");
  const ChartSetup s = ReadChartSetup(ini, "S", '.');
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].size(), 1u);
  EXPECT_TRUE(s[1].empty());
}

TEST(ChartSetups, CancellingTheNameWritesNothing) {
  IniDocument ini;
  ScriptedPrompt prompt;
  // Cancelling the picker makes both save and load return false without writing.
  prompt.cancel = true;
  EXPECT_FALSE(SaveChartSetup(ini, prompt, kTwoCharts, '.'));
  EXPECT_FALSE(ini.SectionExists(kGraphsSetupsSection));
  ChartSetup loaded;
  EXPECT_FALSE(LoadChartSetup(ini, prompt, '.', loaded));
}

TEST(ChartSetups, EntriesAreMadeForPresentParametersOnly) {
  ParamList params;
  for (const char* name : {"RPM", "TEMP"}) {
    TParamItem& p = params.Add(kMeters);
    p.Name = name;
    params.IndexName(p);
  }
  // Only curves whose parameter is found by name get an entry, which takes the condition as
  // StateExpr and the curve colour as Color. CALC_0 is not in the list, so the second chart yields
  // none.
  const auto entries = AddChartEntries(params, kTwoCharts[0], [](TParamItem& p) -> TParamDispItem& {
    return p.AddDisplay(nullptr, DisplayKind::Graph, -1);
  });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->StateExpr, "RPM>1000");
  EXPECT_EQ(entries[1]->Color, 0xFF0000u);
  EXPECT_TRUE(AddChartEntries(params, kTwoCharts[1], [](TParamItem& p) -> TParamDispItem& {
                return p.AddDisplay(nullptr, DisplayKind::Graph, -1);
              }).empty());
}

}  // namespace
}  // namespace qdm
