/*
 * Provides the graph area of a window: a scroll box of live charts stacked by LayoutCharts, and a
 * button bar with one button per graph command plus X, Y and curve readouts. Commands enter
 * through Run, which reports failures; each command run ends with AreaChanged, even a failed one,
 * so the owner recomputes its buttons. New and loaded charts are planned from display entries
 * pointing at the panel's own boxTarget_, and editing a chart also matches the entries pointing at
 * that chart. A static registry of living panels lets time-axis following and clearing reach every
 * window's charts, while selected_ holds this panel's selection.
 */
#include "ui/monitor/graphs_panel.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <optional>

#include "app/context.h"
#include "description/param_item.h"
#include "description/param_list.h"
#include "graph/graph_stream.h"
#include "monitor/chart_box.h"
#include "monitor/chart_setups.h"
#include "ui/command_binding.h"
#include "ui/dialogs/graph_dialog.h"
#include "ui/monitor/live_chart.h"
#include "ui/widgets/widget_helpers.h"
#include "util/errors.h"

namespace qdm::ui {
namespace {

// Every graph box alive, in creation order.
std::vector<TGraphsPanel*>& Panels() {
  // The constructor fills this registry and the destructor empties it; AllCharts walks it.
  static std::vector<TGraphsPanel*> panels;
  return panels;
}

struct GraphButton {
  Command id;
  QStyle::StandardPixmap icon;
};
// The bar shows the buttons in this order, each with its command's hint as its accessible name.
constexpr GraphButton kGraphButtons[] = {
    {Command::MakeGraph, QStyle::SP_FileDialogNewFolder},
    {Command::LoadGraphs, QStyle::SP_DialogOpenButton},
    {Command::SaveGraphs, QStyle::SP_DialogSaveButton},
    {Command::DeleteGraph, QStyle::SP_DialogDiscardButton},
    {Command::EditGraph, QStyle::SP_FileDialogDetailedView},
    {Command::GraphZoomIn, QStyle::SP_ArrowUp},
    {Command::GraphZoomOut, QStyle::SP_ArrowDown},
    {Command::SaveCurves, QStyle::SP_DriveFDIcon},
    {Command::LoadCurves, QStyle::SP_DirOpenIcon},
};

QLabel* ReadOut(QWidget* parent, const char* name, const char* accessible) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAccessibleName(QString::fromUtf8(accessible));
  label->setMinimumWidth(60);
  label->setFrameShape(QFrame::StyledPanel);
  return label;
}

// "description|pattern" as Qt's filter.
QString QtFilter(const std::string& filter) {
  // Only the description part is kept: "Curves (*.crv)|*.crv" becomes "Curves (*.crv)", from which
  // Qt takes the pattern in parentheses. A filter without a bar is passed whole.
  const size_t bar = filter.find('|');
  return QString::fromStdString(bar == std::string::npos ? filter : filter.substr(0, bar));
}

bool ChooseWithQt(QWidget* parent, const CurveFileDialog& d, std::string& path) {
  QFileDialog dialog(parent, QString::fromStdString(d.title), QString::fromStdString(d.startDir),
                     QtFilter(d.filter));
  dialog.setAcceptMode(d.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(d.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The replace question is the program's own.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().front().toStdString();
  return true;
}

TimeAxis XRange(const graph::TXYGraphModel& m) {
  return {m.XAxis.Min(), m.XAxis.Max()};
}
TimeAxis YRange(const graph::TXYGraphModel& m) {
  return {m.YAxis.Min(), m.YAxis.Max()};
}

void SetRange(graph::TAxis& axis, TimeAxis r) {
  // An empty or inverted range is widened to one unit: {5, 5} or {5, 3} becomes {5, 6}.
  if (!(r.hi > r.lo)) r.hi = r.lo + 1;
  axis.SetRange(r.lo, r.hi);
}

}  // namespace

TGraphsPanel::TGraphsPanel(QWidget* parent, Context* ctx) : QWidget(parent), ctx_(ctx) {
  setObjectName("IndGraphsTab");
  box_ = ScrollBox(this, "IndBox");
  // The content widget is sized by LayoutCharts, not by the scroll area.
  box_->setWidgetResizable(false);
  content_ = new QWidget;
  content_->setObjectName("IndBoxCharts");
  box_->setWidget(content_);
  box_->setFocusPolicy(Qt::StrongFocus);
  // The box is filtered for focus changes and its viewport for resizes.
  box_->installEventFilter(this);
  box_->viewport()->installEventFilter(this);

  buttonBar_ = ui::ButtonBar(this, "GraphButtonPanel");
  auto* bar = static_cast<QHBoxLayout*>(buttonBar_->layout());
  bar->setContentsMargins(2, 2, 2, 2);
  bar->setSpacing(1);
  for (const GraphButton& b : kGraphButtons) {
    QToolButton* button = CommandButton(buttonBar_, b.id, b.icon);
    button->setAccessibleName(QString::fromUtf8(InfoOf(b.id).hint));
    bar->addWidget(button);
  }
  bar->addSpacing(6);
  XOutText = ReadOut(buttonBar_, "XOutText", "X");
  YOutText = ReadOut(buttonBar_, "YOutText", "Y");
  CurveText = ReadOut(buttonBar_, "CurveText", "Линия");
  CurveText->setMinimumWidth(120);
  bar->addWidget(XOutText);
  bar->addWidget(YOutText);
  bar->addWidget(CurveText, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box_, 1);
  layout->addWidget(buttonBar_);

  // The curve file commands receive this member as their chooser; by default it opens the Qt
  // dialog over this window.
  ChooseFile = [this](const CurveFileDialog& d, std::string& path) {
    return ChooseWithQt(window(), d, path);
  };
  Panels().push_back(this);
}

TGraphsPanel::~TGraphsPanel() {
  // The charts' change hooks capture this panel, so they are cleared before it is gone.
  std::erase(Panels(), this);
  // The charts go with the box; their entries are left without a control.
  for (auto& chart : charts_)
    if (chart) chart->onChange = nullptr;
}

GraphAreaState TGraphsPanel::AreaState() const {
  GraphAreaState s;
  s.charts = static_cast<int>(Charts().size());
  s.chartSelected = selected_ != nullptr;
  return s;
}

// Charts already deleted read null in charts_ and are skipped.
std::vector<TLiveChart*> TGraphsPanel::Charts() const {
  std::vector<TLiveChart*> out;
  for (const auto& c : charts_)
    if (c) out.push_back(c.data());
  return out;
}

std::vector<TLiveChart*> TGraphsPanel::AllCharts() {
  std::vector<TLiveChart*> all;
  for (TGraphsPanel* p : Panels())
    for (TLiveChart* c : p->Charts()) all.push_back(c);
  return all;
}

void TGraphsPanel::Run(Command id) {
  // Without a context no command runs and AreaChanged is not emitted.
  if (!ctx_) return;
  try {
    RunCommand(id);
  } catch (const EAbort&) {
    // Cancelled: nothing to say.
  } catch (const std::exception& e) {
    if (ctx_->shell.prompt) ctx_->shell.prompt->ShowMessage(e.what(), MessageKind::Error);
  }
  emit AreaChanged();
}

void TGraphsPanel::RunCommand(Command id) {
  switch (id) {
    case Command::MakeGraph:
      MakeGraph();
      break;
    case Command::LoadGraphs:
      LoadGraphs();
      break;
    case Command::SaveGraphs:
      SaveGraphs();
      break;
    case Command::DeleteGraph:
      DeleteGraph();
      break;
    case Command::EditGraph:
      if (selected_) EditGraph(selected_);
      break;
    case Command::GraphZoomIn:
      Zoom(kZoomInFactor);
      break;
    case Command::GraphZoomOut:
      Zoom(kZoomOutFactor);
      break;
    case Command::SaveCurves:
      SaveCurves();
      break;
    case Command::LoadCurves:
      LoadCurves();
      break;
    // Clears the charts of every window, not only this one's.
    case Command::ClearGraphs:
      ClearAll(*ctx_);
      break;
    default:
      break;
  }
}

TLiveChart* TGraphsPanel::NewChart() {
  auto* chart = new TLiveChart(content_);
  // Named from the count before the push: with two charts held, the new one is Graph3.
  chart->setObjectName(QString("Graph%1").arg(charts_.size() + 1));
  TGraphControls controls;
  controls.XOut = XOutText;
  controls.YOut = YOutText;
  controls.Curve = CurveText;
  chart->SetControls(controls);
  chart->DecimalSeparator = ctx_ ? ctx_->shell.decimalSeparator : '.';
  chart->onMouseUp = [this](TXYGraph* g, QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Select(static_cast<TLiveChart*>(g));
  };
  chart->onDoubleClick = [this](TLiveChart* c) {
    Select(c);
    // Going through Run means an error in the edit is reported and the buttons are refreshed.
    Run(Command::EditGraph);
  };
  chart->onChange = [this, chart] { ChartChanged(chart); };
  charts_.push_back(chart);
  chart->show();
  return chart;
}

void TGraphsPanel::MakeGraph() {
  // New entries point at boxTarget_ rather than at any chart; MakeGraphs plans charts from the
  // entries pointing there.
  TParamChoiceTarget target{
      [this](const TParamDispItem& d) { return d.Control == &boxTarget_; },
      [this](TParamItem& p) -> TParamDispItem& { return p.AddDisplay(&boxTarget_); },
      {}};
  TGraphDialogSetup setup;
  setup.showTogether = true;
  TGraphDialog dialog(window(), ctx_->desc.params, std::move(target), setup);
  if (!dialog.Run()) return;
  MakeGraphs(dialog.ShowTogetherChecked(), nullptr);
  LayoutCharts();
  SelectLast();
}

void TGraphsPanel::EditGraph(TLiveChart* chart) {
  // The chart may be deleted while the dialog runs; the guarded pointer then reads null and the
  // edit ends without touching it.
  QPointer<TLiveChart> edited(chart);
  TParamChoiceTarget target{
      [this, chart](const TParamDispItem& d) {
        return d.Control == chart || d.Control == &boxTarget_;
      },
      [this](TParamItem& p) -> TParamDispItem& { return p.AddDisplay(&boxTarget_); },
      [edited](TParamDispItem& d) {
        if (edited) edited->RemoveEntryCurve(d);
      }};
  TGraphDialogSetup setup;
  setup.showTogether = false;
  TGraphDialog dialog(window(), ctx_->desc.params, std::move(target), setup);
  if (!dialog.Run() || !edited) return;
  MakeGraphs(true, edited);
  LayoutCharts();
  Select(edited);
}

TLiveChart* TGraphsPanel::MakeGraphs(bool together, TLiveChart* editing) {
  TExpressionParser* parser = ctx_->desc.parser.get();
  const auto plans = PlanCharts(
      ctx_->desc.params, [this](const TParamDispItem& d) { return d.Control == &boxTarget_; },
      together || editing);
  TLiveChart* last = nullptr;
  for (const ChartPlan& plan : plans) {
    TLiveChart* chart = editing ? editing : NewChart();
    graph::TXYGraphModel& m = chart->Model();
    // A new chart starts at 0..10 on X; an edited one keeps its X and starts Y from its current
    // range.
    TimeAxis x{0, 10};
    std::optional<TimeAxis> y;
    if (editing) {
      x = XRange(m);
      y = YRange(m);
    }
    for (const ChartCurvePlan& c : plan) {
      const TimeAxis range = ValueRangeOf(parser, *c.param);
      // Y starts from the first curve's value range and is combined through Cover with each
      // further one.
      y = y ? Cover(*y, range) : range;
      chart->AddEntryCurve(*c.entry, c.param->Caption);
      // The title is the curve's caption while the chart has one curve, and empty from the second
      // curve on.
      m.GraphTitle = m.CurveCount() < 2 ? c.param->Caption : std::string();
    }
    SetRange(m.XAxis, x);
    SetRange(m.YAxis, *y);
    chart->SetSelected(chart->Selected());
    last = chart;
  }
  // The last chart made or edited, or null when there was no plan.
  return last;
}

void TGraphsPanel::DeleteGraph() {
  TLiveChart* chart = selected_;
  if (!chart) return;
  // Its display entries leave with it.
  for (auto& p : ctx_->desc.params)
    std::erase_if(p->Displays, [chart](const auto& d) { return d->Control == chart; });
  std::erase(charts_, QPointer<TLiveChart>(chart));
  // selected_ is cleared before the delete so it never points at a freed chart; the last remaining
  // chart is selected afterwards.
  selected_ = nullptr;
  delete chart;
  LayoutCharts();
  SelectLast();
}

void TGraphsPanel::Zoom(double factor) {
  // With Ctrl held, only the selected chart's Y axis is zoomed, around its last values, and
  // without a selection nothing happens. Otherwise each chart of this panel has its X span scaled.
  const bool ctrl = ctx_->shell.keyboard && ctx_->shell.keyboard->Current().ctrl;
  if (ctrl) {
    if (!selected_) return;
    graph::TXYGraphModel& m = selected_->Model();
    SetRange(m.YAxis, ZoomedValueAxis(YRange(m), factor, LastValues(m)));
    return;
  }
  const std::vector<TLiveChart*> charts = Charts();
  for (TLiveChart* c : charts) SetRange(c->Model().XAxis, ScaledSpan(XRange(c->Model()), factor));
  // The charts of the other windows keep the same time window.
  if (!charts.empty()) ChartChanged(charts.front());
}

void TGraphsPanel::ChartChanged(TLiveChart* source) {
  for (TLiveChart* other : AllCharts()) {
    if (other == source) continue;
    // The hook is taken off while the chart follows, so changing its axis cannot run ChartChanged
    // again from that chart; it is put back afterwards.
    auto hook = std::move(other->onChange);
    other->onChange = nullptr;
    if (FollowTimeAxis(other->Model().XAxis, source->Model().XAxis)) other->update();
    other->onChange = std::move(hook);
  }
  source->update();
}

void TGraphsPanel::ClearAll(Context& ctx) {
  for (TLiveChart* c : AllCharts()) {
    graph::TXYGraphModel& m = c->Model();
    m.ClearPoints();
    SetRange(m.XAxis, ClearedTimeAxis(XRange(m)));
    c->update();
  }
  ctx.display.graphTime = 0;
}

void TGraphsPanel::SaveGraphs() {
  // Maps each display entry to its parameter so a curve's data pointer can be turned into the
  // parameter name. Curves with no data, or with an entry of no parameter, are left out.
  std::map<const TParamDispItem*, const TParamItem*> owner;
  for (const auto& p : ctx_->desc.params)
    for (const auto& d : p->Displays) owner[d.get()] = p.get();
  ChartSetup setup;
  for (TLiveChart* chart : Charts()) {
    std::vector<ChartCurveSetup> curves;
    const graph::TXYGraphModel& m = chart->Model();
    for (int c = 0; c < m.CurveCount(); ++c) {
      const auto* d = static_cast<const TParamDispItem*>(m.CurveData(c));
      const auto it = owner.find(d);
      if (!d || it == owner.end()) continue;
      curves.push_back({it->second->Name, d->Color, d->StateExpr, d->StateColor});
    }
    // Every chart gives one item, even one with no saved curves.
    setup.push_back(std::move(curves));
  }
  SaveChartSetup(ctx_->program.ini, *ctx_->shell.prompt, setup, ctx_->shell.decimalSeparator);
}

void TGraphsPanel::LoadGraphs() {
  ChartSetup setup;
  if (!LoadChartSetup(ctx_->program.ini, *ctx_->shell.prompt, ctx_->shell.decimalSeparator, setup))
    return;
  for (const auto& chart : setup) {
    // Each saved chart adds entries pointing at boxTarget_ and is built as one chart from them; a
    // chart whose entries could not be added is skipped.
    const auto entries = AddChartEntries(
        ctx_->desc.params, chart,
        [this](TParamItem& p) -> TParamDispItem& { return p.AddDisplay(&boxTarget_); });
    if (!entries.empty()) MakeGraphs(true, nullptr);
  }
  LayoutCharts();
  SelectLast();
}

void TGraphsPanel::SaveCurves() {
  std::vector<const graph::TXYGraphModel*> models;
  for (TLiveChart* c : Charts()) models.push_back(&c->Model());
  SaveCurveFile(models, ctx_->options, ctx_->program.dir, ChooseFile, *ctx_->shell.prompt);
}

void TGraphsPanel::LoadCurves() {
  std::vector<std::unique_ptr<graph::TXYGraphModel>> models;
  if (!LoadCurveFile(models, ctx_->options, ctx_->program.dir, ChooseFile, *ctx_->shell.prompt))
    return;
  for (const auto& model : models) {
    // The file was read whole and checked: each chart's stream loads as is.
    std::string bytes;
    // Each model goes through the stream format to reach a new chart, which is left in view mode
    // and unselected.
    graph::SaveToStream(*model, bytes);
    TLiveChart* chart = NewChart();
    size_t pos = 0;
    chart->LoadFromStream(bytes, pos);
    chart->SetEditMode(TEditMode::View);
    chart->SetSelected(false);
  }
  LayoutCharts();
}

void TGraphsPanel::Select(TLiveChart* chart) {
  for (TLiveChart* c : Charts()) {
    // Only charts whose state differs are touched; a null chart deselects them all.
    const bool on = c == chart;
    if (c->Selected() != on) c->SetSelected(on);
  }
  selected_ = chart;
  emit AreaChanged();
}

void TGraphsPanel::SelectLast() {
  const std::vector<TLiveChart*> charts = Charts();
  Select(charts.empty() ? nullptr : charts.back());
}

void TGraphsPanel::LayoutCharts() {
  // Deleted charts are dropped first so the places line up with charts_.
  std::erase_if(charts_, [](const QPointer<TLiveChart>& c) { return c.isNull(); });
  const int width = box_->viewport()->width();
  const std::vector<ChartPlace> places = StackCharts(box_->viewport()->height(), charts_.size());
  int bottom = 0;
  for (size_t i = 0; i < charts_.size(); ++i) {
    charts_[i]->setGeometry(0, places[i].top, width, places[i].height);
    bottom = places[i].top + places[i].height;
  }
  // The content is as wide as the viewport and ends at the last chart's bottom, or is zero high
  // with no charts.
  content_->resize(width, bottom);
  // When no window has a chart left, the graph time goes back to zero.
  if (ctx_ && AllCharts().empty()) ctx_->display.graphTime = 0;
  emit AreaChanged();
}

bool TGraphsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_->viewport() && event->type() == QEvent::Resize) {
    LayoutCharts();
  } else if (watched == box_ && event->type() == QEvent::FocusIn && !selected_) {
    // Focus arriving with nothing selected selects each chart in turn, ending on the last one.
    for (TLiveChart* c : Charts()) Select(c);
  } else if (watched == box_ && event->type() == QEvent::FocusOut) {
    QWidget* now = QApplication::focusWidget();
    // Focus moving outside this panel deselects; focus leaving the program, with no focus widget,
    // keeps the selection.
    if (now && !isAncestorOf(now)) Select(nullptr);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qdm::ui
