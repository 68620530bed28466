// The meters tab `MetersTab`: the meters grid `MetGrid` over the gauge strip
// `GaugeBox` (TGaugeStrip), split by `Splitter2`. The panel owns them (Qt
// parent-child); the grid and the strip are the display controls the meters'
// and the gauges' display entries write to. Any window that shows live meters
// builds one.
//
// The strip takes the height its gauges ask for whenever they are built or
// arranged; the splitter never lets it grow past the tab's height less 50.
// A double click on the grid asks for the meters' set dialog
// (MeterSetRequested), one anywhere on the strip for the gauges' set dialog
// (GaugeSetRequested, queued by the strip); the window decides whether it
// may open.
#pragma once

#include <QWidget>
#include <functional>

class QScrollArea;
class QSplitter;

namespace qdm::ui {

class TGaugeStrip;
class TMeterGrid;

class TMetersPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSplitterWidth = 5;

  explicit TMetersPanel(QWidget* parent = nullptr);

  TMeterGrid& Grid() { return *grid_; }
  QSplitter* Splitter() const { return splitter_; }
  QScrollArea* Gauges() const;
  TGaugeStrip& Strip() { return *gauges_; }
  // The font the meters grid is designed with (before the options apply theirs).
  const QFont& DesignFont() const { return designFont_; }

  // The height the gauge strip asks for; it takes it at the next ApplySizes
  // (once the splitter has its real size), within the grid's minimum height.
  void SetGaugesHeight(int height);
  void ApplySizes();
  // Where the value column's width comes from (VALCOLWIDTH of the options): the
  // meters grid's columns are fitted to it whenever the grid's width changes.
  void SetValueColumnWidth(std::function<int()> width) { valueColumnWidth_ = std::move(width); }
  void FitColumns();

 signals:
  void MeterSetRequested();
  void GaugeSetRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QFont designFont_;
  QSplitter* splitter_;
  TMeterGrid* grid_;
  TGaugeStrip* gauges_;
  int gaugesHeight_ = 25;
  std::function<int()> valueColumnWidth_;
};

}  // namespace qdm::ui
