// The calibration file buttons of the main window on the demo unit
// (simulator): a ".qdm" opened without a unit, edited in the settings grid and
// saved again; loading into the unit over a line that loses acknowledgements;
// the dialogs' filters and folder; the question before an edited file is
// dropped. The file dialogs are scripted; messages and questions recorded.
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <deque>

#include "demo_window_start.h"
#include "calib/calib_file.h"
#include "calib/calib_transfer.h"
#include "editing_sim_fixture.h"
#include "shell/options.h"
#include "ui/editing/calib_file_actions.h"
#include "ui/main_window.h"

namespace qdm::ui {
namespace {

using qdm::test::DemoUnit;
using test::WaitFor;

// Answers the file dialogs from a queue of paths ("" cancels) and keeps what
// each dialog was asked with.
struct ScriptedFiles : ICalibFileChoice {
  std::deque<std::string> paths;
  std::vector<FileRequest> asked;
  std::string Choose(const FileRequest& r) override {
    asked.push_back(r);
    if (paths.empty()) return {};
    std::string p = paths.front();
    paths.pop_front();
    return p;
  }
};

// The demo image: the description's settings (addresses 0..199) with values
// a unit could hold.
std::vector<CalibPair> DemoImage() {
  std::vector<CalibPair> pairs;
  for (int32_t a = 0; a <= 199; ++a) pairs.push_back({a, a == 0 ? 800 : (a * 37) % 500});
  return pairs;
}

class CalibFilesWindow : public ::testing::Test {
 protected:
  explicit CalibFilesWindow(std::vector<std::string> simArgs = {}) : unit(std::move(simArgs)) {}

  void Open() {
    ASSERT_TRUE(unit.sim->Running()) << unit.sim->Error();
    Options o;
    o.WAIT_COM_ANSWER = 300;
    StartUp s = test::DemoWindowStart(unit, o);
    window = std::make_unique<TVrlSysForm>(s);
    Ctx().shell.prompt = &prompt;
    Ctx().shell.keyboard = &keyboard;
    window->CalibFiles().SetFileChoice(files);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override { window.reset(); }

  Context& Ctx() { return window->Ctx(); }
  QToolButton* LoadBtn() { return window->MainButtonPanel->findChild<QToolButton*>("LoadBtn"); }
  std::string Caption() const { return window->windowTitle().toStdString(); }
  // Types `text` into the value cell of parameter `name` and presses Enter.
  void TypeInto(const std::string& name, const QString& text) {
    TParamItem* item = Ctx().desc.params.FindParam(name);
    ASSERT_NE(item, nullptr);
    auto* grid = dynamic_cast<TSettingGrid*>(item->Displays.front()->Control);
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < window->SettingPageControl->count(); ++i)
      if (window->SettingPageControl->widget(i)->isAncestorOf(grid))
        window->SettingPageControl->setCurrentIndex(i);
    grid->setFocus();
    ASSERT_TRUE(WaitFor([&] { return grid->hasFocus(); }));
    ASSERT_TRUE(grid->SelectValueRow(item->Displays.front()->Position));
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }

  DemoUnit unit;
  qdm::test::ScriptedPrompt prompt;
  qdm::test::FakeKeyboard keyboard;
  ScriptedFiles files;
  std::unique_ptr<TVrlSysForm> window;
};

TEST_F(CalibFilesWindow, AFileOpenedWithoutAUnitIsEditedInTheGridAndSavedAsExpected) {
  Open();
  const std::string in = unit.dir.Write("in.qdm", EncodeQdm(17, 29, 17, DemoImage()));
  files.paths = {in};
  LoadBtn()->click();
  ASSERT_TRUE(Ctx().file.open) << (prompt.said.empty() ? "" : prompt.said.back());
  EXPECT_EQ(files.asked.at(0).title, kLoadDialogTitle);
  EXPECT_EQ(files.asked.at(0).filter, "QDM-Files (*.qdm)|*.qdm") << "no unit: only .qdm";
  EXPECT_EQ(files.asked.at(0).dir, unit.dir.Path());
  EXPECT_EQ(Ctx().options.SAVEDIR, unit.dir.Path());
  EXPECT_EQ(window->VersionText->text(), QString::fromUtf8("Файл калибровок версии 17"));
  EXPECT_EQ(Caption(), "QDM-System Конфигуратор 1.7b [" + in + "]");
  EXPECT_TRUE(window->SaveBtn->isEnabled());
  EXPECT_TRUE(window->CloseBtn->isEnabled());
  EXPECT_TRUE(prompt.said.empty()) << "no success message for a file: " << prompt.said[0];

  TypeInto("IDLE_RPM", "900");
  EXPECT_TRUE(prompt.errors.empty()) << (prompt.errors.empty() ? "" : prompt.errors[0]);
  EXPECT_TRUE(window->CalibFiles().FileEdited());

  const std::string out = unit.dir.File("out.qdm");
  files.paths = {out};
  keyboard.held.ctrl = true;  // a file saves to ".qdm" only, Ctrl or not
  window->SaveBtn->click();
  EXPECT_EQ(files.asked.at(1).title, kSaveDialogTitle);
  EXPECT_EQ(files.asked.at(1).filter, "QDM-Files (*.qdm)|*.qdm");
  EXPECT_EQ(files.asked.at(1).defaultExt, "*.qdm");
  EXPECT_EQ(prompt.messages, (std::vector<std::string>{kCalibSaved}));
  std::vector<CalibPair> expected = DemoImage();
  expected[0].value = 900;
  EXPECT_EQ(unit.dir.Read("out.qdm"), EncodeQdm(17, 29, 17, expected));
  EXPECT_FALSE(window->CalibFiles().FileEdited()) << "saved";

  window->CloseBtn->click();
  EXPECT_TRUE(prompt.questions.empty()) << "nothing unsaved";
  EXPECT_FALSE(Ctx().file.open);
  EXPECT_EQ(Caption(), "QDM-System Конфигуратор 1.7b");
  EXPECT_TRUE(window->VersionText->text().isEmpty());
  EXPECT_TRUE(unit.sim->LogLines().empty()) << "the unit was never asked";
}

TEST_F(CalibFilesWindow, ClosingConnectingOrLeavingOverAnEditedFileAsksAndCancelKeepsIt) {
  Open();
  files.paths = {unit.dir.Write("in.qdm", EncodeQdm(17, 29, 17, DemoImage()))};
  LoadBtn()->click();
  ASSERT_TRUE(Ctx().file.open);
  TypeInto("MAX_RPM", "1600");

  prompt.answers = {Answer::Cancel};
  window->CloseBtn->click();
  EXPECT_EQ(prompt.questions, (std::vector<std::string>{kFileEditedQuestion}));
  EXPECT_TRUE(Ctx().file.open);

  // Yes saves through the save dialog; cancelling that keeps the file open.
  prompt.answers = {Answer::Yes};
  window->CloseBtn->click();
  EXPECT_TRUE(Ctx().file.open);
  EXPECT_EQ(files.asked.back().title, kSaveDialogTitle);

  // Connecting would close the file too.
  prompt.answers = {Answer::Cancel};
  window->ConnBtn->click();
  EXPECT_TRUE(Ctx().file.open);
  EXPECT_FALSE(Ctx().unit.connected);

  // So would closing the window: Cancel keeps the window and the file.
  prompt.answers = {Answer::Cancel};
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(Ctx().file.open);
  EXPECT_EQ(prompt.questions.size(), 4u);

  prompt.answers = {Answer::No};
  window->CloseBtn->click();
  EXPECT_FALSE(Ctx().file.open);
  EXPECT_EQ(prompt.questions.size(), 5u);
}

TEST_F(CalibFilesWindow, KeysSaveAndLoadAndCtrlOffersTheBareFormatWithAUnit) {
  Open();
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected) << (prompt.said.empty() ? "" : prompt.said.back());
  keyboard.held.ctrl = true;
  QTest::keyClick(window.get(), Qt::Key_F2);
  keyboard.held.ctrl = false;
  QTest::keyClick(window.get(), Qt::Key_F3);
  ASSERT_EQ(files.asked.size(), 2u);
  EXPECT_EQ(files.asked[0].filter, "QDM-Files (*.qdm)|*.qdm|VRL-Files (*.3dl)|*.3dl");
  EXPECT_EQ(files.asked[1].filter,
            "All-Files (*.qdm;*.3dl)|*.qdm;*.3dl|QDM-Files (*.qdm)|*.qdm|VRL-Files (*.3dl)|*.3dl");
  EXPECT_TRUE(prompt.said.empty()) << "cancelled dialogs end silently";
}

TEST_F(CalibFilesWindow, SavingFromTheUnitAsksBeforeReplacingAFile) {
  Open();
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected);
  const std::string out = unit.dir.Write("unit.3dl", "old");
  files.paths = {out, out};
  prompt.answers = {Answer::No};
  window->SaveBtn->click();
  EXPECT_EQ(prompt.said, (std::vector<std::string>{"Такой файл существует! Заменить?"}));
  EXPECT_EQ(unit.dir.Read("unit.3dl"), "old");
  prompt.answers = {Answer::Yes};
  window->SaveBtn->click();
  EXPECT_EQ(prompt.messages, (std::vector<std::string>{kCalibSaved}));
  EXPECT_EQ(unit.dir.Read("unit.3dl").size(), 200u * 4);
}

TEST(CalibFileFilter, DelphiFiltersBecomeQtFilters) {
  EXPECT_EQ(QtFileFilter("QDM-Files (*.qdm)|*.qdm"), "QDM-Files (*.qdm)");
  EXPECT_EQ(QtFileFilter("All-Files (*.qdm;*.3dl)|*.qdm;*.3dl|VRL-Files (*.3dl)|*.3dl"),
            "All-Files (*.qdm *.3dl);;VRL-Files (*.3dl)");
}

// The unit leaves the first attempt and the repeat of the write to address 11
// unanswered: the load must say so and never claim success.
class LostAcknowledgements : public CalibFilesWindow {
 protected:
  LostAcknowledgements() : CalibFilesWindow({"--drop-at", "2:11"}) {}
};

TEST_F(LostAcknowledgements, LoadingShowsTheErrorNeverTheSuccessMessage) {
  Open();
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected) << (prompt.said.empty() ? "" : prompt.said.back());
  files.paths = {unit.dir.Write("in.qdm", EncodeQdm(17, 29, 17, {{10, 1}, {11, 2}, {12, 3}}))};
  LoadBtn()->click();
  ASSERT_EQ(prompt.errors.size(), 1u) << (prompt.said.empty() ? "" : prompt.said.back());
  EXPECT_EQ(prompt.errors[0].rfind(kLoadErrorPrefix, 0), 0u) << prompt.errors[0];
  EXPECT_NE(prompt.errors[0].find("Блок не подтвердил запись слов: 1 из 3"), std::string::npos)
      << prompt.errors[0];
  for (const std::string& m : prompt.messages) EXPECT_NE(m, kCalibLoaded);
  EXPECT_EQ(unit.Lines("W op=2 addr=12 ").size(), 1u) << "every word is still sent";
}

}  // namespace
}  // namespace qdm::ui
