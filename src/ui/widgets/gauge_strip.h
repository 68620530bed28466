// TGaugeStrip: the gauge strip, a scroll box of horizontal bar gauges.
//
// Build makes, for every gauge of the list, five controls found again by the
// parameter's name N: the caption N + "_TEXT", the gauge N + "_GAUGE" (a
// TGauge, lime green, no percentage), its read-out N + "_LABEL" over it and
// the limits N + "_MIN" and N + "_MAX" inside its ends. Arrange stacks them
// at the gauge height; the strip's wanted height follows (at least 20) and is
// announced by StripHeightChanged. Placement comes from core
// (monitor/gauge_strip_plan.h); widening the strip widens caption and gauge
// and moves the maximum with the right edge.
//
// Values: ShowValue (or the four primitive calls the polling tick uses)
// writes a gauge's position and its read-out only when they change; NaN puts
// the gauge at its minimum and "НЕТ ЗНАЧ!" in the read-out.
//
// A double click anywhere in the strip, on any of its controls too, posts an
// event to the strip; SetRequested is emitted when that event is handled, so
// the set dialog opens outside the mouse handler of a control the dialog may
// delete. Whoever owns the strip decides whether the dialog may open.
//
// The strip is the display control of the gauge entries pointing at it
// (IGaugeStrip): the polling tick writes through the four primitives, and
// BuildFor collects the entries pointing here. When the last entry pointing
// here goes (the parameter list was cleared), the gauges are removed at the
// next turn of the event loop, so no gauge of a gone parameter stays on show.
#pragma once

#include <QScrollArea>
#include <string>
#include <vector>

#include "description/display_control.h"
#include "monitor/gauge_strip_plan.h"

class QLabel;

namespace qdm {
class ParamList;
class TExpressionParser;
}  // namespace qdm

namespace qdm::ui {

class TGauge;

class TGaugeStrip : public QScrollArea, public IGaugeStrip {
  Q_OBJECT

 public:
  explicit TGaugeStrip(QWidget* parent = nullptr, char decimalSeparator = '.');

  // BuildGauges: every old control goes, the five of each gauge are made in
  // list order and laid out at `gaugeHeight`.
  void Build(const std::vector<TGaugeSpec>& gauges, int gaugeHeight = kDefaultGaugeHeight);
  // ArrangeGauges: the rows again at a new gauge height.
  void Arrange(int gaugeHeight);
  // BuildGauges over the parameter list: one gauge per display entry pointing
  // here, in list order, each entry getting its gauge's index as Position;
  // the limits are evaluated now with `parser`.
  void BuildFor(ParamList& params, TExpressionParser* parser, int gaugeHeight);
  // The read-outs' decimal separator (the locale's), for the next build.
  void SetDecimalSeparator(char sep) { sep_ = sep; }
  int GaugeHeight() const { return gaugeHeight_; }

  int GaugeCount() const { return static_cast<int>(gauges_.size()); }
  // The height the strip asks for: below the last row, at least 20.
  int StripHeight() const { return stripHeight_; }
  // The control named `name` + `suffix` (kGaugeSuffix, kGaugeLabelSuffix...),
  // or null.
  QWidget* Child(const std::string& name, const char* suffix) const;
  TGauge* Gauge(const std::string& name) const;
  QLabel* Label(const std::string& name, const char* suffix = kGaugeLabelSuffix) const;

  // --- IGaugeStrip: the polling tick's primitives; a name without a gauge
  // gives false.
  DisplayKind Kind() const override { return DisplayKind::GaugeBox; }
  std::string Name() const override { return "GaugeBox"; }
  bool GaugeProgress(const std::string& name, int32_t& progress, int32_t& minimum) const override;
  void SetGaugeProgress(const std::string& name, int32_t progress) override;
  bool GaugeLabel(const std::string& name, std::string& caption) const override;
  void SetGaugeLabel(const std::string& name, const std::string& caption) override;
  void DisplayItemGone(const TParamDispItem& item) override;
  // One value for the gauge of `name`, with the unit it was built with;
  // false when the strip has no such gauge.
  bool ShowValue(const std::string& name, double value);

  // How many gauge positions and read-outs were written since the build.
  int Writes() const { return writes_; }

  QSize sizeHint() const override;

 signals:
  void SetRequested();
  void StripHeightChanged(int height);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Clear();
  void MakeGauge(const TGaugeSpec& entry);
  void PlaceRows();
  void Watch(QWidget* widget);
  int ClientWidth() const;

  QWidget* content_;
  std::vector<TGaugeSpec> gauges_;
  std::vector<int> tops_;
  int gaugeHeight_ = kDefaultGaugeHeight;
  int buildWidth_ = 0;
  int stripHeight_ = kEmptyStripHeight;
  int writes_ = 0;
  char sep_;
  bool pruneQueued_ = false;
};

}  // namespace qdm::ui
