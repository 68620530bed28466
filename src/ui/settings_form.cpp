/*
 * Builds the three-tab options dialog and moves values between an Options struct and its controls.
 * Fill must run before the dialog is shown. It loads the values, sets the dialog's own font and
 * text colour to stand for the grid's, locks the port options while connected, and records
 * connected_ for OfferDevices. OfferDevices fills each port's pick menu; a pick button is enabled
 * only when disconnected and its menu has entries. TakeBack writes the controls back, skipping the
 * port options while connected. The graph-clearing delete count is kept no larger than the
 * interval by Fill, the interval's focus-out filter and TakeBack.
 */
#include "ui/settings_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "link/serial_devices.h"
#include "shell/options.h"

namespace qdm::ui {
namespace {

// The Russian captions in this source are UTF-8, and fromUtf8 decodes them as such.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Common spin box setup: range lo to hi, arrow step, tooltip, and a minimum width of 90 pixels so
// small ranges don't shrink the box.
QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi, const char* hint, int step = 1) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(lo, hi);
  s->setSingleStep(step);
  s->setToolTip(U(hint));
  s->setMinimumWidth(90);
  return s;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text, const char* hint) {
  auto* c = new QCheckBox(U(text), parent);
  c->setObjectName(name);
  c->setToolTip(U(hint));
  return c;
}

}  // namespace

// The Build functions assign the public control pointers, so all of them are set once the
// constructor returns.
TSettingsForm::TSettingsForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SettingsForm");
  setWindowTitle(U("Настройки"));
  // Drops the title-bar help button.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Pages = new QTabWidget(this);
  Pages->setObjectName("Pages");
  Pages->setUsesScrollButtons(false);  // every tab caption in full
  Pages->addTab(BuildConnectionTab(), U("Соединение"));
  Pages->addTab(BuildParametersTab(), U("Параметры"));
  Pages->addTab(BuildDynamicTab(), U("Динамические данные"));

  auto* box = new QDialogButtonBox(this);
  // OK is the default button, so Enter in any field accepts the dialog.
  OkBtn = box->addButton("OK", QDialogButtonBox::AcceptRole);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setDefault(true);
  CancelBtn = box->addButton(U("Отмена"), QDialogButtonBox::RejectRole);
  CancelBtn->setObjectName("CancelBtn");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);
  layout->addWidget(box);
}

QWidget* TSettingsForm::BuildConnectionTab() {
  auto* page = new QWidget;
  ComPortNo =
      Spin(page, "ComPortNo", 0, 100, "Номер COM-порта для соединения\n0 - автоопределение");
  // An arrow press moves the wait by 1000 ms.
  WAIT_COM_Answer =
      Spin(page, "WAIT_COM_Answer", 0, 20000, "Время ожидания ответа БУ на запрос, мСек", 1000);
  Timer =
      Spin(page, "Timer", 100, 10000, "Интервал между опросами\nдинамических данных БУ, мСек", 100);
  LOST_COUNT = Spin(page, "LOST_COUNT", 1, 10,
                    "Количество неудачных обращений,\nпосле которого обнаруживается\nразрыв "
                    "связи.\nДля отмены поставьте 0.");
  OVERLAP = Check(page, "OVERLAP", "Асинхронный режим порта",
                  "Асинхронный (перекрывающийся) режим\nработы COM-порта");
  RETRY_ONCE = Check(page, "RETRY_ONCE", "Повторять запрос при потере ответа",
                     "Запрос, на который не пришёл верный ответ,\nпосылается ещё раз "
                     "(кроме поиска\nи опознания блока)");

  auto* form = new QFormLayout;
  form->addRow(U("Номер порта"), ComPortNo);
  form->addRow(U("Ожидание ответа порта, мСек"), WAIT_COM_Answer);
  form->addRow(U("Интервал опроса БУ, мСек"), Timer);
  form->addRow(U("Обнаружение разрыва, попыток:"), LOST_COUNT);
  form->addRow(OVERLAP);
  form->addRow(RETRY_ONCE);

  // Port numbers stand for device files on this system; a USB adapter is
  // usually /dev/ttyUSB0.
  auto* devices = new QGroupBox(U(" Устройства портов "), page);
  auto* devForm = new QFormLayout(devices);
  // Four ports, named PORT1 to PORT4 and labelled from one, while the array index i starts at
  // zero.
  for (size_t i = 0; i < PortPath.size(); ++i) {
    auto* edit = new QLineEdit(devices);
    edit->setObjectName(QString("PORT%1").arg(i + 1));
    edit->setToolTip(U("Файл устройства COM-порта с этим номером"));
    PortPath[i] = edit;
    // The serial devices found on this computer, by their adapters' names:
    // picking one writes its path into the field.
    auto* pick = new QToolButton(devices);
    pick->setObjectName(QString("PORT%1_PICK").arg(i + 1));
    pick->setText(U("…"));
    pick->setToolTip(U("Выбрать из найденных последовательных портов"));
    // A click opens the device menu at once, without a separate arrow.
    pick->setPopupMode(QToolButton::InstantPopup);
    // The menu belongs to the button; OfferDevices clears and refills it.
    pick->setMenu(new QMenu(pick));
    pick->setEnabled(false);  // until OfferDevices finds some
    PortPick[i] = pick;
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(pick);
    auto* label = new QLabel(U("Порт %1").arg(i + 1), devices);
    // The buddy lets the label's shortcut move focus into the path field.
    label->setBuddy(edit);
    devForm->addRow(label, row);
  }

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(devices);
  layout->addStretch(1);
  return page;
}

QWidget* TSettingsForm::BuildParametersTab() {
  auto* page = new QWidget;
  ValColWidth = Spin(page, "ValColWidth", 1, 65535,
                     "Ширина колонки значений\nв таблицах параметров и индикаторов");
  ROWHEIGHT = Spin(page, "ROWHEIGHT", 1, 65535, "Высота строки таблиц");
  FontBtn = new QPushButton(U("Шрифт"), page);
  FontBtn->setObjectName("FontBtn");
  FontBtn->setToolTip(U("Шрифт таблиц"));
  FontColorBtn = new QPushButton(U("Цвет шрифта"), page);
  FontColorBtn->setObjectName("FontColorBtn");
  FontColorBtn->setToolTip(U("Цвет шрифта таблиц"));
  ArrayAutoSave = Check(page, "ArrayAutoSave", "АвтоЗапись графиков",
                        "Автоматическая запись изменённых графиков");

  auto* form = new QFormLayout;
  form->addRow(U("Ширина колонки значений"), ValColWidth);
  form->addRow(U("Высота строки"), ROWHEIGHT);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(FontBtn);
  fontRow->addWidget(FontColorBtn);
  fontRow->addStretch(1);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addLayout(fontRow);
  layout->addWidget(ArrayAutoSave);
  layout->addStretch(1);
  // These buttons don't touch Options. They change the dialog's own font and fontColor_, which the
  // caller reads back through DialogFont and FontColor.
  connect(FontBtn, &QPushButton::clicked, this, &TSettingsForm::ChooseFont);
  connect(FontColorBtn, &QPushButton::clicked, this, &TSettingsForm::ChooseFontColor);
  return page;
}

QWidget* TSettingsForm::BuildDynamicTab() {
  auto* page = new QWidget;
  SafetyGroup = new QGroupBox(U(" Автоматическая очистка графиков "), page);
  SafetyGroup->setObjectName("SafetyGroup");
  // The group's controls are created as its children, which UpdateSafetyGroup relies on to enable
  // them together.
  GRAPHSAFETY = Check(SafetyGroup, "GRAPHSAFETY", "Активно",
                      "Удалять старые точки графиков,\nчтобы графики не занимали всю память");
  GRAPHSAFETYINTERVAL = Spin(SafetyGroup, "GRAPHSAFETYINTERVAL", 0, 65535,
                             "Очистка выполняется, когда на графике\nнакопится больше точек");
  GRAPHSAFETYDELETE =
      Spin(SafetyGroup, "GRAPHSAFETYDELETE", 0, 500, "Сколько первых точек удаляется\nпри очистке");
  auto* grid = new QGridLayout(SafetyGroup);
  grid->addWidget(GRAPHSAFETY, 0, 0, 1, 3);
  grid->addWidget(new QLabel(U("По прошествии"), SafetyGroup), 1, 0);
  grid->addWidget(GRAPHSAFETYINTERVAL, 1, 1);
  grid->addWidget(new QLabel(U("замеров"), SafetyGroup), 1, 2);
  grid->addWidget(new QLabel(U("Первые"), SafetyGroup), 2, 0);
  grid->addWidget(GRAPHSAFETYDELETE, 2, 1);
  grid->addWidget(new QLabel(U("замеров"), SafetyGroup), 2, 2);

  StateMode = Spin(page, "StateMode", 1, 1000,
                   "Количество замеров, при выполнении условий \nв которых, режим считается "
                   "стационарным");
  GaugeHeight = Spin(page, "GaugeHeight", 17, 100, "Высота графических индикаторов, точек");
  auto* rest = new QGridLayout;
  rest->addWidget(new QLabel(U("Устоявшийся режим"), page), 0, 0);
  rest->addWidget(StateMode, 0, 1);
  rest->addWidget(new QLabel(U("замеров"), page), 0, 2);
  rest->addWidget(new QLabel(U("Высота индикаторов"), page), 1, 0);
  rest->addWidget(GaugeHeight, 1, 1);
  // The stretch in an empty fourth column keeps the three used columns at natural width on the
  // left.
  rest->setColumnStretch(3, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(SafetyGroup);
  layout->addLayout(rest);
  layout->addStretch(1);

  connect(GRAPHSAFETY, &QCheckBox::toggled, this, &TSettingsForm::UpdateSafetyGroup);
  // The filter sees the interval box lose focus so the delete maximum can follow it.
  GRAPHSAFETYINTERVAL->installEventFilter(this);
  return page;
}

void TSettingsForm::Fill(const Options& o, bool connected, const QFont& gridFont,
                         const QColor& gridTextColor) {
  // The dialog shows in the grid font, so DialogFont returns that font unchanged unless the user
  // picks another.
  setFont(gridFont);
  fontColor_ = gridTextColor;
  ComPortNo->setValue(o.COM_PORT);
  WAIT_COM_Answer->setValue(o.WAIT_COM_ANSWER);
  Timer->setValue(o.TIMER);
  LOST_COUNT->setValue(o.LOST_COUNT);
  // Options store flags as integers; any non-zero value checks the box.
  OVERLAP->setChecked(o.OVERLAP != 0);
  RETRY_ONCE->setChecked(o.RETRY_ONCE != 0);
  for (size_t i = 0; i < PortPath.size(); ++i)
    PortPath[i]->setText(QString::fromStdString(o.PORT_PATHS[i]));
  ValColWidth->setValue(o.VALCOLWIDTH);
  ROWHEIGHT->setValue(o.GRIDROWHEIGHT);
  ArrayAutoSave->setChecked(o.PARAM_ARRAY_AUTOSAVE != 0);
  GRAPHSAFETY->setChecked(o.GRAPHSAFETY != 0);
  GRAPHSAFETYINTERVAL->setValue(o.GRAPHSAFETYINTERVAL);
  // The maximum is set before the value, so the value is clamped; for example, interval 100 and
  // stored delete 150 gives delete 100.
  GRAPHSAFETYDELETE->setMaximum(GRAPHSAFETYINTERVAL->value());
  GRAPHSAFETYDELETE->setValue(o.GRAPHSAFETYDELETE);
  StateMode->setValue(o.STATEMODECOUNT);
  GaugeHeight->setValue(o.GAUGEHEIGHT);

  // The open port keeps the settings it was opened with.
  for (QWidget* w : {static_cast<QWidget*>(OVERLAP), static_cast<QWidget*>(WAIT_COM_Answer),
                     static_cast<QWidget*>(ComPortNo), static_cast<QWidget*>(RETRY_ONCE)})
    w->setEnabled(!connected);
  for (QLineEdit* e : PortPath) e->setEnabled(!connected);
  // Stored for OfferDevices, which may run after Fill and must respect the lock.
  connected_ = connected;
  // Before the first OfferDevices the menus are empty, so every pick button stays disabled.
  for (QToolButton* b : PortPick) b->setEnabled(!connected && !b->menu()->isEmpty());
  // Called directly because toggled does not fire when setChecked leaves the box unchanged.
  UpdateSafetyGroup();
}

// Each port's menu is rebuilt from the same device list. Its items show the device caption, with
// the path as tooltip.
void TSettingsForm::OfferDevices(const std::vector<SerialDevice>& devices) {
  for (size_t i = 0; i < PortPick.size(); ++i) {
    QMenu* menu = PortPick[i]->menu();
    menu->clear();
    QLineEdit* edit = PortPath[i];
    for (const SerialDevice& d : devices) {
      const QString path = QString::fromStdString(d.path);
      QAction* item = menu->addAction(QString::fromStdString(d.Caption()));
      item->setToolTip(path);
      // The lambda holds its own copy of the field pointer and path, so picking writes only into
      // that port's field. Using the field as context drops the connection if the field is
      // destroyed.
      connect(item, &QAction::triggered, edit, [edit, path] { edit->setText(path); });
    }
    // Disabled while connected or when no devices were found.
    PortPick[i]->setEnabled(!connected_ && !devices.empty());
  }
}

void TSettingsForm::TakeBack(Options& o, bool connected) const {
  // While connected the port settings are left untouched, matching the controls Fill disabled.
  if (!connected) {
    o.COM_PORT = ComPortNo->value();
    o.WAIT_COM_ANSWER = WAIT_COM_Answer->value();
    o.OVERLAP = OVERLAP->isChecked() ? 1 : 0;
    o.RETRY_ONCE = RETRY_ONCE->isChecked() ? 1 : 0;
    for (size_t i = 0; i < PortPath.size(); ++i) {
      // A blank or all-space path keeps the stored one; for example, "  " leaves PORT_PATHS[i] as
      // it was.
      const QString path = PortPath[i]->text().trimmed();
      if (!path.isEmpty()) o.PORT_PATHS[i] = path.toStdString();
    }
  }
  o.TIMER = Timer->value();
  o.LOST_COUNT = LOST_COUNT->value();
  o.VALCOLWIDTH = ValColWidth->value();
  o.GRIDROWHEIGHT = ROWHEIGHT->value();
  o.GRAPHSAFETY = GRAPHSAFETY->isChecked() ? 1 : 0;
  o.GRAPHSAFETYINTERVAL = GRAPHSAFETYINTERVAL->value();
  // OK pressed with Enter leaves the interval field without losing focus:
  // still never remove more points than the interval holds.
  o.GRAPHSAFETYDELETE = std::min(GRAPHSAFETYDELETE->value(), GRAPHSAFETYINTERVAL->value());
  o.PARAM_ARRAY_AUTOSAVE = ArrayAutoSave->isChecked() ? 1 : 0;
  o.STATEMODECOUNT = StateMode->value();
  o.GAUGEHEIGHT = GaugeHeight->value();
}

void TSettingsForm::showEvent(QShowEvent* event) {
  // Re-syncs the group's enabled state each time the dialog appears.
  QDialog::showEvent(event);
  UpdateSafetyGroup();
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GRAPHSAFETYINTERVAL && event->type() == QEvent::FocusOut) {
    GRAPHSAFETYINTERVAL->interpretText();  // a half-typed value counts
    // For example, typing 50 with delete at 80 lowers the maximum to 50, which clamps delete to
    // 50.
    LimitDeleteToInterval();
  }
  // The event is always passed on, so the spin box still handles its own focus-out.
  return QDialog::eventFilter(watched, event);
}

void TSettingsForm::UpdateSafetyGroup() {
  const bool on = GRAPHSAFETY->isChecked();
  // The group's grid layout is also a child; qobject_cast filters it out, leaving the labels and
  // spin boxes. The check box itself is skipped so it can switch the group back on.
  for (QObject* child : SafetyGroup->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w != GRAPHSAFETY) w->setEnabled(on);
  }
}

void TSettingsForm::LimitDeleteToInterval() {
  // QSpinBox clamps its value when the maximum drops below it.
  GRAPHSAFETYDELETE->setMaximum(GRAPHSAFETYINTERVAL->value());
}

void TSettingsForm::ChooseFont() {
  bool ok = false;
  // The chooser starts from the dialog's current font, and an accepted font is applied to the
  // whole dialog, which is how it gets back to the caller.
  const QFont chosen = QFontDialog::getFont(&ok, font(), this, U("Шрифт"));
  if (ok) setFont(chosen);
}

void TSettingsForm::ChooseFontColor() {
  // Cancel yields an invalid colour, so the previous colour is kept.
  const QColor chosen = QColorDialog::getColor(fontColor_, this, U("Цвет шрифта"));
  if (chosen.isValid()) fontColor_ = chosen;
}

}  // namespace qdm::ui
