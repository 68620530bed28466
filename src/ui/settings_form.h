// The options dialog "Настройки": three tabs of spin boxes and check boxes over
// the options, the grid font, and the device paths of the four port numbers.
// Each device path is typed, or picked from the serial devices present
// (OfferDevices) in the menu of the button beside it, which names them by
// their adapters.
//
// The dialog edits a copy: Fill puts the options into the controls, TakeBack
// writes the controls into an Options (only on OK; Cancel leaves everything as
// it was). The options that shape the open port are locked while a unit is
// connected and are not taken back then.
#pragma once

#include <QColor>
#include <QDialog>
#include <array>
#include <vector>

class QCheckBox;
class QToolButton;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace qdm {
struct Options;
struct SerialDevice;
}

namespace qdm::ui {

class TSettingsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSettingsForm(QWidget* parent = nullptr);

  void Fill(const Options& options, bool connected, const QFont& gridFont,
            const QColor& gridTextColor);
  void TakeBack(Options& options, bool connected) const;
  // Lists `devices` in every port's menu; picking one puts its path in the field.
  void OfferDevices(const std::vector<SerialDevice>& devices);
  // The grid font as chosen in the dialog (the dialog itself shows in it).
  QFont DialogFont() const { return font(); }
  QColor FontColor() const { return fontColor_; }

  QTabWidget* Pages;
  // "Соединение"
  QSpinBox* ComPortNo;
  QSpinBox* WAIT_COM_Answer;
  QSpinBox* Timer;
  QSpinBox* LOST_COUNT;
  QCheckBox* OVERLAP;
  QCheckBox* RETRY_ONCE;
  std::array<QLineEdit*, 4> PortPath;     // "PORT1".."PORT4"
  std::array<QToolButton*, 4> PortPick;   // beside each: the devices found, as a menu
  // "Параметры"
  QSpinBox* ValColWidth;
  QSpinBox* ROWHEIGHT;
  QPushButton* FontBtn;
  QPushButton* FontColorBtn;
  QCheckBox* ArrayAutoSave;
  // "Динамические данные"
  QGroupBox* SafetyGroup;
  QCheckBox* GRAPHSAFETY;
  QSpinBox* GRAPHSAFETYINTERVAL;
  QSpinBox* GRAPHSAFETYDELETE;
  QSpinBox* StateMode;
  QSpinBox* GaugeHeight;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildConnectionTab();
  QWidget* BuildParametersTab();
  QWidget* BuildDynamicTab();
  void UpdateSafetyGroup();
  void LimitDeleteToInterval();
  void ChooseFont();
  void ChooseFontColor();

  QColor fontColor_;
  bool connected_ = false;
};

}  // namespace qdm::ui
