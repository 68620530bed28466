// TArrayDialog "Настройка массива": an array parameter edited as a curve of
// points on the XY graph, written back through the value write path.
//
// The dialog is a view over ArrayEdit (editing/array_curve.h), which holds the
// points, the selection, the current point and the changed mark, and decides
// every edit and what is written. The dialog turns the graph's mouse events,
// the keys and its buttons into calls on it and shows the result: the points
// green in point style 4, the selected ones marked, the current one
// highlighted, its X and Y in XOutText and YOutText. Errors (a write refused,
// an amount that is no number) go to the session's prompt as message boxes;
// the curve keeps what was edited.
//
// Keys: Right/Left move the current point (Shift extends the selection),
// Up/Down move Y by 0.02, F2 writes, Esc closes. Closing with the changed mark
// set asks whether to write; a write that then fails keeps the window open.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "editing/array_curve.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qdm {
class TParamItem;
class UnitSession;
}  // namespace qdm

namespace qdm::ui {

class TXYGraph;

class TArrayDialog : public QDialog {
  Q_OBJECT
 public:
  TArrayDialog(QWidget* parent, UnitSession& ctx, TParamItem& item);
  ~TArrayDialog() override;

  // Shows the editor of `item` modally (the grid button of kind "3").
  static void EditArray(QWidget* parent, UnitSession& ctx, TParamItem& item);

  // The edit session; null for a parameter that is no array.
  ArrayEdit* Edit() { return edit_.get(); }

  TXYGraph* Graph;
  QToolButton* GraphZInBtn;
  QToolButton* GraphZOutBtn;
  QToolButton* IncXBtn;
  QToolButton* incYBtn;
  QToolButton* SetXBtn;
  QToolButton* SetYBtn;
  QLineEdit* IncEdit;
  QToolButton* SelectAllBtn;
  QToolButton* UnSelectAllBtn;
  QToolButton* SpeedButton2;  // invert the selection
  QToolButton* SpeedButton1;  // "Записать[F2]"
  QToolButton* SpeedButton3;  // "Вернуть"
  QCheckBox* AutoSave;
  QLabel* XOutText;
  QLabel* YOutText;

 public slots:
  // Esc and the window's close: asks first when the curve was changed.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void Connect();
  void FormShow();
  // The curve's axes from the edit session, then ShowPoints.
  void ShowCurve();
  // Points, selection marks, the current point and its read-out.
  void ShowPoints();
  // Runs an action of the user: an error in the message box, the curve shown
  // as it is afterwards.
  void Run(const std::function<void()>& action);
  void ApplyAmount(PointEdit edit);
  void Zoom(double factor);
  bool CtrlHeld() const;

  UnitSession& ctx_;
  TParamItem& item_;
  std::unique_ptr<ArrayEdit> edit_;
  Qt::MouseButton pressed_ = Qt::NoButton;
};

}  // namespace qdm::ui
