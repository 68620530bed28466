/*
 * These tests check the main window TVrlSysForm of the configurator, built from a StartUp that
 * puts the program folder, the working folder and the options file in a fresh temporary folder per
 * test. They cover the layout as built (named children, tool tips, enabled buttons, sizes), the
 * help menu read from the [help] section of qdm_gph.ini, the options read at start and written at
 * close, and the splitter limits. Further tests drive the shell state and the file mode through
 * the context that Ctx() exposes, and the settings dialog and the connect-at-start argument.
 * Dialogs opened by an action are answered through OnModal, which must be set up before the click
 * that opens them.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "unit/file_mode.h"
#include "ui/help_menu.h"
#include "shell/options.h"
#include "ui/widgets/grid_options.h"
#include "ui/settings_form.h"
#include "ui_test_support.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/ini_document.h"

namespace qdm::ui {
namespace {

using test::OnModal;
using test::TempDir;
using test::WaitFor;

class MainWindow : public ::testing::Test {
 protected:
  // connect becomes connectAtStart, the argument that makes the window press Connect once shown.
  // The options file lives in a config subfolder.
  StartUp Start(bool connect = false) {
    StartUp s;
    s.programDir = tmp_.Path();
    s.workDir = tmp_.Path();
    s.optionsPath = tmp_.File("config/qdm-config.ini");
    s.connectAtStart = connect;
    return s;
  }
  // The [Options] header is added here, so callers pass only KEY=value lines. The config folder is
  // created first, because the atomic write goes into it.
  void WriteOptions(const std::string& body) {
    std::filesystem::create_directories(tmp_.File("config"));
    ASSERT_TRUE(WriteFileAtomic(tmp_.File("config/qdm-config.ini"), "[Options]\n" + body));
  }
  // The window is shown and exposed before it is returned, so the sizes fitted to the screen are
  // in place when tests read them. The unique_ptr ends the window at the end of its scope.
  std::unique_ptr<TVrlSysForm> Show(bool connect = false) {
    auto w = std::make_unique<TVrlSysForm>(Start(connect));
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }
  // This is the available virtual screen size that fitting is compared with.
  QSize Screen() const { return QGuiApplication::primaryScreen()->availableVirtualSize(); }

  TempDir tmp_;
};

// The window is never shown here, so only its state right after construction is checked.
TEST_F(MainWindow, StartsDisconnectedWithTheDesignLayout) {
  TVrlSysForm w(Start());
  EXPECT_EQ(w.objectName(), QString("VrlSysForm"));
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("QDM-System Конфигуратор 1.7b"));

  struct Button {
    const char* name;
    const char* hint;
    bool enabled;
  };
  // With no unit and no file, only connect, load, settings, new window, the two graph buttons and
  // help are enabled.
  const Button buttons[] = {
      {"ConnBtn", "Подключиться к БУ", true},
      {"DiscBtn", "Отключиться от БУ", false},
      {"LoadBtn", "Загрузить настройки из файла", true},
      {"SaveBtn", "Сохранить настройки в файле", false},
      {"CloseBtn", "Закрыть файл настроек", false},
      {"ReReadBtn", "Считать параметры из БУ", false},
      {"PSearchBtn", "Поиск параметра", false},
      {"SettingsBtn", "Настройки", true},
      {"NewDiagWindow", "Открыть новое окно динамических данных", true},
      {"ClearGraphsBtn", "Очистить графики", true},
      {"GraphsStopBtn", "Остановить графики", true},
      {"HelpBtn", "Помошь", true},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    auto* button = w.findChild<QToolButton*>(b.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint));
    EXPECT_EQ(button->isEnabled(), b.enabled);
  }
  EXPECT_TRUE(w.GraphsStopBtn->isCheckable());
  ASSERT_NE(w.WindowBtn->menu(), nullptr);
  EXPECT_EQ(w.WindowMenu->actions().at(0)->text(), QString::fromUtf8("Основное окно"));

  for (const char* name :
       {"ControlPanel",    "Panel1",        "VersionText",     "StateText",  "ConnectIndicator",
        "MainButtonPanel", "SettingPanel",  "PageControl2",    "tsSettings", "SettingPageControl",
        "LogoPanel",       "tsDiagnostics", "DiagPageControl", "Splitter1",  "IndicatorPanel",
        "PageControl1",    "MetersTab",     "MetGrid",         "Splitter2",  "GaugeBox",
        "IndGraphsTab",    "IndBox",        "StatPage",        "StatGrid",   "HelpLine",
        "HelpMenu",        "WindowMenu",    "GraphActionsMenu"})
    EXPECT_NE(w.findChild<QObject*>(name), nullptr) << name;

  EXPECT_EQ(w.PageControl2->tabText(0), QString::fromUtf8("&Настройка"));
  EXPECT_EQ(w.PageControl2->tabText(1), QString::fromUtf8("&Диагностика"));
  // The diagnostics tab stays hidden until the shell state asks for it, as a later test shows.
  EXPECT_FALSE(w.PageControl2->isTabVisible(1));
  EXPECT_EQ(w.PageControl1->tabText(0), QString::fromUtf8("&Индикаторы"));
  EXPECT_EQ(w.PageControl1->tabText(1), QString::fromUtf8("&Графики"));
  EXPECT_EQ(w.PageControl1->tabText(2), QString::fromUtf8("&Статистика"));
  EXPECT_EQ(w.MetGrid->columnCount(), 2);
  EXPECT_EQ(w.MetGrid->horizontalHeaderItem(0)->text(), QString::fromUtf8("Индикатор"));
  EXPECT_EQ(w.MetGrid->horizontalHeaderItem(1)->text(), QString::fromUtf8("Значение"));
  EXPECT_EQ(w.GaugeBox->toolTip(), QString::fromUtf8("Двойной щелчок - изменить набор"));
  EXPECT_EQ(w.HelpLine->text(),
            QString::fromUtf8(
                "F1-Помощь  F2-Сохранить  F3-Загрузить  F7-Поиск  F8-Подключить  F9-Отключить"));
  EXPECT_TRUE(w.HelpLine->font().bold());
  EXPECT_TRUE(w.VersionText->font().bold());
  EXPECT_TRUE(w.StateText->font().bold());
  EXPECT_EQ(w.VersionText->width(), 474);
  EXPECT_EQ(w.ConnectIndicator->width(), 29);
  EXPECT_EQ(w.ControlPanel->height(), 62);
  EXPECT_EQ(w.SettingPanel->minimumWidth(), 50);
  EXPECT_EQ(w.IndicatorPanel->minimumWidth(), 365);
  // The lamp starts red while disconnected.
  EXPECT_EQ(w.ConnectIndicator->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(w.GraphActionsMenu->findChild<QAction*>("gaMidLine")->text(),
            QString::fromUtf8("Средняя линия"));
  EXPECT_EQ(w.GraphActionsMenu->findChild<QAction*>("gaMixture")->text(),
            QString::fromUtf8("Совмещение"));

  Context& ctx = w.Ctx();
  EXPECT_EQ(ctx.program.dir, tmp_.Path());
  EXPECT_FALSE(ctx.file.open);
  EXPECT_FALSE(ctx.file.scratch);
  // Path() evidently ends in a separator, since the ini name is simply appended to it.
  EXPECT_EQ(ctx.program.ini.FileName(), tmp_.Path() + "qdm_gph.ini");
}

// The file is written in CP1251 so the Cyrillic key reads back. The menu holds AddHelp, a
// separator, and the built-in program help as hlp_item0. After those comes one item per [help] key
// in file order, numbered from hlp_item1. Each item's data holds its target.
TEST_F(MainWindow, HelpMenuHoldsTheProgramHelpAndTheAttachedFiles) {
  ASSERT_TRUE(WriteFileAtomic(tmp_.File("qdm_gph.ini"),
                              Utf8ToCp1251("[help]\nСхема=/doc/scheme.pdf\nNotes=notes.txt\n")));
  TVrlSysForm w(Start());
  const QList<QAction*> items = w.HelpMenu->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0]->objectName(), QString("AddHelp"));
  EXPECT_EQ(items[0]->text(), QString::fromUtf8("Добавить справку"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[1]->objectName(), QString("HelpSep"));
  EXPECT_EQ(items[2]->objectName(), QString("hlp_item0"));
  EXPECT_EQ(items[2]->text(), QString::fromUtf8("Справка по программе"));
  EXPECT_EQ(items[2]->data().toString(), QString("qdm-config-help.html"));
  EXPECT_EQ(items[3]->objectName(), QString("hlp_item1"));
  EXPECT_EQ(items[3]->text(), QString::fromUtf8("Схема"));
  EXPECT_EQ(items[3]->data().toString(), QString("/doc/scheme.pdf"));
  EXPECT_EQ(items[4]->objectName(), QString("hlp_item2"));
  EXPECT_EQ(w.HelpBtn->menu(), w.HelpMenu);
}

// openFile is replaced, so nothing is launched and the paths are only recorded. The window is
// activated so F1 reaches it. The built-in help and the bare notes.txt are both resolved in the
// program folder, and the absolute path is passed on unchanged.
TEST_F(MainWindow, F1OpensTheUserGuideAndAnItemWithoutAFolderOpensFromTheProgramFolder) {
  ASSERT_TRUE(WriteFileAtomic(tmp_.File("qdm_gph.ini"),
                              Utf8ToCp1251("[help]\nNotes=notes.txt\nСхема=/doc/scheme.pdf\n")));
  auto w = Show();
  std::vector<std::string> opened;
  w->Help().openFile = [&](const std::string& path) {
    opened.push_back(path);
    return true;
  };
  w->activateWindow();
  QTest::keyClick(w.get(), Qt::Key_F1);
  w->HelpMenu->findChild<QAction*>("hlp_item1")->trigger();
  w->HelpMenu->findChild<QAction*>("hlp_item2")->trigger();
  EXPECT_EQ(opened, (std::vector<std::string>{tmp_.File("qdm-config-help.html"),
                                              tmp_.File("notes.txt"), "/doc/scheme.pdf"}));
}

// The new name "схема" differs from "Схема" only in case, yet it matches that entry. After the
// confirmation is answered Yes, the item keeps its stored spelling and gets the new target, so
// there are still four items. The ini file is rewritten too.
TEST_F(MainWindow, AHelpItemAddedUnderAnExistingNameReplacesItsTarget) {
  ASSERT_TRUE(WriteFileAtomic(tmp_.File("qdm_gph.ini"),
                              Utf8ToCp1251("[help]\nСхема=/doc/old.pdf\n")));
  TVrlSysForm w(Start());
  w.Help().chooseFile = [](const std::string&) { return std::string("/doc/new.pdf"); };
  OnModal<QInputDialog>([](QInputDialog* d) {
    d->setTextValue(QString::fromUtf8("схема"));
    d->accept();
  });
  OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  w.HelpMenu->findChild<QAction*>("AddHelp")->trigger();
  const QList<QAction*> items = w.HelpMenu->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[3]->text(), QString::fromUtf8("Схема"));
  EXPECT_EQ(items[3]->data().toString(), QString("/doc/new.pdf"));
  IniDocument stored;
  stored.LoadFromFile(tmp_.File("qdm_gph.ini"));
  EXPECT_EQ(stored.ReadString("help", "Схема", ""), "/doc/new.pdf");
}

// Both option sets are written to ini documents and compared as text, which covers every field
// that is written out.
TEST_F(MainWindow, FirstRunUsesTheDefaultsAndFitsTheScreen) {
  auto w = Show();
  const Options defaults;
  Options o = w->Ctx().options;
  IniDocument a, b;
  qdm::WriteOptions(o, a);
  qdm::WriteOptions(defaults, b);
  EXPECT_EQ(a.ToUtf8(), b.ToUtf8());

  const QSize screen = Screen();
  // The design size is 871 x 636 with a 415 px settings side. On a narrower screen the indicator
  // side keeps its 365, and the 5 px splitter handle is taken from the settings side.
  if (screen.width() >= 871) {
    EXPECT_EQ(w->width(), 871);
    EXPECT_EQ(w->SettingPanel->width(), 415);
  } else {
    // Narrower than the design: the indicator side keeps its minimum width.
    EXPECT_EQ(w->width(), screen.width());
    EXPECT_EQ(w->IndicatorPanel->width(), 365);
    EXPECT_EQ(w->SettingPanel->width(), screen.width() - 365 - 5);
  }
  EXPECT_EQ(w->height(), std::min(636, screen.height()));
  EXPECT_EQ(w->PageControl1->currentIndex(), 0);
  EXPECT_EQ(w->PageControl2->currentIndex(), 0);
  EXPECT_EQ(w->MetGrid->verticalHeader()->defaultSectionSize(), 19);
  EXPECT_EQ(w->MetGrid->columnWidth(1), 90);
  // The name column fills the viewport less the 90 px value column and 5.
  EXPECT_EQ(w->MetGrid->columnWidth(0), w->MetGrid->viewport()->width() - 90 - 5);
}

// TIMER=0 in the file becomes 200 when loaded, and 200 is what is written back. Font_Color 255
// shows as pure red text.
TEST_F(MainWindow, SavedSizesAndFontComeBackAndAreSavedAtClose) {
  WriteOptions(
      "WIDTH=700\nHEIGHT=500\nPARAM_WIDTH=200\nGAUGES_HEIGHT=60\nfont_name=DejaVu Serif\n"
      "FONT_SIZE=12\nFont_Color=255\nValColWidth=70\nGRIDROWHEIGHT=24\nTIMER=0\n");
  {
    auto w = Show();
    EXPECT_EQ(w->size(), QSize(700, 500));
    EXPECT_EQ(w->SettingPanel->width(), 200);
    EXPECT_EQ(w->GaugeBox->height(), 60);
    EXPECT_EQ(w->Ctx().options.TIMER, 200);
    for (QTableWidget* g : {w->MetGrid, w->StatGrid}) {
      EXPECT_EQ(g->font().family(), QString("DejaVu Serif"));
      EXPECT_EQ(g->font().pointSize(), 12);
      EXPECT_EQ(g->palette().color(QPalette::Text), QColor(255, 0, 0));
      EXPECT_EQ(g->verticalHeader()->defaultSectionSize(), 24);
    }
    EXPECT_EQ(w->MetGrid->columnWidth(1), 70);

    w->resize(720, 520);
    w->Splitter1->setSizes({250, 720 - 250 - 5});
    // Resizes and splitter sizes take effect through events, hence the wait.
    ASSERT_TRUE(WaitFor([&] { return w->width() == 720 && w->SettingPanel->width() == 250; }));
    // Closing is what writes the current sizes and font back to the options file.
    w->close();
  }
  const Options saved = LoadOptions(tmp_.File("config/qdm-config.ini"));
  EXPECT_EQ(saved.WIDTH, 720);
  EXPECT_EQ(saved.HEIGHT, 520);
  EXPECT_EQ(saved.PARAM_WIDTH, 250);
  EXPECT_EQ(saved.GAUGES_HEIGHT, 60);
  EXPECT_EQ(saved.Font_Name, "DejaVu Serif");
  EXPECT_EQ(saved.Font_Size, 12);
  EXPECT_EQ(saved.Font_Color, 255);
  EXPECT_EQ(saved.TIMER, 200);
  EXPECT_EQ(saved.VALCOLWIDTH, 70);
}

TEST_F(MainWindow, WindowWiderThanTheScreenKeepsTheIndicatorMinimum) {
  TVrlSysForm w(Start());
  w.resize(1200, 700);
  // FitToScreen cuts the window down to the given size.
  w.FitToScreen(QSize(1000, 650));
  EXPECT_EQ(w.width(), 1000);
  EXPECT_EQ(w.height(), 650);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Showing fits again to the real screen; whatever it is, the indicator side
  // is never squeezed below its minimum.
  EXPECT_GE(w.IndicatorPanel->width(), 365);
  EXPECT_LE(w.width(), Screen().width());
}

// Dragging Splitter1 all the way stops the indicator side at 365 px. Dragging Splitter2 all the
// way leaves the gauge box the tab height less 50.
TEST_F(MainWindow, SplittersKeepTheirLimits) {
  WriteOptions("WIDTH=800\nHEIGHT=560\n");
  auto w = Show();
  const int client = w->centralWidget()->width();
  w->Splitter1->setSizes({client, 0});
  ASSERT_TRUE(WaitFor([&] { return w->IndicatorPanel->width() == 365; }));
  EXPECT_EQ(w->SettingPanel->width(), client - 365 - 5);

  const int tab = w->MetersTab->height();
  w->Splitter2->setSizes({0, tab});
  ASSERT_TRUE(WaitFor([&] { return w->GaugeBox->height() == tab - 50; }));

  // The logo panel fills the settings tabs less 50 px of height.
  EXPECT_EQ(w->LogoPanel->height(), w->SettingPageControl->height() - 50);
  EXPECT_EQ(w->LogoPanel->width(), w->SettingPageControl->width());
  EXPECT_TRUE(w->LogoPanel->isVisible());
}

// Shell state fields reach the widgets only on Notify. The buttons follow ctx.unit: connected with
// no link errors enables disconnect, search and MakeGraphBtn, and disables connect. SetStateText
// updates the label at once without a Notify. Clearing connected and notifying disables
// MakeGraphBtn again.
TEST_F(MainWindow, ShellStateDrivesTheLampTextsAndButtons) {
  TVrlSysForm w(Start());
  auto* makeGraph = w.GraphButtonPanel->findChild<QToolButton*>("MakeGraphBtn");
  ASSERT_NE(makeGraph, nullptr);
  Context& ctx = w.Ctx();
  ShellState& s = ctx.shell.state;
  s.lamp = kLampGreen;
  s.stateText = "Чтение калибровок";
  s.versionText = "Блок 12 от 01/02/03 [v.7]";
  s.versionHint = "Блок 12\r\nДата выпуска: 01/02/03";
  s.caption = "QDM-System Конфигуратор 1.7b [demo.bin]";
  ctx.unit.connected = true;  // connected with a sound link: the buttons follow
  ctx.unit.linkErrors = 0;
  s.diagnosticsVisible = true;
  ctx.shell.Notify();
  EXPECT_EQ(w.ConnectIndicator->palette().color(QPalette::Window), QColor(0, 255, 0));
  EXPECT_EQ(w.StateText->text(), QString::fromUtf8("Чтение калибровок"));
  EXPECT_EQ(w.VersionText->text(), QString::fromUtf8("Блок 12 от 01/02/03 [v.7]"));
  EXPECT_EQ(w.VersionText->toolTip(), QString::fromUtf8("Блок 12\r\nДата выпуска: 01/02/03"));
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("QDM-System Конфигуратор 1.7b [demo.bin]"));
  EXPECT_FALSE(w.ConnBtn->isEnabled());
  EXPECT_TRUE(w.DiscBtn->isEnabled());
  EXPECT_TRUE(w.PSearchBtn->isEnabled());
  EXPECT_TRUE(makeGraph->isEnabled());
  EXPECT_TRUE(w.PageControl2->isTabVisible(1));

  ctx.shell.SetStateText("Поиск на COM_2");
  EXPECT_EQ(w.StateText->text(), QString::fromUtf8("Поиск на COM_2"));
  ctx.unit.connected = false;
  ctx.shell.Notify();
  EXPECT_FALSE(makeGraph->isEnabled());
}

// SetFileOpen creates a scratch file on disk. The Close button leaves file mode, disables the file
// buttons and deletes that file.
TEST_F(MainWindow, FileModeEnablesSaveCloseReReadAndCloseButtonLeavesIt) {
  TVrlSysForm w(Start());
  SetFileOpen(w.Ctx(), true);
  EXPECT_TRUE(w.SaveBtn->isEnabled());
  EXPECT_TRUE(w.CloseBtn->isEnabled());
  EXPECT_TRUE(w.ReReadBtn->isEnabled());
  const std::string scratch = w.Ctx().file.scratchPath;
  EXPECT_TRUE(std::filesystem::exists(scratch));

  QTest::mouseClick(w.CloseBtn, Qt::LeftButton);
  EXPECT_FALSE(w.Ctx().file.open);
  EXPECT_FALSE(w.SaveBtn->isEnabled());
  EXPECT_FALSE(w.CloseBtn->isEnabled());
  EXPECT_FALSE(w.ReReadBtn->isEnabled());
  EXPECT_FALSE(std::filesystem::exists(scratch)) << "closing the file removes its scratch file";
}

// Even after data was saved into the scratch file, destroying the window leaves file mode and
// deletes the file.
TEST_F(MainWindow, DestroyingTheWindowLeavesFileModeAndRemovesItsScratchFile) {
  std::string scratch;
  {
    TVrlSysForm w(Start());
    SetFileOpen(w.Ctx(), true);
    w.Ctx().file.scratch->WriteInteger("data_sheet", "16", 5);
    ASSERT_TRUE(w.Ctx().file.scratch->Save());
    scratch = w.Ctx().file.scratchPath;
    ASSERT_TRUE(std::filesystem::exists(scratch));
  }
  EXPECT_FALSE(std::filesystem::exists(scratch));
}

// With Cancel, the options, written out, match the ones from before, and the grids keep their font
// and column width. With OK, the same edits reach the options and both grids. The value column
// becomes 140, and column 0 takes the viewport less 140 and 5.
TEST_F(MainWindow, OptionsDialogOkAppliesToTheGridsAndCancelChangesNothing) {
  auto w = Show();
  const Options before = w->Ctx().options;
  const QFont fontBefore = w->MetGrid->font();
  OnModal<TSettingsForm>([](TSettingsForm* d) {
    d->ValColWidth->setValue(140);
    d->ROWHEIGHT->setValue(30);
    d->ComPortNo->setValue(2);
    d->setFont(QFont("DejaVu Serif", 14));
    d->CancelBtn->click();
  });
  QTest::mouseClick(w->SettingsBtn, Qt::LeftButton);
  IniDocument a, b;
  qdm::WriteOptions(before, a);
  qdm::WriteOptions(w->Ctx().options, b);
  EXPECT_EQ(a.ToUtf8(), b.ToUtf8());
  EXPECT_EQ(w->MetGrid->font(), fontBefore);
  EXPECT_EQ(w->MetGrid->columnWidth(1), 90);

  OnModal<TSettingsForm>([](TSettingsForm* d) {
    EXPECT_TRUE(d->ComPortNo->isEnabled());
    d->ValColWidth->setValue(140);
    d->ROWHEIGHT->setValue(30);
    d->ComPortNo->setValue(2);
    d->setFont(QFont("DejaVu Serif", 14));
    d->OkBtn->click();
  });
  QTest::mouseClick(w->SettingsBtn, Qt::LeftButton);
  EXPECT_EQ(w->Ctx().options.VALCOLWIDTH, 140);
  EXPECT_EQ(w->Ctx().options.GRIDROWHEIGHT, 30);
  EXPECT_EQ(w->Ctx().options.COM_PORT, 2);
  for (QTableWidget* g : {w->MetGrid, w->StatGrid}) {
    EXPECT_EQ(g->font().family(), QString("DejaVu Serif"));
    EXPECT_EQ(g->verticalHeader()->defaultSectionSize(), 30);
  }
  EXPECT_EQ(w->MetGrid->columnWidth(1), 140);
  EXPECT_EQ(w->MetGrid->columnWidth(0), w->MetGrid->viewport()->width() - 140 - 5);

  // A settings grid added later gets the same treatment, with its button column.
  auto* page = new QTableWidget(2, 3, w->SettingPageControl);
  w->SettingPageControl->addTab(page, "*Группа");
  w->ApplyGridOptions();
  EXPECT_EQ(page->columnWidth(1), 140);
  EXPECT_EQ(page->columnWidth(2), 21);
  EXPECT_EQ(page->font().family(), QString("DejaVu Serif"));
}

// While connected, the port, wait and overlap fields are disabled, and a port typed in anyway is
// not applied (it stays 0). The timer change is still applied. connected is cleared again before
// the window is destroyed.
TEST_F(MainWindow, WhileConnectedThePortCannotBeChanged) {
  auto w = Show();
  w->Ctx().unit.connected = true;
  OnModal<TSettingsForm>([](TSettingsForm* d) {
    EXPECT_FALSE(d->ComPortNo->isEnabled());
    EXPECT_FALSE(d->WAIT_COM_Answer->isEnabled());
    EXPECT_FALSE(d->OVERLAP->isEnabled());
    d->ComPortNo->setValue(4);
    d->Timer->setValue(300);
    d->OkBtn->click();
  });
  QTest::mouseClick(w->SettingsBtn, Qt::LeftButton);
  EXPECT_EQ(w->Ctx().options.COM_PORT, 0);
  EXPECT_EQ(w->Ctx().options.TIMER, 300);
  w->Ctx().unit.connected = false;
}

TEST_F(MainWindow, ConnectArgumentPressesConnectOnceShown) {
  for (bool connect : {false, true}) {
    SCOPED_TRACE(connect);
    StartUp start = Start(connect);
    // The override names a file that does not exist, so connecting fails on any machine.
    start.portOverride = tmp_.File("no-such-tty");  // fails at once, whatever the machine has
    TVrlSysForm w(start);
    QSignalSpy clicks(w.ConnBtn, &QToolButton::clicked);
    EXPECT_EQ(w.ConnectAtStart(), connect);
    QString message;
    // Only the connecting run shows the box, which reports that no device was found. It is
    // answered here.
    if (connect)
      OnModal<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        box->accept();
      });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    if (connect) {
      ASSERT_TRUE(WaitFor([&] { return !message.isEmpty(); }));
      EXPECT_TRUE(message.startsWith(QString::fromUtf8("Устройство не обнаружено")))
          << message.toStdString();
    }
    // Any queued click is delivered before counting. Connect is clicked exactly once only when the
    // argument was given, and the unit stays disconnected in both runs.
    QApplication::processEvents();
    EXPECT_EQ(clicks.count(), connect ? 1 : 0);
    EXPECT_FALSE(w.Ctx().unit.connected);
  }
}

}  // namespace
}  // namespace qdm::ui
