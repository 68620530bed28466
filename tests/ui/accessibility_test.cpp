// What a screen reader or a GUI automation tool finds, read through Qt's
// accessibility interface only: every interactive control of the connected
// main window, the options dialog and the value pick dialog carries its
// caption or its hint as accessible name; the settings and meters grids
// expose their cells as a table whose rows are headed by their captions, and
// tell a listening client of changed cells (and nobody else).
#include "demo_window_start.h"
#include "ui/widgets/accessibility.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demo_unit.h"
#include "fake_shell.h"
#include "shell/options.h"
#include "ui/editing/settings_grid.h"
#include "ui/main_window.h"
#include "ui/monitor/meter_grid.h"
#include "ui/monitor/poll_timer.h"
#include "ui/settings_form.h"
#include "ui/value_pick_dialog.h"
#include "ui/widgets/grid_accessible.h"
#include "ui_test_support.h"

namespace qdm::ui {
namespace {

using test::WaitFor;

// Roles a user operates; the walk checks each of them.
bool IsInteractive(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
      return true;
    default:
      return false;
  }
}

// Roles whose children are items (cells, lines), checked apart from the walk.
bool HoldsItems(QAccessible::Role role) {
  return role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree;
}

void Walk(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& found) {
  if (iface == nullptr || !iface->isValid()) return;
  if (IsInteractive(iface->role())) found.push_back(iface);
  if (HoldsItems(iface->role())) return;
  for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), found);
}

// Every caption and hint the window shows: the texts an accessible name may
// be taken from.
QSet<QString> CaptionsAndHints(QWidget& window) {
  QSet<QString> texts{window.windowTitle()};
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.append(&window);
  for (QWidget* w : widgets) {
    texts.insert(w->toolTip());
    if (auto* label = qobject_cast<QLabel*>(w))
      texts.insert(WithoutMnemonics(label->text()).trimmed());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      texts.insert(WithoutMnemonics(button->text()));
    if (auto* group = qobject_cast<QGroupBox*>(w)) texts.insert(WithoutMnemonics(group->title()));
    if (auto* edit = qobject_cast<QLineEdit*>(w)) texts.insert(edit->placeholderText());
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) texts.insert(WithoutMnemonics(tabs->tabText(i)));
  }
  texts.remove(QString());
  return texts;
}

// What the name of a control must be: a captioned button's caption, an
// icon-only button's hint; any other control one of the window's captions or
// hints (checked by the name of the control in the tests below).
struct NamingRule {
  const char* what;
  std::function<bool(const QWidget&)> applies;
  std::function<QString(const QWidget&)> expected;
};

const std::vector<NamingRule>& NamingRules() {
  static const std::vector<NamingRule> rules = {
      {"scroll arrow Qt names itself",
       [](const QWidget& w) { return qobject_cast<const QTabBar*>(w.parentWidget()) != nullptr; },
       [](const QWidget& w) { return w.accessibleName(); }},
      {"captioned button",
       [](const QWidget& w) {
         auto* b = qobject_cast<const QAbstractButton*>(&w);
         return b && !b->text().isEmpty();
       },
       [](const QWidget& w) {
         return WithoutMnemonics(static_cast<const QAbstractButton&>(w).text());
       }},
      {"icon-only button",
       [](const QWidget& w) {
         auto* b = qobject_cast<const QAbstractButton*>(&w);
         return b && b->text().isEmpty();
       },
       [](const QWidget& w) { return w.toolTip(); }},
  };
  return rules;
}

// The window menu's arrow button has neither caption nor hint nor a titled
// menu: the window code names it, and the walk checks that name by itself.
const QSet<QString> kNamedByTheWindowCodeOnly = {"WindowBtn"};

// Every interactive control under `window` whose name is empty, not one of
// the window's captions and hints, or not what its rule wants; one line each.
std::string UnnamedControls(QWidget& window) {
  std::vector<QAccessibleInterface*> controls;
  Walk(QAccessible::queryAccessibleInterface(&window), controls);
  const QSet<QString> texts = CaptionsAndHints(window);
  std::string report;
  for (QAccessibleInterface* control : controls) {
    const QString name = control->text(QAccessible::Name);
    auto* widget = qobject_cast<QWidget*>(control->object());
    if (widget && kNamedByTheWindowCodeOnly.contains(widget->objectName())) continue;
    QString wanted;
    std::string rule = "a caption or hint of the window";
    if (widget != nullptr) {
      for (const NamingRule& r : NamingRules()) {
        if (!r.applies(*widget)) continue;
        wanted = r.expected(*widget);
        rule = r.what;
        break;
      }
    }
    const bool ok = !name.isEmpty() && (wanted.isEmpty() ? texts.contains(name) : name == wanted);
    if (ok) continue;
    const QString who =
        widget ? widget->objectName() + " (" + widget->metaObject()->className() + ")"
               : QString("item of ") + (control->parent() && control->parent()->object()
                                            ? control->parent()->object()->objectName()
                                            : QString("?"));
    report += who.toStdString() + " role " + std::to_string(control->role()) + ": name \"" +
              name.toStdString() + "\", wanted " +
              (wanted.isEmpty() ? rule : "\"" + wanted.toStdString() + "\" (" + rule + ")") + "\n";
  }
  return report;
}

QString NameOf(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface ? iface->text(QAccessible::Name) : QString();
}

struct NamedControl {
  const char* objectName;
  const char* name;
};

// Each listed control, found by object name, has the listed name.
void ExpectNames(QWidget& window, const std::vector<NamedControl>& cases) {
  for (const NamedControl& c : cases) {
    SCOPED_TRACE(c.objectName);
    auto* widget = window.findChild<QWidget*>(c.objectName);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(NameOf(widget).toStdString(), c.name);
  }
}

// Each page of `tabs` is named after its tab.
void ExpectTabPagesNamed(QTabWidget& tabs) {
  for (int i = 0; i < tabs.count(); ++i) {
    SCOPED_TRACE(tabs.tabText(i).toStdString());
    EXPECT_EQ(NameOf(tabs.widget(i)), WithoutMnemonics(tabs.tabText(i)));
  }
}

TEST(AccessibleNames, MnemonicMarkersAreDroppedAndDoubledAmpersandsKept) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"&Индикаторы", "Индикаторы"},
      {"Цвет &шрифта", "Цвет шрифта"},
      {"A && B", "A & B"},
      {"Конец&", "Конец"},
      {"", ""},
      {"OK", "OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WithoutMnemonics(QString::fromUtf8(c.text)).toStdString(), c.name);
  }
}

TEST(AccessibleNames, ANameTheCodeGaveIsKeptAndAHintChangeRenamesAnIconButton) {
  QWidget window;
  auto* icon = new QToolButton(&window);
  icon->setToolTip("Подключиться к БУ");
  auto* named = new QToolButton(&window);
  named->setToolTip("Подсказка");
  named->setAccessibleName("Своё имя");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(NameOf(icon), "Подключиться к БУ");
  EXPECT_EQ(NameOf(named), "Своё имя");
  icon->setToolTip("Отключиться от БУ");
  named->setToolTip("Другая подсказка");
  EXPECT_EQ(NameOf(icon), "Отключиться от БУ");
  EXPECT_EQ(NameOf(named), "Своё имя");
}

TEST(AccessibleNames, TheWalkListsEveryControlWithoutCaptionOrHint) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  const struct {
    const char* objectName;
    bool hinted;
  } cases[] = {{"Bare1", false}, {"Hinted", true}, {"Bare2", false}};
  for (const auto& c : cases) {
    auto* button = new QToolButton(&window);
    button->setObjectName(c.objectName);
    if (c.hinted) button->setToolTip("Подсказка");
    layout->addWidget(button);
  }
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const std::string report = UnnamedControls(window);
  EXPECT_NE(report.find("Bare1 (QToolButton)"), std::string::npos) << report;
  EXPECT_NE(report.find("Bare2 (QToolButton)"), std::string::npos) << report;
  EXPECT_EQ(report.find("Hinted"), std::string::npos) << report;
}

TEST(AccessibleNames, OptionsDialogControlsCarryTheirCaptions) {
  TSettingsForm form;
  form.Fill(Options{}, false, form.font(), Qt::black);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(UnnamedControls(form), "");
  ExpectNames(form, {
                        {"ComPortNo", "Номер порта"},
                        {"LOST_COUNT", "Обнаружение разрыва, попыток:"},
                        {"PORT1", "Порт 1"},
                        {"OVERLAP", "Асинхронный режим порта"},
                        {"FontColorBtn", "Цвет шрифта"},
                        {"GRAPHSAFETYINTERVAL", "По прошествии"},
                        {"GRAPHSAFETYDELETE", "Первые"},
                        {"StateMode", "Устоявшийся режим"},
                        {"GaugeHeight", "Высота индикаторов"},
                        {"OkBtn", "OK"},
                        {"CancelBtn", "Отмена"},
                    });
  ExpectTabPagesNamed(*form.Pages);
  // A spin box's own edit speaks for the spin box, named after its label.
  auto* edit = form.findChild<QWidget*>("ComPortNo")->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(NameOf(edit), "Номер порта");
}

TEST(AccessibleNames, ValuePickDialogControlsCarryTheirCaptions) {
  TValDialog dialog(nullptr, "Режим", {"ВЫКЛ", "ВКЛ"}, true);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(UnnamedControls(dialog), "");
  ExpectNames(dialog, {{"OkBtn", "OK"}, {"CancelBtn", "Отмена"}, {"LabelsBox", "Режим"}});
}

// The main window on the simulated demo unit, connected.
class ConnectedWindowNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(unit.sim->Running()) << unit.sim->Error();
    Options o;
    o.WAIT_COM_ANSWER = 300;
    o.TIMER = 50;
    StartUp s = test::DemoWindowStart(unit, o);
    window = std::make_unique<TVrlSysForm>(s);
    window->Ctx().shell.prompt = &prompt;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->ConnBtn->click();
    ASSERT_TRUE(window->Ctx().unit.connected);
    // The pages built on connecting are named once the event loop comes round.
    QApplication::processEvents();
  }
  void TearDown() override {
    QAccessible::installUpdateHandler(previousHandler);
    QAccessible::setActive(false);
    window.reset();
  }

  // The first settings grid of the settings pages.
  TSettingGrid* FirstSettingGrid() {
    return window->SettingPageControl->widget(0)->findChild<TSettingGrid*>();
  }

  qdm::test::DemoUnit unit;
  qdm::test::ScriptedPrompt prompt;
  std::unique_ptr<TVrlSysForm> window;
  QAccessible::UpdateHandler previousHandler = nullptr;
};

TEST_F(ConnectedWindowNames, EveryControlCarriesItsCaptionOrHint) {
  EXPECT_EQ(UnnamedControls(*window), "");
  ExpectNames(*window, {
                           {"ConnBtn", "Подключиться к БУ"},
                           {"SaveBtn", "Сохранить настройки в файле"},
                           {"GraphsStopBtn", "Остановить графики"},
                           {"HelpBtn", "Помошь"},
                           {"WindowBtn", "Список окон"},
                       });
  for (QTabWidget* tabs : {window->PageControl1, window->PageControl2, window->SettingPageControl,
                           window->DiagPageControl})
    ExpectTabPagesNamed(*tabs);
}

// Every cell of `grid` read through the table interface shows the grid's
// text, each row headed by its caption and each column by its heading.
void ExpectCellsReadAsShown(TStringGrid& grid) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&grid);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Table);
  QAccessibleTableInterface* table = iface->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), grid.DataRows());
  ASSERT_EQ(table->columnCount(), grid.columnCount());
  for (int row = 1; row <= grid.DataRows(); ++row) {
    EXPECT_EQ(table->rowDescription(row - 1), grid.Text(0, row));
    for (int col = 0; col < grid.columnCount(); ++col) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
      QAccessibleInterface* cell = table->cellAt(row - 1, col);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->text(QAccessible::Name), grid.Text(col, row));
      QAccessibleTableCellInterface* place = cell->tableCellInterface();
      ASSERT_NE(place, nullptr);
      EXPECT_EQ(place->rowIndex(), row - 1);
      EXPECT_EQ(place->columnIndex(), col);
      // The cell is its table's child at the index the item view reports focus with.
      EXPECT_EQ(iface->child(iface->indexOfChild(cell)), cell);
      const QList<QAccessibleInterface*> rowHeader = place->rowHeaderCells();
      ASSERT_EQ(rowHeader.size(), 1);
      EXPECT_EQ(rowHeader.front()->text(QAccessible::Name), grid.Text(0, row));
      const QList<QAccessibleInterface*> heading = place->columnHeaderCells();
      ASSERT_EQ(heading.size(), 1);
      EXPECT_EQ(heading.front()->text(QAccessible::Name),
                grid.model()->headerData(col, Qt::Horizontal).toString());
    }
  }
}

TEST_F(ConnectedWindowNames, SettingsGridReadsAsATableOfCaptionsAndValues) {
  TSettingGrid* grid = FirstSettingGrid();
  ASSERT_NE(grid, nullptr);
  ASSERT_GT(grid->DataRows(), 1);
  ExpectCellsReadAsShown(*grid);
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
  EXPECT_EQ(table->columnDescription(0), kCaptionHeading);
  EXPECT_EQ(table->columnDescription(1), kValueColumnHeading);

  // The cell editor is named after the row it edits.
  int row = 1;
  while (row < grid->DataRows() && grid->RowKind(row) != '1') ++row;
  ASSERT_EQ(grid->RowKind(row), '1');
  grid->setFocus();
  ASSERT_TRUE(grid->SelectValueRow(row));
  grid->edit(grid->model()->index(row - 1, 1));
  ASSERT_TRUE(WaitFor([&] { return grid->CellEditor() != nullptr; }));
  QApplication::processEvents();
  EXPECT_EQ(NameOf(grid->CellEditor()), grid->Text(0, row));
  QTest::keyClick(grid->CellEditor(), Qt::Key_Escape);
}

// The cell events a listening client receives.
std::vector<QString>* gHeard = nullptr;
void Listen(QAccessibleEvent* event) {
  if (gHeard == nullptr || event->type() != QAccessible::NameChanged) return;
  QAccessibleInterface* iface = event->accessibleInterface();
  if (iface != nullptr && iface->tableCellInterface() != nullptr)
    gHeard->push_back(iface->text(QAccessible::Name));
}

QStringList Names(const QList<QAccessibleInterface*>& interfaces) {
  QStringList names;
  for (QAccessibleInterface* iface : interfaces) names.append(iface->text(QAccessible::Name));
  return names;
}

TEST_F(ConnectedWindowNames, MetersGridReadsItsValuesAndSpeaksOnlyToAListeningClient) {
  TMeterGrid& meters = window->MeterGrid();
  ASSERT_TRUE(WaitFor([&] { return !meters.Text(1, 1).isEmpty(); }));
  window->IndTimer().SetEnabled(false);
  EXPECT_TRUE(CellInterfacesAskedFor(meters, 1, 1).isEmpty());  // nobody asked yet
  ExpectCellsReadAsShown(meters);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&meters)->tableInterface()->rowDescription(0),
            "Обороты двигателя");

  std::vector<QString> heard;
  gHeard = &heard;
  previousHandler = QAccessible::installUpdateHandler(Listen);
  // No client listens on the offscreen platform: polling the engine speed (a
  // sine wave on the unit) changes the grid without a word to anyone.
  ASSERT_FALSE(QAccessible::isActive());
  const QString first = meters.Text(1, 1);
  window->IndTimer().SetEnabled(true);
  const bool changed = WaitFor([&] { return meters.Text(1, 1) != first; });
  window->IndTimer().SetEnabled(false);
  gHeard = nullptr;
  EXPECT_TRUE(changed);
  EXPECT_TRUE(heard.empty());
  // What a listening client would be told of: the cells it asked for, with
  // their new texts; a caption speaks for its row's header too.
  meters.SetCellText(1, "1234");
  EXPECT_EQ(Names(CellInterfacesAskedFor(meters, 1, 1)), QStringList{"1234"});
  meters.SetText(0, 1, "Обороты");
  EXPECT_EQ(Names(CellInterfacesAskedFor(meters, 0, 1)), (QStringList{"Обороты", "Обороты"}));
}

}  // namespace
}  // namespace qdm::ui
