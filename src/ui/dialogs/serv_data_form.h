// The service data dialog "Служебные данные" (tab "Серийный номер"): the
// unit's name, serial number, release date and firmware version, with the
// button that issues the next identity from "Protocol.lst".
//
// TServDataDialog is the core's IServiceDataDialog (calib/service_data.h):
// the window sets it as Context::serviceDialog once, and the core offers it
// after connecting (ShowServiceData) and on the hidden gesture
// (ServiceDataGesture). The core decides when it opens, fills the fields,
// generates, and on OK writes the identity and reads it back; Cancel writes
// nothing.
#pragma once

#include <QDialog>
#include <functional>

#include "calib/service_data.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace qdm {
class IPrompt;
}

namespace qdm::ui {

class TServDataForm : public QDialog {
  Q_OBJECT
 public:
  // `generate`: the action of "Сгенерировать данные" (may throw; the message
  // goes to `prompt` and the dialog stays).
  TServDataForm(QWidget* parent, IPrompt& prompt,
                std::function<void(ServiceFields&)> generate = {});

  // Puts `fields` into the controls, enabling them as the fields say.
  void Fill(const ServiceFields& fields);
  // The controls' values over `fields` (the enabling flags stay).
  void TakeBack(ServiceFields& fields) const;

  QTabWidget* Pages;
  QLineEdit* BUNameEdit;
  QLineEdit* SerNumEdit;
  QDateEdit* SerDateEdit;
  QSpinBox* VersionEdit;
  QPushButton* BitBtn3;  // "Сгенерировать данные"
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

 public slots:
  // OK: refused with a message while the fields cannot be written.
  void accept() override;

 private:
  void Generate();

  IPrompt& prompt_;
  std::function<void(ServiceFields&)> generate_;
  ServiceFields shown_;  // the enabling flags of the last Fill
};

class TServDataDialog : public IServiceDataDialog {
 public:
  // `parent`: the window the dialog is centred on.
  TServDataDialog(QWidget* parent, IPrompt& prompt) : parent_(parent), prompt_(prompt) {}
  bool Edit(ServiceFields& fields, const std::function<void(ServiceFields&)>& generate) override;

 private:
  QWidget* parent_;
  IPrompt& prompt_;
};

}  // namespace qdm::ui
