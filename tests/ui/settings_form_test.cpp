/*
 * Tests TSettingsForm, the options dialog. Fill puts an Options value, a connected flag, a font
 * and a colour into the controls, and TakeBack writes the controls back into an Options the caller
 * passes in. The fixture keeps a default Options and one form. Tests change options_ before Fill
 * when they need other values, and hand TakeBack a copy so untouched fields can be compared with
 * their defaults. Along the way they check the pages, labels and tooltips, the spin box ranges,
 * the port device menus, the locking of port options while connected, and how the graph clearing
 * interval bounds the number of points removed.
 */
#include "ui/settings_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "link/serial_devices.h"
#include "shell/options.h"
#include "ui/widgets/grid_options.h"

namespace qdm::ui {
namespace {

class SettingsForm : public ::testing::Test {
 protected:
  // The font passed here becomes the form's own font, as the first test checks.
  void Fill(bool connected = false) {
    form_.Fill(options_, connected, QFont("DejaVu Sans", 11), QColor(0, 0, 128));
  }
  // Types into a spin box as a user would, replacing what it shows.
  static void Type(QSpinBox* spin, const QString& text) {
    // All text is selected so the keys replace it, and interpretText turns the typed text into the
    // value at once rather than on leaving the field.
    spin->selectAll();
    QTest::keyClicks(spin, text);
    spin->interpretText();
  }
  Options options_;
  TSettingsForm form_;
};

TEST_F(SettingsForm, TabsLabelsAndHints) {
  Fill();
  ASSERT_EQ(form_.Pages->count(), 3);
  EXPECT_EQ(form_.windowTitle(), QString::fromUtf8("Настройки"));
  EXPECT_EQ(form_.Pages->tabText(0), QString::fromUtf8("Соединение"));
  EXPECT_EQ(form_.Pages->tabText(1), QString::fromUtf8("Параметры"));
  EXPECT_EQ(form_.Pages->tabText(2), QString::fromUtf8("Динамические данные"));
  EXPECT_EQ(form_.ComPortNo->toolTip(),
            QString::fromUtf8("Номер COM-порта для соединения\n0 - автоопределение"));
  EXPECT_EQ(form_.LOST_COUNT->toolTip(),
            QString::fromUtf8("Количество неудачных обращений,\nпосле которого обнаруживается\n"
                              "разрыв связи.\nДля отмены поставьте 0."));
  EXPECT_EQ(form_.StateMode->toolTip(),
            QString::fromUtf8("Количество замеров, при выполнении условий \nв которых, режим "
                              "считается стационарным"));
  EXPECT_EQ(form_.SafetyGroup->title(), QString::fromUtf8(" Автоматическая очистка графиков "));
  EXPECT_EQ(form_.GRAPHSAFETY->text(), QString::fromUtf8("Активно"));
  EXPECT_EQ(form_.OVERLAP->text(), QString::fromUtf8("Асинхронный режим порта"));
  EXPECT_EQ(form_.RETRY_ONCE->text(), QString::fromUtf8("Повторять запрос при потере ответа"));
  // The retry box sits directly on the first page, not inside a group.
  EXPECT_EQ(form_.RETRY_ONCE->parentWidget(), form_.Pages->widget(0));
  EXPECT_EQ(form_.ArrayAutoSave->text(), QString::fromUtf8("АвтоЗапись графиков"));
  EXPECT_EQ(form_.FontBtn->text(), QString::fromUtf8("Шрифт"));
  QStringList labels;
  for (QLabel* l : form_.findChildren<QLabel*>()) labels << l->text();
  for (const char* text : {"Номер порта", "Ожидание ответа порта, мСек", "Интервал опроса БУ, мСек",
                           "Обнаружение разрыва, попыток:", "Высота строки", "По прошествии",
                           "Первые", "замеров", "Устоявшийся режим", "Высота индикаторов"})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
  // Every control explains itself.
  for (QSpinBox* s : form_.findChildren<QSpinBox*>())
    EXPECT_FALSE(s->toolTip().isEmpty()) << s->objectName().toStdString();
  for (QCheckBox* c : form_.findChildren<QCheckBox*>())
    EXPECT_FALSE(c->toolTip().isEmpty()) << c->objectName().toStdString();
  EXPECT_EQ(form_.font().family(), QString("DejaVu Sans"));  // the grid font
}

TEST_F(SettingsForm, ControlsShowTheOptionsAndOkTakesThemBack) {
  options_.COM_PORT = 3;
  options_.WAIT_COM_ANSWER = 4000;
  options_.TIMER = 500;
  options_.LOST_COUNT = 5;
  options_.OVERLAP = 0;
  options_.RETRY_ONCE = 0;
  options_.GRAPHSAFETYINTERVAL = 800;
  options_.GRAPHSAFETYDELETE = 100;
  options_.PORT_PATHS[1] = "/dev/ttyACM0";
  Fill();
  EXPECT_EQ(form_.ComPortNo->value(), 3);
  EXPECT_EQ(form_.WAIT_COM_Answer->value(), 4000);
  EXPECT_EQ(form_.Timer->value(), 500);
  EXPECT_EQ(form_.LOST_COUNT->value(), 5);
  EXPECT_FALSE(form_.OVERLAP->isChecked());
  EXPECT_FALSE(form_.RETRY_ONCE->isChecked());
  // The delete box's maximum follows the interval, 800 here.
  EXPECT_EQ(form_.GRAPHSAFETYDELETE->maximum(), 800);
  EXPECT_EQ(form_.PortPath[1]->text(), QString("/dev/ttyACM0"));

  form_.ComPortNo->setValue(1);
  form_.Timer->setValue(1000);
  form_.ValColWidth->setValue(150);
  form_.ROWHEIGHT->setValue(25);
  form_.GaugeHeight->setValue(40);
  form_.StateMode->setValue(12);
  form_.GRAPHSAFETY->setChecked(false);
  form_.ArrayAutoSave->setChecked(false);
  form_.RETRY_ONCE->setChecked(true);
  // Surrounding spaces are trimmed on the way back, as the check on PORT_PATHS[0] shows.
  form_.PortPath[0]->setText(" /dev/pts/4 ");
  form_.PortPath[2]->setText("");  // an emptied path keeps the old one
  // TakeBack writes into a copy, so fields the dialog does not hold keep their values.
  Options out = options_;
  form_.TakeBack(out, false);
  EXPECT_EQ(out.COM_PORT, 1);
  EXPECT_EQ(out.TIMER, 1000);
  EXPECT_EQ(out.VALCOLWIDTH, 150);
  EXPECT_EQ(out.GRIDROWHEIGHT, 25);
  EXPECT_EQ(out.GAUGEHEIGHT, 40);
  EXPECT_EQ(out.STATEMODECOUNT, 12);
  EXPECT_EQ(out.GRAPHSAFETY, 0);
  EXPECT_EQ(out.PARAM_ARRAY_AUTOSAVE, 0);
  EXPECT_EQ(out.RETRY_ONCE, 1);
  EXPECT_EQ(out.PORT_PATHS[0], "/dev/pts/4");
  EXPECT_EQ(out.PORT_PATHS[2], "/dev/ttyS0");
  EXPECT_EQ(out.BAUD_RATE, 19200);  // not in the dialog
}

TEST_F(SettingsForm, ThePortMenusOfferTheDevicesPresentByName) {
  Fill();
  EXPECT_FALSE(form_.PortPick[0]->isEnabled()) << "nothing found yet";
  // Each device gives its path, its device name and a description. The caption is the description
  // with the name in brackets, or the name alone when there is no description.
  form_.OfferDevices({{"/dev/serial/by-id/usb-FTDI_X-if00-port0", "ttyUSB0", "FTDI X"},
                      {"/dev/ttyS0", "ttyS0", ""}});
  QToolButton* pick = form_.PortPick[1];
  ASSERT_TRUE(pick->isEnabled());
  QStringList captions;
  for (QAction* a : pick->menu()->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"FTDI X (ttyUSB0)", "ttyS0"}));

  // Picking from the open menu, as a user does with the keyboard. The menu
  // runs its own event loop: the keys are sent from inside it, once it shows.
  QMenu* menu = pick->menu();
  bool picked = false;
  // The click blocks in the menu's own loop, so this timer polls every 10 ms and sends Down and
  // Return once the menu shows; picked keeps it to one pick.
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (!menu->isVisible() || picked) return;
    picked = true;
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  driver.start(10);
  QTimer::singleShot(3000, menu, &QMenu::close);  // a menu that never shows still ends
  QTest::mouseClick(pick, Qt::LeftButton);
  driver.stop();
  ASSERT_TRUE(picked);
  // The first entry is picked, and its full path, not its device name, goes into the field.
  EXPECT_EQ(form_.PortPath[1]->text(), QString("/dev/serial/by-id/usb-FTDI_X-if00-port0"));
  Options out = options_;
  form_.TakeBack(out, false);
  EXPECT_EQ(out.PORT_PATHS[1], "/dev/serial/by-id/usb-FTDI_X-if00-port0");
  EXPECT_EQ(out.PORT_PATHS[0], "/dev/ttyUSB0") << "only the port picked for";

  // While connected the port paths are locked, the menus too.
  Fill(true);
  // Fill(true) locks the paths, and devices offered afterwards do not unlock the menus.
  form_.OfferDevices({{"/dev/ttyS0", "ttyS0", ""}});
  EXPECT_FALSE(form_.PortPick[0]->isEnabled());
}

TEST_F(SettingsForm, PortOptionsAreLockedWhileConnected) {
  Fill(true);
  // The port controls are disabled while connected; the polling interval and the lost count are
  // not.
  for (QWidget* w :
       std::initializer_list<QWidget*>{form_.ComPortNo, form_.WAIT_COM_Answer, form_.OVERLAP,
                                       form_.RETRY_ONCE, form_.PortPath[0], form_.PortPath[3]})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(form_.Timer->isEnabled());
  EXPECT_TRUE(form_.LOST_COUNT->isEnabled());

  // Even if the controls were changed, a connected take-back leaves the port alone.
  form_.ComPortNo->setValue(9);
  form_.WAIT_COM_Answer->setValue(1000);
  form_.OVERLAP->setChecked(false);
  form_.PortPath[0]->setText("/dev/null");
  form_.Timer->setValue(700);
  Options out = options_;
  form_.TakeBack(out, true);
  // COM_PORT 0, WAIT_COM_ANSWER 2000, OVERLAP 1 and PORT_PATHS[0] "/dev/ttyUSB0" are the defaults,
  // kept even though the controls changed. The timer is not a port option and takes 700.
  EXPECT_EQ(out.COM_PORT, 0);
  EXPECT_EQ(out.WAIT_COM_ANSWER, 2000);
  EXPECT_EQ(out.OVERLAP, 1);
  EXPECT_EQ(out.PORT_PATHS[0], "/dev/ttyUSB0");
  EXPECT_EQ(out.TIMER, 700);
}

TEST_F(SettingsForm, SpinBoxesClampTypedValuesIntoTheirRanges) {
  Fill();
  struct Case {
    QSpinBox* spin;
    int lo, hi, step;
  };
  // Each case is a spin box with its minimum, maximum and step.
  const Case cases[] = {
      {form_.ComPortNo, 0, 100, 1},
      {form_.WAIT_COM_Answer, 0, 20000, 1000},
      {form_.Timer, 100, 10000, 100},
      {form_.LOST_COUNT, 1, 10, 1},
      {form_.ValColWidth, 1, 65535, 1},
      {form_.ROWHEIGHT, 1, 65535, 1},
      {form_.GRAPHSAFETYINTERVAL, 0, 65535, 1},
      {form_.StateMode, 1, 1000, 1},
      {form_.GaugeHeight, 17, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spin->objectName().toStdString());
    EXPECT_EQ(c.spin->minimum(), c.lo);
    EXPECT_EQ(c.spin->maximum(), c.hi);
    EXPECT_EQ(c.spin->singleStep(), c.step);
    // Typing ten times the maximum plus 7, such as 1007 for the port number, must not leave a
    // value above 100; setValue one past either end is clamped to that end.
    Type(c.spin, QString::number(c.hi * 10 + 7));
    EXPECT_LE(c.spin->value(), c.hi);
    c.spin->setValue(c.lo - 1);
    EXPECT_EQ(c.spin->value(), c.lo);
    c.spin->setValue(c.hi + 1);
    EXPECT_EQ(c.spin->value(), c.hi);
  }
}

TEST_F(SettingsForm, ActiveBoxEnablesTheClearingGroup) {
  options_.GRAPHSAFETY = 0;
  Fill();
  form_.show();
  // With clearing off, the group's spin boxes and labels are disabled, while the Active box itself
  // stays usable so they can be turned on.
  EXPECT_FALSE(form_.GRAPHSAFETYINTERVAL->isEnabled());
  EXPECT_FALSE(form_.GRAPHSAFETYDELETE->isEnabled());
  EXPECT_TRUE(form_.GRAPHSAFETY->isEnabled());
  for (QLabel* l : form_.SafetyGroup->findChildren<QLabel*>()) EXPECT_FALSE(l->isEnabled());
  EXPECT_TRUE(form_.StateMode->isEnabled());  // outside the group

  // A click checks the box and enables the group's controls; a second click disables them again.
  QTest::mouseClick(form_.GRAPHSAFETY, Qt::LeftButton);
  EXPECT_TRUE(form_.GRAPHSAFETY->isChecked());
  EXPECT_TRUE(form_.GRAPHSAFETYINTERVAL->isEnabled());
  EXPECT_TRUE(form_.GRAPHSAFETYDELETE->isEnabled());
  for (QLabel* l : form_.SafetyGroup->findChildren<QLabel*>()) EXPECT_TRUE(l->isEnabled());

  QTest::mouseClick(form_.GRAPHSAFETY, Qt::LeftButton);
  EXPECT_FALSE(form_.GRAPHSAFETYDELETE->isEnabled());
}

TEST_F(SettingsForm, LeavingTheIntervalLimitsThePointsRemoved) {
  Fill();  // interval 500, delete 250
  form_.show();
  // The form is shown on the third page and made active, because focus moves, which trigger the
  // cap, only produce focus events in an active window.
  form_.Pages->setCurrentIndex(2);
  form_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  form_.GRAPHSAFETYINTERVAL->setFocus();
  Type(form_.GRAPHSAFETYINTERVAL, "120");
  EXPECT_EQ(form_.GRAPHSAFETYDELETE->value(), 250);  // nothing happens until the field is left
  // Leaving the interval at 120 lowers both the delete maximum and the delete value from 250 to
  // 120.
  form_.StateMode->setFocus();
  ASSERT_FALSE(form_.GRAPHSAFETYINTERVAL->hasFocus());
  EXPECT_EQ(form_.GRAPHSAFETYDELETE->maximum(), 120);
  EXPECT_EQ(form_.GRAPHSAFETYDELETE->value(), 120);

  // Raising the interval again lets more be removed, but changes nothing by itself.
  form_.GRAPHSAFETYINTERVAL->setFocus();
  // At 900 only the maximum rises. The value stays 120, and 5000 set by code is clamped to 900.
  Type(form_.GRAPHSAFETYINTERVAL, "900");
  form_.StateMode->setFocus();
  EXPECT_EQ(form_.GRAPHSAFETYDELETE->maximum(), 900);
  EXPECT_EQ(form_.GRAPHSAFETYDELETE->value(), 120);
  form_.GRAPHSAFETYDELETE->setValue(5000);
  EXPECT_EQ(form_.GRAPHSAFETYDELETE->value(), 900);
}

TEST_F(SettingsForm, OkWithoutLeavingTheIntervalStillKeepsDeleteWithinIt) {
  Fill();
  // setValue causes no focus change, yet TakeBack still brings delete from 250 down to the
  // interval of 100.
  form_.GRAPHSAFETYINTERVAL->setValue(100);  // no focus change
  Options out = options_;
  form_.TakeBack(out, false);
  EXPECT_EQ(out.GRAPHSAFETYINTERVAL, 100);
  EXPECT_EQ(out.GRAPHSAFETYDELETE, 100);
}

}  // namespace
}  // namespace qdm::ui
