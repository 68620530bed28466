/*
 * Implements the chart widget's setup, its modes and hint label, and the wiring of the bound
 * outside controls. The constructor builds the hint label and the two context-menu actions, and
 * hooks the model's callbacks so that a model change renames and repaints the widget; the
 * destructor unhooks them. SetControls connects each present control to the matching mode, option
 * or model call, then fills the curve lists. CurvesChanged appends one entry per new curve, or
 * rebuilds both lists while keeping pan checks by curve name.
 */
#include "ui/graph/xy_graph.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <set>

namespace qdm::ui {
namespace {

// Labels, line edits and buttons get the text through their own setters; any other widget gets it
// through its "text" property, and a missing control is skipped.
void SetControlText(QWidget* w, const QString& text) {
  if (!w) return;
  if (auto* label = qobject_cast<QLabel*>(w))
    label->setText(text);
  else if (auto* edit = qobject_cast<QLineEdit*>(w))
    edit->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    button->setText(text);
  else
    w->setProperty("text", text);
}

// What a screen reader calls the chart: its title, or else the names of its
// curves (a chart of several parameters has no title).
QString ChartName(const graph::TXYGraphModel& model) {
  if (!model.GraphTitle.empty()) return QString::fromStdString(model.GraphTitle);
  QStringList names;
  for (int i = 0; i < model.CurveCount(); ++i)
    if (const graph::TCurve* c = model.Curve(i)) names << QString::fromStdString(c->Name);
  // With no title and no named curves the generic name is used; two curves named A and B give "A,
  // B".
  return names.isEmpty() ? QStringLiteral("График") : names.join(", ");
}

}  // namespace

TXYGraph::TXYGraph(QWidget* parent) : QWidget(parent) {
  setObjectName("XYGraph");
  setAccessibleName(ChartName(model_));
  // Qt skips erasing the background before each paint, because the paint handler covers every
  // pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tracking delivers mouse moves with no button held, so the values under the mouse can follow
  // the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(120, 100);

  hint_ = new QLabel(this);
  hint_->setObjectName("HintPanel");
  QFont hintFont("MS Sans Serif");
  hintFont.setPointSize(8);
  hint_->setFont(hintFont);
  hint_->setAutoFillBackground(true);
  hint_->setFrameShape(QFrame::Panel);
  hint_->setFrameShadow(QFrame::Raised);
  hint_->setMargin(1);
  // aspect_ starts true, so the hint first reads "Zoom: Aspect".
  SetHint(aspect_ ? "Zoom: Aspect" : "Zoom: Free");
  hint_->move(2, 2);

  saveImageAction_ = new QAction("Сохранить изображение…", this);
  exportCsvAction_ = new QAction("Экспорт данных в CSV…", this);
  connect(saveImageAction_, &QAction::triggered, this, [this] { SaveImageAsked(); });
  connect(exportCsvAction_, &QAction::triggered, this, [this] { ExportCsvAsked(); });
  addAction(saveImageAction_);
  addAction(exportCsvAction_);

  // Any model change renames the widget for screen readers, because the title or the curve names
  // may have changed, and schedules a repaint.
  model_.onChange = [this] {
    setAccessibleName(ChartName(model_));
    update();
  };
  model_.onCurvesChanged = [this](int added) { CurvesChanged(added); };
  // Gives the model its starting size; resizeEvent keeps it in step from then on.
  model_.SetSize(width(), height());
}

TXYGraph::~TXYGraph() {
  // The model outlives nothing of the widget: unhook before members go.
  model_.onChange = nullptr;
  model_.onCurvesChanged = nullptr;
}

void TXYGraph::resizeEvent(QResizeEvent* e) {
  // The model gets the new size before the base handler runs.
  model_.SetSize(e->size().width(), e->size().height());
  QWidget::resizeEvent(e);
}

// ---- modes and hint ----

void TXYGraph::SetEditMode(TEditMode mode) {
  mode_ = mode;
  // The array order matches the enum values 0..4, so the mode indexes its radio button; View (5)
  // has no radio button and checks nothing.
  QRadioButton* radios[] = {controls_.ModeNone, controls_.ModeMove, controls_.ModeInsert,
                            controls_.ModeDelete, controls_.ModeCursor};
  const int i = static_cast<int>(mode);
  if (i < 5 && radios[i]) radios[i]->setChecked(true);
  // Leaving Cursor mode hides a shown cursor; the flag means only one repaint happens, and only
  // when a cursor was actually drawn.
  if (mode != TEditMode::Cursor && cursorShown_) {
    cursorShown_ = false;
    update();
  }
}

void TXYGraph::SetAspect(bool on) {
  aspect_ = on;
  if (controls_.AspectRatio) controls_.AspectRatio->setChecked(on);
  SetHint(on ? "Zoom: Aspect" : "Zoom: Free");
}

void TXYGraph::SetPanCurves(bool on) {
  panCurves_ = on;
  SetHint(on ? "Pan: Curves" : "Pan: Graph");
}

void TXYGraph::SetHintVisible(bool on) {
  hint_->setVisible(on);
  if (controls_.HintPanel) controls_.HintPanel->setChecked(on);
}

QString TXYGraph::HintText() const {
  return hint_->text();
}

void TXYGraph::SetHint(const QString& text) {
  // Setting the same text again does nothing, so the accessible name and the label's size change
  // only on a real change.
  if (hint_->text() == text) return;
  hint_->setText(text);
  hint_->setAccessibleName(text);
  hint_->adjustSize();
}

void TXYGraph::ShowCoordinates(double x, double y) {
  SetControlText(controls_.XOut,
                 QString::fromStdString(graph::FormatCoordinate(x, DecimalSeparator)));
  SetControlText(controls_.YOut,
                 QString::fromStdString(graph::FormatCoordinate(y, DecimalSeparator)));
}

void TXYGraph::RaiseChange() {
  // onChange is optional; a graph with no handler hooked raises nothing.
  if (onChange) onChange();
}

// ---- bound controls ----

void TXYGraph::SetControls(const TGraphControls& controls) {
  controls_ = controls;
  const std::pair<QRadioButton*, TEditMode> radios[] = {{controls_.ModeNone, TEditMode::None},
                                                        {controls_.ModeMove, TEditMode::Move},
                                                        {controls_.ModeInsert, TEditMode::Insert},
                                                        {controls_.ModeDelete, TEditMode::Delete},
                                                        {controls_.ModeCursor, TEditMode::Cursor}};
  for (auto [radio, mode] : radios) {
    if (!radio) continue;
    const TEditMode m = mode;
    // A radio button turning off is ignored. SetEditMode sets mode_ before checking the button, so
    // the toggled signal it causes finds mode_ == m and does not call back in.
    connect(radio, &QRadioButton::toggled, this, [this, m](bool on) {
      if (on && mode_ != m) SetEditMode(m);
    });
  }
  if (controls_.AspectRatio) {
    controls_.AspectRatio->setChecked(aspect_);
    connect(controls_.AspectRatio, &QCheckBox::toggled, this, [this](bool on) { SetAspect(on); });
  }
  if (controls_.MainGrid) {
    // One check box drives the grid of both axes; its starting state is read from the X axis.
    controls_.MainGrid->setChecked(model_.XAxis.ShowMainGrid());
    connect(controls_.MainGrid, &QCheckBox::toggled, this, [this](bool on) {
      model_.XAxis.SetShowMainGrid(on);
      model_.YAxis.SetShowMainGrid(on);
    });
  }
  if (controls_.SubGrid) {
    controls_.SubGrid->setChecked(model_.XAxis.ShowSubGrid());
    connect(controls_.SubGrid, &QCheckBox::toggled, this, [this](bool on) {
      model_.XAxis.SetShowSubGrid(on);
      model_.YAxis.SetShowSubGrid(on);
    });
  }
  if (controls_.HintPanel) {
    // isVisibleTo reports the hint's own visibility even while the graph itself is not shown yet.
    controls_.HintPanel->setChecked(hint_->isVisibleTo(this));
    connect(controls_.HintPanel, &QCheckBox::toggled, this,
            [this](bool on) { hint_->setVisible(on); });
  }
  if (controls_.Reset)
    connect(controls_.Reset, &QAbstractButton::clicked, this, [this] {
      model_.ResetView();
      RaiseChange();
    });
  if (controls_.Clear)
    connect(controls_.Clear, &QAbstractButton::clicked, this, [this] { model_.ClearPoints(); });
  if (controls_.OpenView && controls_.ViewListBox)
    connect(controls_.OpenView, &QAbstractButton::clicked, this,
            [this] { controls_.ViewListBox->setVisible(!controls_.ViewListBox->isVisible()); });
  if (controls_.OpenPan)
    connect(controls_.OpenPan, &QAbstractButton::clicked, this, [this] {
      // A checkable button's own state decides the pan mode; a plain button flips it.
      SetPanCurves(controls_.OpenPan->isCheckable() ? controls_.OpenPan->isChecked() : !panCurves_);
    });
  if (controls_.ViewListBox)
    connect(controls_.ViewListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
      const int row = controls_.ViewListBox->row(item);
      const bool on = item->checkState() == Qt::Checked;
      // A row with no curve is ignored. The model is written only when the check differs from the
      // curve's visible flag, so setting a check to the state the curve already has changes
      // nothing.
      if (const graph::TCurve* c = model_.Curve(row); c && (c->visible != 0) != on)
        model_.SetCurveVisible(row, on);
    });
  // The lists are filled after the connections are made; SetEditMode then checks the radio button
  // of the current mode.
  RebuildCurveLists();
  SetEditMode(mode_);
}

void TXYGraph::CurvesChanged(int added) {
  setAccessibleName(ChartName(model_));
  // A negative value rebuilds both lists from the model; otherwise added is the index of one
  // curve, appended to each list.
  if (added < 0) {
    RebuildCurveLists();
    return;
  }
  const graph::TCurve* c = model_.Curve(added);
  const QString name = QString::fromStdString(c->Name);
  if (controls_.ViewListBox) {
    auto* item = new QListWidgetItem(name);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The view entry mirrors the curve's visible flag; a new pan entry always starts unchecked.
    item->setCheckState(c->visible ? Qt::Checked : Qt::Unchecked);
    controls_.ViewListBox->addItem(item);
  }
  if (controls_.PanListBox) {
    auto* item = new QListWidgetItem(name);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    controls_.PanListBox->addItem(item);
  }
}

void TXYGraph::RebuildCurveLists() {
  // Pan checks are kept by curve name, because clearing the list loses them. If "Temp" was checked
  // at row 2 and is now curve 0, row 0 comes back checked; curves that share a name all come back
  // checked.
  std::set<QString> panned;
  if (controls_.PanListBox) {
    for (int i = 0; i < controls_.PanListBox->count(); ++i)
      if (controls_.PanListBox->item(i)->checkState() == Qt::Checked)
        panned.insert(controls_.PanListBox->item(i)->text());
    controls_.PanListBox->clear();
  }
  if (controls_.ViewListBox) controls_.ViewListBox->clear();
  for (int i = 0; i < model_.CurveCount(); ++i) {
    // Reuses the single-curve path to append entry i, so list rows match curve indices.
    CurvesChanged(i);
    if (controls_.PanListBox && panned.count(QString::fromStdString(model_.Curve(i)->Name)))
      controls_.PanListBox->item(i)->setCheckState(Qt::Checked);
  }
}

std::vector<int> TXYGraph::CheckedPanCurves() const {
  // Returns the rows of the checked pan entries, which are curve indices because the lists are
  // built in curve order; with no pan list the result is empty.
  std::vector<int> out;
  if (!controls_.PanListBox) return out;
  for (int i = 0; i < controls_.PanListBox->count(); ++i)
    if (controls_.PanListBox->item(i)->checkState() == Qt::Checked) out.push_back(i);
  return out;
}

graph::TStreamLoad TXYGraph::LoadFromStream(std::string_view bytes, size_t& pos) {
  graph::TStreamLoad load = graph::LoadFromStream(model_, bytes, pos);
  // After a successful load the model is given the control's current size again; the result goes
  // back to the caller unchanged.
  if (load.ok) model_.SetSize(width(), height());
  return load;
}

}  // namespace qdm::ui
