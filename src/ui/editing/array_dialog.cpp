/*
 * Turns an array parameter into an editable curve on a TXYGraph and keeps the graph in step with
 * an ArrayEdit session. BuildLayout creates the widgets, Connect wires buttons, keys and graph
 * callbacks to calls on edit_, and FormShow creates edit_ only for an array item and sets up the
 * curve. Every user action goes through Run, which redraws the points with ShowPoints after the
 * action whether it succeeded or threw, and only then reports the error. ShowCurve also resets
 * both axis ranges, so it is used when the curve's extent may have changed (on opening and on
 * restore).
 */
#include "ui/editing/array_dialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "description/param_item.h"
#include "description/value_coding.h"
#include "ui/graph/xy_graph.h"
#include "unit/unit_session.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm::ui {
namespace {

constexpr int kCurve = 0;
constexpr int kCaptionLimit = 255;

// `glyph`: the caption is a picture, so the hint names the button.
QToolButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint,
                    bool glyph = false) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(QString::fromUtf8(caption));
  b->setToolTip(QString::fromUtf8(hint));
  b->setAccessibleName(QString::fromUtf8(glyph ? hint : caption));
  b->setAutoRaise(true);
  // The keys belong to the curve, whatever button was pressed last.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QString Number(double v, char separator) {
  return QString::fromStdString(FormatGeneral(v, separator));
}

}  // namespace

TArrayDialog::TArrayDialog(QWidget* parent, UnitSession& ctx, TParamItem& item)
    : QDialog(parent), ctx_(ctx), item_(item) {
  setObjectName("ArrayDialog");
  setWindowTitle(QString::fromUtf8(kArrayDialogCaption));
  resize(600, 400);
  // BuildLayout must come before Connect, which wires the widgets it creates, and FormShow comes
  // last because it needs both the widgets and their handlers.
  BuildLayout();
  Connect();
  setWindowTitle(QString::fromStdString(item.Caption));
  FormShow();
}

TArrayDialog::~TArrayDialog() = default;

void TArrayDialog::EditArray(QWidget* parent, UnitSession& ctx, TParamItem& item) {
  TArrayDialog dialog(parent, ctx, item);
  dialog.exec();
}

void TArrayDialog::BuildLayout() {
  // The zoom and selection buttons have glyph captions, so their accessible name is the hint
  // rather than the symbol.
  GraphZInBtn = Button(this, "GraphZInBtn", "+", "Увеличить", true);
  GraphZOutBtn = Button(this, "GraphZOutBtn", "−", "Уменьшить", true);
  IncXBtn = Button(this, "IncXBtn", "X+", "Прирастить по Х");
  incYBtn = Button(this, "incYBtn", "Y+", "Прирастить по Y");
  SetXBtn = Button(this, "SetXBtn", "X=", "Установить по Х");
  SetYBtn = Button(this, "SetYBtn", "Y=", "Установить по Y");
  IncEdit = new QLineEdit(this);
  IncEdit->setObjectName("IncEdit");
  IncEdit->setToolTip("Величина приращения или\r\nустановки значения");
  IncEdit->setAccessibleName("Величина приращения или установки значения");
  IncEdit->setMaximumWidth(80);
  SelectAllBtn = Button(this, "SelectAllBtn", "▣", "Выделить все точки", true);
  UnSelectAllBtn = Button(this, "UnSelectAllBtn", "□", "Отменить выделение", true);
  SpeedButton2 = Button(this, "SpeedButton2", "◩", "Инвертировать выделение", true);
  SpeedButton1 = Button(this, "SpeedButton1", "Записать[F2]", "");
  SpeedButton3 = Button(this, "SpeedButton3", "Вернуть", "Восстановить первоначальное состояние");
  AutoSave = new QCheckBox("АвтоЗапись", this);
  AutoSave->setObjectName("AutoSave");
  AutoSave->setToolTip("Включение/Отключение режима\r\nавтозаписи графика при изменении");
  AutoSave->setAccessibleName("АвтоЗапись");
  AutoSave->setFocusPolicy(Qt::NoFocus);

  Graph = new TXYGraph(this);
  Graph->setObjectName("Graph");
  Graph->SetEditMode(TEditMode::Move);
  Graph->setCursor(Qt::CrossCursor);
  Graph->SetHintVisible(false);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(2);
  // Everything up to SpeedButton2 sits on the left; the stretch pushes write, restore and AutoSave
  // to the right end of the bar.
  for (QWidget* w : std::initializer_list<QWidget*>{GraphZInBtn, GraphZOutBtn, IncXBtn, incYBtn,
                                                    SetXBtn, SetYBtn, IncEdit, SelectAllBtn,
                                                    UnSelectAllBtn, SpeedButton2})
    bar->addWidget(w);
  bar->addStretch();
  bar->addWidget(SpeedButton1);
  bar->addWidget(SpeedButton3);
  bar->addWidget(AutoSave);

  XOutText = new QLabel(this);
  XOutText->setObjectName("XOutText");
  XOutText->setAccessibleName("X");
  XOutText->setMinimumWidth(80);
  YOutText = new QLabel(this);
  YOutText->setObjectName("YOutText");
  YOutText->setAccessibleName("Y");
  YOutText->setMinimumWidth(80);
  auto* out = new QHBoxLayout;
  out->addWidget(new QLabel("X=", this));
  out->addWidget(XOutText);
  out->addWidget(new QLabel("Y=", this));
  out->addWidget(YOutText);
  out->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(Graph, 1);
  layout->addLayout(out);
}

void TArrayDialog::Connect() {
  // A factor of 0.5 halves the visible range and 2.0 doubles it; see Zoom.
  connect(GraphZInBtn, &QToolButton::clicked, this, [this] { Zoom(0.5); });
  connect(GraphZOutBtn, &QToolButton::clicked, this, [this] { Zoom(2.0); });
  connect(IncXBtn, &QToolButton::clicked, this, [this] { ApplyAmount(PointEdit::AddX); });
  connect(incYBtn, &QToolButton::clicked, this, [this] { ApplyAmount(PointEdit::AddY); });
  connect(SetXBtn, &QToolButton::clicked, this, [this] { ApplyAmount(PointEdit::SetX); });
  connect(SetYBtn, &QToolButton::clicked, this, [this] { ApplyAmount(PointEdit::SetY); });
  // Enter in the amount field applies the amount with Y= if that button is enabled, otherwise with
  // X=, and does nothing when both are disabled.
  connect(IncEdit, &QLineEdit::returnPressed, this, [this] {
    if (SetYBtn->isEnabled())
      SetYBtn->click();
    else if (SetXBtn->isEnabled())
      SetXBtn->click();
  });
  connect(SelectAllBtn, &QToolButton::clicked, this, [this] { Run([this] { edit_->SelectAll(); }); });
  connect(UnSelectAllBtn, &QToolButton::clicked, this,
          [this] { Run([this] { edit_->SelectNone(); }); });
  connect(SpeedButton2, &QToolButton::clicked, this,
          [this] { Run([this] { edit_->InvertSelection(); }); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { Run([this] { edit_->Write(); }); });
  // Run has already redrawn the points; ShowCurve also resets the axes to the restored curve's
  // ranges.
  connect(SpeedButton3, &QToolButton::clicked, this, [this] {
    Run([this] { edit_->Restore(); });
    ShowCurve();
  });
  // Before FormShow creates edit_ there is no session, so the toggle only reaches the session once
  // one exists.
  connect(AutoSave, &QCheckBox::toggled, this, [this](bool on) {
    if (edit_) edit_->autoWrite = on;
  });

  // Qt passes the graph's events to this filter before the graph sees them, so pressed_ already
  // holds the pressed button when onPointMouseDown runs.
  Graph->installEventFilter(this);
  // Only a left-button press on curve 0 reaches the session; Ctrl held at the press is passed on
  // as the second argument of Click.
  Graph->onPointMouseDown = [this](TXYGraph*, int curve, Qt::KeyboardModifiers mods, int point) {
    if (pressed_ != Qt::LeftButton || curve != kCurve) return;
    Run([&] { edit_->Click(point, (mods & Qt::ControlModifier) != 0); });
  };
  // The point moves only when a session exists, the curve is 0 and Drag accepts. Drag receives x
  // and y by reference, so it may also change where the point ends up.
  Graph->onMovePoint = [this](TXYGraph*, int curve, bool& allow, double& x, double& y, int point) {
    allow = edit_ && curve == kCurve && edit_->Drag(point, x, y);
  };
  // Shows the dragged point's coordinates live, in the session's decimal separator, while the
  // mouse moves.
  Graph->onMovedPoint = [this](TXYGraph*, int, bool&, double& x, double& y, int) {
    XOutText->setText(Number(x, ctx_.shell.decimalSeparator));
    YOutText->setText(Number(y, ctx_.shell.decimalSeparator));
  };
  // The drag is finished through Run, so the points and read-out are redrawn from the session once
  // the button is released.
  Graph->onMouseUp = [this](TXYGraph*, QMouseEvent*) {
    if (edit_) Run([this] { edit_->DragEnded(); });
  };
}

void TArrayDialog::FormShow() {
  // Every editing control starts disabled and stays that way for a parameter that is no array,
  // which also leaves edit_ null.
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, SpeedButton3, IncXBtn, incYBtn,
                                                    SetXBtn, SetYBtn, IncEdit})
    w->setEnabled(false);
  if (!item_.IsArray) return;
  edit_ = std::make_unique<ArrayEdit>(ctx_, item_);
  // setChecked emits toggled only when the state actually changes, so autoWrite is assigned
  // explicitly on the next line as well.
  AutoSave->setChecked(ctx_.options.PARAM_ARRAY_AUTOSAVE == 1);
  edit_->autoWrite = AutoSave->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, SpeedButton3, incYBtn, SetYBtn,
                                                    IncEdit})
    w->setEnabled(true);
  // The X buttons depend on the session: they are enabled only when XEditable reports that X may
  // be changed.
  IncXBtn->setEnabled(edit_->XEditable());
  SetXBtn->setEnabled(edit_->XEditable());
  graph::TXYGraphModel& m = Graph->Model();
  m.ClearCurves();
  m.GraphTitle = item_.Caption.substr(0, kCaptionLimit);
  m.XAxis.SetTitle("X");
  m.YAxis.SetTitle(item_.Meas.empty() ? "Y" : item_.Meas);
  // Caption and graph title are cut to 255 characters; a LineType above 2 falls back to line type
  // 0.
  m.AddCurve(item_.Caption.substr(0, kCaptionLimit), kArrayPointColor,
             static_cast<graph::TLineType>(item_.LineType <= 2 ? item_.LineType : 0));
  ShowCurve();
  Graph->setFocus();
}

void TArrayDialog::ShowCurve() {
  if (!edit_) return;
  const ArrayCurve& c = edit_->Curve();
  graph::TXYGraphModel& m = Graph->Model();
  {
    // The axis ranges come from the session's curve bounds, xMin..xMax and yMin..yMax.
    graph::TXYGraphModel::Batch batch(m);
    m.XAxis.SetRange(c.xMin, c.xMax);
    m.YAxis.SetRange(c.yMin, c.yMax);
  }
  ShowPoints();
}

void TArrayDialog::ShowPoints() {
  if (!edit_) return;
  graph::TXYGraphModel& m = Graph->Model();
  graph::TCurve* curve = m.Curve(kCurve);
  if (!curve) return;
  {
    graph::TXYGraphModel::Batch batch(m);
    const std::vector<ArrayPoint>& points = edit_->Points();
    // The curve is rebuilt with its points and marks only when the number of points differs;
    // otherwise each point is moved in place.
    if (curve->points.size() != points.size()) {
      curve->points.clear();
      curve->marks.clear();
      for (size_t i = 0; i < points.size(); ++i) {
        m.AddPoint(kCurve, points[i].x, points[i].y, kArrayPointColor);
        m.AddMark(kCurve, static_cast<int>(i), kArrayPointStyle, kArrayPointColor);
      }
    } else {
      for (size_t i = 0; i < points.size(); ++i)
        m.SetPoint(kCurve, static_cast<int>(i), points[i].x, points[i].y);
    }
    // The selection is cleared and rebuilt from the session, because the session alone decides
    // which points are selected.
    m.ClearSelections(kCurve);
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
      if (edit_->Selected(i)) m.AddSelection(kCurve, i);
    m.SetHighlight(kCurve, edit_->Current());
  }
  const int current = edit_->Current();
  // A Current below 0 means no current point, so both read-outs are cleared.
  if (current >= 0) {
    const ArrayPoint& p = edit_->Points()[current];
    XOutText->setText(Number(p.x, ctx_.shell.decimalSeparator));
    YOutText->setText(Number(p.y, ctx_.shell.decimalSeparator));
  } else {
    XOutText->clear();
    YOutText->clear();
  }
}

void TArrayDialog::Run(const std::function<void()>& action) {
  if (!edit_) return;
  // The exception is held rather than handled at once so the points are redrawn before any message
  // box appears.
  std::exception_ptr error;
  try {
    action();
  } catch (...) {
    error = std::current_exception();
  }
  // The curve as it is now, before the message box.
  ShowPoints();
  if (!error) return;
  try {
    // EAbort is caught first and stays silent. A std::exception becomes an error message, but only
    // if a prompt is set. Any other exception type propagates to the caller after the redraw.
    std::rethrow_exception(error);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    if (ctx_.shell.prompt) ctx_.shell.prompt->ShowMessage(e.what(), MessageKind::Error);
  }
}

void TArrayDialog::ApplyAmount(PointEdit edit) {
  // The raw text is handed over as it stands; Apply parses it, and a text that is no number
  // arrives here as an exception that Run reports.
  const std::string text = IncEdit->text().toStdString();
  Run([&] { edit_->Apply(edit, text); });
}

bool TArrayDialog::CtrlHeld() const {
  // The session's keyboard state takes precedence when one is set; otherwise Qt's live modifier
  // state is read.
  if (ctx_.shell.keyboard) return ctx_.shell.keyboard->Current().ctrl;
  return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
}

void TArrayDialog::Zoom(double factor) {
  graph::TAxis& axis = CtrlHeld() ? Graph->Model().YAxis : Graph->Model().XAxis;
  // Only the maximum moves; the minimum stays put. For example, an axis of 0..10 becomes 0..5 with
  // factor 0.5 and 0..20 with factor 2.
  axis.SetMax(axis.Min() + (axis.Max() - axis.Min()) * factor);
  Graph->update();
}

void TArrayDialog::keyPressEvent(QKeyEvent* event) {
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Left:
      // Run returns early without a session, so the arrow keys do nothing for a parameter that is
      // no array.
      Run([&] { edit_->Arrow(event->key() == Qt::Key_Right, shift); });
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      Run([&] { edit_->StepY(event->key() == Qt::Key_Up); });
      return;
    case Qt::Key_F2:
      // F2 goes through the write button, so it writes only when the button is enabled.
      if (SpeedButton1->isEnabled()) SpeedButton1->click();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool TArrayDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Graph && event->type() == QEvent::MouseButtonPress)
    pressed_ = static_cast<QMouseEvent*>(event)->button();
  return QDialog::eventFilter(watched, event);
}

void TArrayDialog::reject() {
  // The question is asked only when a session exists, the curve has changed and a prompt is set;
  // otherwise the dialog closes at once.
  if (edit_ && edit_->Changed() && ctx_.shell.prompt) {
    const Answer a =
        ctx_.shell.prompt->Ask(kArrayChangedQuestion, Buttons::YesNo, MessageKind::Warning);
    if (a == Answer::Yes) {
      Run([this] { edit_->Write(); });
      // A write that failed keeps the window and its edits.
      if (edit_->Changed()) return;
    }
  }
  QDialog::reject();
}

}  // namespace qdm::ui
