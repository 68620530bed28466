/*
 * Checks TParamChoice, the checklist behind a display-set dialog. It lists the named parameters of
 * the given kinds and checks those that already have an entry on the target. Selecting a line
 * creates an entry, and Confirm or Cancel then brings the target into line with the checks. The
 * target is three callbacks: a predicate that recognises its entries, a factory that adds one, and
 * a hook told of each removed entry. CanChooseDisplaySet separately decides whether the dialog may
 * open.
 */
#include "monitor/param_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/param_list.h"

namespace qdm {
namespace {

constexpr uint32_t kBlue = 0xFF0000;

// A parameter list with settings, meters, calculated ones and a header; the
// target is the gauge strip, told apart by the entries' kind.
struct ParamChoiceTest : ::testing::Test {
  ParamList params;
  std::vector<TParamDispItem*> removed;

  TParamItem& Param(const char* name, uint8_t kind) {
    TParamItem& p = params.Add(kind);
    p.Name = name;
    p.Caption = std::string("Cap ") + name;
    params.IndexName(p);
    return p;
  }
  void SetUp() override {
    Param("S1", kSettings);
    Param("M1", kMeters);
    // A parameter with an empty name is a header and is never offered. Its kind alone would not
    // keep it out.
    Param("", kMeters).Caption = "*Header";
    Param("M2", kMeters);
    Param("C1", kCalculated);
    Param("D1", kDiagnostics);
  }
  // The factory makes entries with no control and position -1. The removal hook only records the
  // entry, so removed counts what Confirm dropped.
  TParamChoiceTarget Strip() {
    return {[](const TParamDispItem& d) { return d.Where == DisplayKind::GaugeBox; },
            [](TParamItem& p) -> TParamDispItem& {
              return p.AddDisplay(nullptr, DisplayKind::GaugeBox, -1);
            },
            [this](TParamDispItem& d) { removed.push_back(&d); }};
  }
  TParamChoice Choice() { return TParamChoice(params, {kMeters, kCalculated}, kBlue, Strip()); }
  // Counts only a parameter's gauge-box entries, whatever else it carries.
  size_t StripEntries(const char* name) {
    size_t n = 0;
    for (auto& d : params.FindParam(name)->Displays) n += d->Where == DisplayKind::GaugeBox;
    return n;
  }
  std::vector<bool> Checks(const TParamChoice& c) {
    std::vector<bool> v;
    for (size_t i = 0; i < c.Count(); ++i) v.push_back(c.Checked(i));
    return v;
  }
};

TEST(DisplaySetDialog, OpensOnlyWithAUnitOrWhereAnOpenFileCounts) {
  struct Case {
    bool connected, fileOpen, fileModeCounts, opens;
  } cases[] = {
      {false, false, true, false}, {true, false, true, true},  {false, true, true, true},
      {false, true, false, false}, {true, true, false, true},  {false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.connected << c.fileOpen << c.fileModeCounts);
    // The dialog opens when a unit is connected. Without one, it opens only when a file is open
    // and the file mode counts.
    EXPECT_EQ(CanChooseDisplaySet(c.connected, c.fileOpen, c.fileModeCounts), c.opens);
  }
}

TEST_F(ParamChoiceTest, OffersNamedParametersOfTheGivenClassesCheckedWhenOnTheTarget) {
  params.FindParam("M2")->AddDisplay(nullptr, DisplayKind::GaugeBox, 0);
  params.FindParam("M1")->AddDisplay(nullptr, DisplayKind::MeterGrid, 1);  // another target
  TParamChoice c = Choice();
  // S1, D1 and the header are left out. M2 is checked by its gauge-box entry, while M1's
  // meter-grid entry belongs to another target and leaves M1 unchecked.
  ASSERT_EQ(c.Count(), 3u);
  EXPECT_EQ(c.Caption(0), "Cap M1");
  EXPECT_EQ(c.Caption(1), "Cap M2");
  EXPECT_EQ(c.Caption(2), "Cap C1");
  EXPECT_EQ(Checks(c), (std::vector<bool>{false, true, false}));

  TParamChoice graphs(params, {kMeters}, kBlue, Strip());
  EXPECT_EQ(graphs.Count(), 2u);
}

TEST_F(ParamChoiceTest, SelectingALineMakesOneEntryInTheDefaultColour) {
  TParamChoice c = Choice();
  EXPECT_EQ(c.SelectedItem(), nullptr);
  // Selecting an unchecked line creates an entry with the default colour at position -1. Selecting
  // the line again returns that entry rather than a second one.
  TParamDispItem& e = c.Select(0);
  EXPECT_EQ(e.Color, kBlue);
  EXPECT_EQ(e.Position, -1);
  EXPECT_EQ(&c.Select(0), &e);  // selected again: the same entry
  EXPECT_EQ(StripEntries("M1"), 1u);
  EXPECT_EQ(c.SelectedLine(), 0);
  EXPECT_EQ(c.SelectedItem(), &e);
}

TEST_F(ParamChoiceTest, ConfirmKeepsCheckedLinesAndDropsUncheckedOnes) {
  params.FindParam("M2")->AddDisplay(nullptr, DisplayKind::GaugeBox, 0);
  params.FindParam("M2")->AddDisplay(nullptr, DisplayKind::MeterGrid, 3);
  TParamChoice c = Choice();
  c.Select(0);  // M1 selected, not checked: its entry goes on confirm
  c.SetChecked(1, false);  // M2 unchecked: its strip entry goes, the grid's stays
  c.SetChecked(2, true);   // C1 checked without ever being selected: gets an entry
  // Confirm drops M1's entry even though selecting made it, removes only M2's gauge-box entry, and
  // creates one for C1. The hook hears of both removals.
  c.Confirm();
  EXPECT_EQ(StripEntries("M1"), 0u);
  EXPECT_EQ(StripEntries("M2"), 0u);
  EXPECT_EQ(StripEntries("C1"), 1u);
  EXPECT_EQ(params.FindParam("M2")->Displays.size(), 1u);
  EXPECT_EQ(removed.size(), 2u);
}

TEST_F(ParamChoiceTest, CancelRemovesWhatItMadeAndPutsLooksBack) {
  TParamDispItem& old = params.FindParam("M2")->AddDisplay(nullptr, DisplayKind::GaugeBox, 0);
  old.Color = 0x123456;
  old.StateExpr = "M2>1";
  TParamChoice c = Choice();
  c.CheckAll();
  TParamDispItem& e = c.Select(1);
  ASSERT_EQ(&e, &old);
  e.Color = 0x00FFFF;
  e.StateExpr = "M2>5";
  e.StateColor = 0;
  // Cancel deletes the entries that CheckAll and selection created for M1 and C1. It keeps M2's
  // older entry and puts back the colour, state expression and state colour it held before the
  // edits.
  c.Cancel();
  EXPECT_EQ(StripEntries("M1"), 0u);
  EXPECT_EQ(StripEntries("C1"), 0u);
  ASSERT_EQ(StripEntries("M2"), 1u);
  EXPECT_EQ(old.Color, 0x123456u);
  EXPECT_EQ(old.StateExpr, "M2>1");
  EXPECT_EQ(old.StateColor, 0x0000FFu);
}

TEST_F(ParamChoiceTest, CheckAllAndInvert) {
  params.FindParam("M1")->AddDisplay(nullptr, DisplayKind::GaugeBox, 0);
  TParamChoice c = Choice();
  // Invert flips every line. M1 was checked through its entry, so M2 and C1 become checked and M2
  // gains an entry. The selection moves to the last line newly checked.
  c.Invert();
  EXPECT_EQ(Checks(c), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(c.SelectedLine(), 2);  // the last newly checked line
  EXPECT_EQ(StripEntries("M2"), 1u);
  c.CheckAll();
  EXPECT_EQ(Checks(c), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(c.SelectedLine(), 2);
  c.Invert();
  EXPECT_EQ(Checks(c), (std::vector<bool>{false, false, false}));
  // With everything unchecked, Confirm leaves no gauge-box entry at all, including the one M1 had
  // before the choice was built.
  c.Confirm();
  EXPECT_EQ(StripEntries("M1") + StripEntries("M2") + StripEntries("C1"), 0u);
}

TEST_F(ParamChoiceTest, ReloadKeepsChecksOfParametersStillThere) {
  TParamChoice c = Choice();
  c.SetChecked(0, true);
  c.Select(2);  // C1
  // The calculated parameters dialog removes C1 and adds C2.
  params.Remove(static_cast<size_t>(params.IndexOfParam("C1")));
  Param("C2", kCalculated);
  // Reload rebuilds the lines from the list and keeps checks by parameter: M1 stays checked and
  // the new C2 starts unchecked. The selection on the removed C1 is cleared.
  c.Reload();
  ASSERT_EQ(c.Count(), 3u);
  EXPECT_EQ(c.Caption(2), "Cap C2");
  EXPECT_EQ(Checks(c), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(c.SelectedLine(), -1);
  EXPECT_EQ(c.SelectedItem(), nullptr);
  c.Cancel();  // must not reach the removed parameter's entry
  // M1 was checked but never given an entry, and after Cancel it still has none.
  EXPECT_EQ(StripEntries("M1"), 0u);
}

}  // namespace
}  // namespace qdm
