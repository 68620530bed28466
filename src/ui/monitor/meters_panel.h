// The meters tab `MetersTab`: the meters grid `MetGrid` over the gauge strip
// `GaugeBox`, split by `Splitter2`. The panel owns them (Qt parent-child); the
// meters grid is the display control the meters' display entries write to.
// Any window that shows live meters builds one.
#pragma once

#include <QWidget>
#include <functional>

class QScrollArea;
class QSplitter;

namespace qdm::ui {

class TMeterGrid;

class TMetersPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSplitterWidth = 5;

  explicit TMetersPanel(QWidget* parent = nullptr);

  TMeterGrid& Grid() { return *grid_; }
  QSplitter* Splitter() const { return splitter_; }
  QScrollArea* Gauges() const { return gauges_; }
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QFont designFont_;
  QSplitter* splitter_;
  TMeterGrid* grid_;
  QScrollArea* gauges_;
  int gaugesHeight_ = 25;
  std::function<int()> valueColumnWidth_;
};

}  // namespace qdm::ui
