// The graphs tab `IndGraphsTab`: the graph box `IndBox` the live charts go
// into, and the button bar `GraphButtonPanel` under it with the nine graph
// buttons and the read-outs "XOutText", "YOutText" and "CurveText". The main
// window and every live-data window build one; the window's command handler
// forwards the graph-area commands (and ClearGraphs) to Run.
//
// What the commands do is decided in core (monitor/chart_box.h,
// chart_setups.h, curve_files.h); the panel holds the charts (TLiveChart, in
// box order), the selected one, and the waiting place of new display entries
// (BoxTarget: an entry targets it until MakeGraphs gives it a curve).
//
// Every panel alive is known to the others: the charts of all of them share
// one time window (a chart whose view the user moved hands it to every other
// chart) and ClearGraphs clears them all. Messages and questions go through
// the context's prompt, the file dialogs through ChooseFile.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/commands.h"
#include "description/display_control.h"
#include "monitor/curve_files.h"
#include "ui/monitor/live_chart.h"

class QLabel;
class QScrollArea;

namespace qdm {
class Context;
}

namespace qdm::ui {

class TLiveChart;

class TGraphsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TGraphsPanel(QWidget* parent = nullptr, Context* ctx = nullptr);
  ~TGraphsPanel() override;

  // The program the commands work on; before the first command.
  void SetContext(Context& ctx) { ctx_ = &ctx; }

  QScrollArea* Box() const { return box_; }
  QWidget* ButtonBar() const { return buttonBar_; }
  // The charts of this graph box, as the command states read them.
  GraphAreaState AreaState() const;

  // Runs a graph-area command (the graph bar) or ClearGraphs.
  void Run(Command id);

  // The charts in box order, and the selected one (or null).
  std::vector<TLiveChart*> Charts() const;
  TLiveChart* Selected() const { return selected_; }
  // Selects `chart` of this box (null: none).
  void Select(TLiveChart* chart);
  // Stacks the charts in the box; with no chart anywhere the graph time is 0.
  void LayoutCharts();
  // Where display entries wait for their chart.
  IDisplayControl& BoxTarget() { return boxTarget_; }

  // The file dialogs of the curve files; a Qt dialog unless replaced.
  ChooseCurveFile ChooseFile;

  QLabel* XOutText;
  QLabel* YOutText;
  QLabel* CurveText;

  // Every chart of every graph box alive, and clearing them all.
  static std::vector<TLiveChart*> AllCharts();
  static void ClearAll(Context& ctx);

 signals:
  // The charts or the selection changed: the command states follow.
  void AreaChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class BoxTargetControl : public IDisplayControl {
   public:
    DisplayKind Kind() const override { return DisplayKind::Graph; }
    std::string Name() const override { return "IndBox"; }
  };

  void RunCommand(Command id);
  TLiveChart* NewChart();
  void MakeGraph();
  void EditGraph(TLiveChart* chart);
  // Puts the waiting entries onto charts: each on a new chart, all on one
  // (`together`), or all on `editing`; returns the last chart made or edited.
  TLiveChart* MakeGraphs(bool together, TLiveChart* editing);
  void DeleteGraph();
  void Zoom(double factor);
  void SaveGraphs();
  void LoadGraphs();
  void SaveCurves();
  void LoadCurves();
  void ChartChanged(TLiveChart* source);
  void SelectLast();
  bool Connectedish() const;

  Context* ctx_;
  QScrollArea* box_;
  QWidget* content_;
  QWidget* buttonBar_;
  std::vector<QPointer<TLiveChart>> charts_;
  QPointer<TLiveChart> selected_;
  BoxTargetControl boxTarget_;
};

}  // namespace qdm::ui
