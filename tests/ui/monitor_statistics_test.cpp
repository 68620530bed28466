// The statistics tab of the connected main window against the simulated demo
// unit: a set made in the set dialog logs rows by the state rule, the table
// goes to a text file and back with its run marks, a set-up is stored under a
// name and recalled, and the set dialog's list is edited. Ticks are run by the
// test (the polling timer's interval is an hour), and the state expression
// reads a variable the test sets before each tick.
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "demo_window_start.h"
#include "dialogs_test_support.h"
#include "editing_sim_fixture.h"
#include "monitor/polling_cycle.h"
#include "monitor/statistics_file.h"
#include "monitor/statistics_set.h"
#include "expr/expression_parser.h"
#include "shell/options.h"
#include "ui/editing/param_search_form.h"
#include "ui/main_window.h"
#include "ui/monitor/state_expr_form.h"
#include "ui/monitor/statistics_panel.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"

namespace qdm::ui {
namespace {

using test::DemoUnit;
using test::Lines;
using test::OnModal;
using test::SaveScreen;
using test::Settle;
using test::TypeText;
using test::WaitFor;

// The window's own set dialog; file dialogs that answer with the test's paths.
struct ScriptedFiles : IStatisticsDialogs {
  explicit ScriptedFiles(TStatisticsPanel& panel) : panel_(panel) {}
  // The set dialog is the panel's real one, so a test answers it with OnModal<TStateExprForm>;
  // only the file choices are scripted.
  bool EditStatSet(StatSetDraft& draft) override { return panel_.OwnDialogs().EditStatSet(draft); }
  bool ChooseSaveFile(const FileDialogRequest& r, std::string& p) override { return Take(r, p); }
  bool ChooseOpenFile(const FileDialogRequest& r, std::string& p) override { return Take(r, p); }
  // Every request's title is recorded, even a cancelled one; an empty path answers as a cancel and
  // leaves p untouched.
  bool Take(const FileDialogRequest& r, std::string& p) {
    titles.push_back(r.title);
    if (path.empty()) return false;
    p = path;
    return true;
  }
  std::string path;  // empty: cancelled
  std::vector<std::string> titles;

 private:
  TStatisticsPanel& panel_;
};

class StatisticsTab : public ::testing::Test {
 protected:
  // The polling timer is set to an hour so no tick comes on its own, and STATEMODECOUNT 3 turns on
  // the state rule. The scripted prompt and files are installed before the window shows, so
  // messages land in prompt.said and file choices go to files.
  void SetUp() override {
    ASSERT_TRUE(unit.sim->Running()) << unit.sim->Error();
    Options o;
    o.WAIT_COM_ANSWER = 300;
    o.TIMER = 3600 * 1000;  // the test runs the ticks
    o.STATEMODECOUNT = 3;
    StartUp s = test::DemoWindowStart(unit, o);
    window = std::make_unique<TVrlSysForm>(s);
    window->Ctx().shell.prompt = &prompt;
    files = std::make_unique<ScriptedFiles>(window->Statistics());
    window->Statistics().SetDialogs(files.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->PageControl1->setCurrentWidget(&window->Statistics());
  }
  // Reset here so the window, whose panel was handed files.get(), goes before files; by member
  // order files would be destroyed first.
  void TearDown() override { window.reset(); }

  // A failed connect reports the prompt's last message. Once connected, state expressions read the
  // fixture's cond through the variable cond, so Tick sets what the next poll sees.
  void Connect() {
    window->ConnBtn->click();
    ASSERT_TRUE(Ctx().unit.connected) << (prompt.said.empty() ? "" : prompt.said.back());
    Ctx().desc.parser->DefineVariable("cond", &cond);
  }
  Context& Ctx() { return window->Ctx(); }
  QTableWidget* Grid() { return window->StatGrid; }
  QToolButton* Button(Command id) { return window->Statistics().Button(id); }
  // Builds a draft entry from the list index and caption; the name must be in the parameter list.
  StatSetEntry Entry(const char* name) {
    const int i = Ctx().desc.params.IndexOfParam(name);
    return {static_cast<size_t>(i), Ctx().desc.params[static_cast<size_t>(i)].Caption};
  }
  // MakeStatBtn, and the set dialog confirmed over these parameters.
  void MakeSet(std::vector<const char*> names, const char* expr) {
    // The handler is registered before the click, because the click blocks in the modal dialog
    // until the handler confirms it.
    OnModal<TStateExprForm>([&](TStateExprForm* form) {
      StatSetDraft d;
      for (const char* n : names) d.entries.push_back(Entry(n));
      form->Fill(d);
      form->ExprEdit->setText(QString::fromUtf8(expr));
      form->OkBtn->click();
    });
    Button(Command::MakeStat)->click();
  }
  // Sets the value the state expression reads, then runs one poll directly on this thread.
  void Tick(double condition) {
    cond = condition;
    PollTick(Ctx());
  }
  // A column without a header item counts as an empty heading, so a set-up with no parameters
  // still shows as one empty column.
  QStringList Headings() {
    QStringList h;
    for (int c = 0; c < Grid()->columnCount(); ++c)
      h << (Grid()->horizontalHeaderItem(c) ? Grid()->horizontalHeaderItem(c)->text() : QString());
    return h;
  }
  QString Cell(int r, int c) {
    const QTableWidgetItem* item = Grid()->item(r, c);
    return item ? item->text() : QString();
  }
  std::vector<bool> Marks() {
    std::vector<bool> m;
    for (int r = 0; r < Grid()->rowCount(); ++r) m.push_back(window->Statistics().RowStartsRun(r));
    return m;
  }
  // The file's lines, CR LF apart, without the last line end.
  QStringList FileLines(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    QString text = QString::fromStdString(Cp1251ToUtf8(bytes));
    // The file must end in CR LF. Those two bytes are dropped and no bare LF may remain, so
    // splitting on CR LF keeps empty lines: "A\r\n\r\nB\r\n" gives A, an empty line and B.
    EXPECT_TRUE(text.endsWith("\r\n"));
    text.chop(2);
    EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));
    return text.split("\r\n");
  }

  DemoUnit unit;
  qdm::test::ScriptedPrompt prompt;
  std::unique_ptr<TVrlSysForm> window;
  std::unique_ptr<ScriptedFiles> files;
  double cond = 0;
};

TEST_F(StatisticsTab, ModeThreeLogsFromTheSecondTrueTickAndMarksEachRun) {
  EXPECT_FALSE(Button(Command::MakeStat)->isEnabled()) << "no unit, no file";
  EXPECT_TRUE(Button(Command::PauseStat)->isEnabled());
  EXPECT_TRUE(Button(Command::LoadStatFile)->isEnabled());
  Connect();
  ASSERT_TRUE(Button(Command::MakeStat)->isEnabled());
  EXPECT_FALSE(Button(Command::SaveStat)->isEnabled());
  MakeSet({"RPM"}, "cond");
  EXPECT_EQ(Headings(), QStringList{QString::fromUtf8("Обороты двигателя")});
  for (QToolButton* b : {Button(Command::SaveStat), Button(Command::DeleteStat),
                         Button(Command::ClearStat), Button(Command::SaveStatFile)})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

  // cond is 1 on ticks 1 to 5 and 7 to 9 and 0 on tick 6, so one false tick splits two true runs.
  for (int t = 1; t <= 9; ++t) Tick(t <= 5 || t >= 7 ? 1 : 0);
  // Rows at ticks 2, 3, 4, 5 and 9; ticks 2 and 9 start runs.
  ASSERT_EQ(Grid()->rowCount(), 5);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false, true}));
  for (int r = 0; r < 5; ++r) EXPECT_FALSE(Cell(r, 0).isEmpty()) << r;
  EXPECT_EQ(Grid()->currentRow(), 4) << "the last row is selected";

  // Paused by the button: no rows; the counter goes down again.
  Button(Command::PauseStat)->click();
  // Pausing counts statPauseCount up and the tick while paused adds no row; the second click
  // counts back to 0 and unchecks the button.
  EXPECT_EQ(Ctx().display.statPauseCount, 1);
  Tick(1);
  EXPECT_EQ(Grid()->rowCount(), 5);
  Button(Command::PauseStat)->click();
  EXPECT_EQ(Ctx().display.statPauseCount, 0);
  EXPECT_FALSE(Button(Command::PauseStat)->isChecked());
}

TEST_F(StatisticsTab, AFileSavedAndReadBackKeepsTheRunMarksAndEmptyLines) {
  Connect();
  MakeSet({"RPM", "BATT_U"}, "cond");
  for (int t = 1; t <= 9; ++t) Tick(t <= 5 || t >= 7 ? 1 : 0);
  QStringList cells;
  // Each row as it must appear as a file line: the two cells joined by a tab.
  for (int r = 0; r < 5; ++r) cells << Cell(r, 0) + "\t" + Cell(r, 1);

  files->path = unit.dir.File("stat");
  Button(Command::SaveStatFile)->click();
  EXPECT_EQ(files->titles.back(), kSaveStatFileTitle);
  EXPECT_TRUE(prompt.said.empty());
  // Saved under "stat", the file is found as stat.txt, and its folder is kept in STATDIR.
  const QStringList lines = FileLines(unit.dir.File("stat.txt"));
  // The heading line comes first, then an empty line before each run: one before the first row and
  // one before the fifth, which starts the second run.
  const QStringList expected = {QString::fromUtf8("Обороты двигателя\tНапряжение аккумулятора"),
                                "",       cells[0], cells[1], cells[2], cells[3],
                                "",       cells[4]};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Ctx().options.STATDIR, unit.dir.Path());

  files->path = unit.dir.File("stat.txt");
  Button(Command::LoadStatFile)->click();
  EXPECT_EQ(files->titles.back(), kLoadStatFileTitle);
  EXPECT_EQ(Headings().join('\t'), expected[0]);
  ASSERT_EQ(Grid()->rowCount(), 5);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(Cell(r, 0) + "\t" + Cell(r, 1), cells[r]) << r;
  // The run marks come back from the empty lines, and the headings from the first line.
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false, true}));
  // The set is gone: the table is for viewing, nothing is logged.
  EXPECT_FALSE(Button(Command::SaveStat)->isEnabled());
  EXPECT_FALSE(Button(Command::SaveStatFile)->isEnabled());
  Tick(1);
  EXPECT_EQ(Grid()->rowCount(), 5);
}

TEST_F(StatisticsTab, AnEmptyFirstColumnStartsEveryLineWithATab) {
  Connect();
  // A settings parameter is chosen but never polled: its column stays empty.
  MakeSet({"RPM", "IDLE_RPM"}, "1");
  ASSERT_EQ(Headings().size(), 2);
  // The columns follow the parameter list's order, not the order given to MakeSet, so IDLE_RPM
  // comes first.
  ASSERT_EQ(Headings()[0], QString::fromUtf8("Обороты холостого хода")) << "list order";
  for (int t = 1; t <= 3; ++t) Tick(0);
  ASSERT_EQ(Grid()->rowCount(), 2);
  files->path = unit.dir.File("tab.txt");
  Button(Command::SaveStatFile)->click();
  const QStringList lines = FileLines(files->path);
  // The file holds the heading, the empty line marking the one run, and two rows.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[1].isEmpty());
  for (int i : {2, 3}) {
    EXPECT_TRUE(lines[i].startsWith('\t')) << lines[i].toStdString();
    EXPECT_GT(lines[i].size(), 1);
  }
}

TEST_F(StatisticsTab, TheSetDialogRemovesExactlyTheSelectedEntriesAndAddsThroughTheSearch) {
  Connect();
  QStringList after;
  QString searchTitle;
  OnModal<TStateExprForm>([&](TStateExprForm* form) {
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Настройка статистики"));
    EXPECT_EQ(form->size(), QSize(440, 241));
    StatSetDraft d;
    for (const char* n : {"RPM", "COOLANT_T", "OIL_P", "BATT_U"}) d.entries.push_back(Entry(n));
    form->Fill(d);
    // Items 0 and 2, RPM and OIL_P, are selected and SpeedButton5 removes them, leaving the
    // captions of COOLANT_T and BATT_U.
    form->ParamBox->item(0)->setSelected(true);
    form->ParamBox->item(2)->setSelected(true);
    form->SpeedButton5->click();
    after = Lines(form->ParamBox);
    // SpeedButton4 opens the search dialog, which blocks, so its handler is set first. The typed
    // word must narrow the list to one match, which Ok adds to the set.
    OnModal<TParamSearchForm>([&](TParamSearchForm* search) {
      searchTitle = search->windowTitle();
      TypeText(search->SearchEdit, QString::fromUtf8("нагрузка"));
      ASSERT_TRUE(WaitFor([&] { return search->SearchBox->count() == 1; }));
      search->OkBtn->click();
    });
    form->SpeedButton4->click();
    // The surrounding spaces are trimmed before the set is kept, as the last check shows.
    form->ExprEdit->setText("  cond  ");
    form->OkBtn->click();
  });
  Button(Command::MakeStat)->click();
  EXPECT_EQ(after, (QStringList{QString::fromUtf8("Температура охлаждающей жидкости"),
                                QString::fromUtf8("Напряжение аккумулятора")}));
  EXPECT_EQ(searchTitle, QString::fromUtf8("Выберите параметр"));
  EXPECT_EQ(Headings().size(), 3);
  EXPECT_TRUE(Headings().contains(QString::fromUtf8("Нагрузка")));
  EXPECT_EQ(CurrentStatSet(Ctx()).expr, "cond");
}

TEST_F(StatisticsTab, ASetUpSavedClearedAndLoaded) {
  Connect();
  MakeSet({"RPM", "BATT_U"}, "cond>0");
  const QStringList headings = Headings();
  // The scripted prompt answers the name request with this name. The set-up goes into qdm_gph.ini
  // under statistics$$ plus that name, listing parameter names in set order.
  prompt.pick = "Прогон";
  Button(Command::SaveStat)->click();
  EXPECT_EQ(prompt.picks.back().caption, kSaveStatSetupCaption);
  IniDocument ini;
  ASSERT_TRUE(ini.LoadFromFile(unit.dir.File("qdm_gph.ini")));
  EXPECT_EQ(ini.ReadSection("statistics$$Прогон"), (std::vector<std::string>{"RPM", "BATT_U"}));

  Button(Command::DeleteStat)->click();
  // Deleting leaves one column with no heading and turns off saving.
  EXPECT_EQ(Headings(), QStringList{QString()});
  EXPECT_FALSE(Button(Command::SaveStat)->isEnabled());

  // Loading asks through the prompt again, gets the same name, and brings back the headings and
  // the expression.
  Button(Command::LoadStat)->click();
  EXPECT_EQ(prompt.picks.back().caption, kLoadStatSetupCaption);
  EXPECT_EQ(Headings(), headings);
  EXPECT_EQ(CurrentStatSet(Ctx()).expr, "cond>0");
  EXPECT_TRUE(Button(Command::SaveStat)->isEnabled());
}

// Pictures for docs/gui.md and the user guide (only with QDM_SCREENSHOT_DIR, on
// a real X server: the command is in docs/gui.md): the set dialog over four
// meters, and the statistics tab after two runs.
class StatisticsScreenshots : public StatisticsTab {};

TEST_F(StatisticsScreenshots, TabAndSetDialog) {
  const QString dir = qEnvironmentVariable("QDM_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "QDM_SCREENSHOT_DIR is not set";
  window->move(20, 20);
  window->activateWindow();
  Connect();
  // Lowered to 1 after the window's start, unlike the fixture's 3. cond is 0 on ticks 6 and 7
  // only, which splits the fourteen ticks into two runs.
  Ctx().options.STATEMODECOUNT = 1;
  OnModal<TStateExprForm>([&](TStateExprForm* form) {
    StatSetDraft d;
    for (const char* n : {"RPM", "COOLANT_T", "OIL_P", "BATT_U"}) d.entries.push_back(Entry(n));
    form->Fill(d);
    form->ExprEdit->setText("RPM>1000");
    form->ParamBox->item(2)->setSelected(true);
    Settle(400);
    SaveScreen(*form, dir + "/statistics-set-dialog.png");
    form->ExprEdit->setText("cond");  // the test's switch, for a gap between two runs
    form->OkBtn->click();
  });
  Button(Command::MakeStat)->click();
  for (int t = 1; t <= 14; ++t) {
    Tick(t == 6 || t == 7 ? 0 : 1);
    Settle(120);  // the unit's values move on
  }
  window->StatGrid->setFocus();
  Settle(400);
  SaveScreen(*window, dir + "/statistics.png");
}

}  // namespace
}  // namespace qdm::ui
