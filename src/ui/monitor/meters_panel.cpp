/*
 * Builds the meters tab as a vertical splitter, with the meters grid above and the gauge strip
 * below. The strip's requested height is stored by SetGaugesHeight and applied by ApplySizes,
 * which gives the rest to the grid. The grid viewport's resizes refit its columns, and its double
 * clicks ask for the meters' set dialog.
 */
#include "ui/monitor/meters_panel.h"

#include <QEvent>
#include <QFontDatabase>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/monitor/meter_grid.h"
#include "ui/widgets/gauge_strip.h"
#include "ui/widgets/grid_options.h"
#include "ui/widgets/widget_helpers.h"

namespace qdm::ui {

TMetersPanel::TMetersPanel(QWidget* parent)
    : QWidget(parent), designFont_(QFontDatabase::systemFont(QFontDatabase::GeneralFont)) {
  setObjectName("MetersTab");
  designFont_.setPointSize(10);  // larger than the statistics grid's
  splitter_ = Named(new QSplitter(Qt::Vertical, this), "Splitter2");
  splitter_->setHandleWidth(kSplitterWidth);
  splitter_->setChildrenCollapsible(false);
  grid_ = new TMeterGrid(splitter_);  // headings "Индикатор", "Значение"
  grid_->setFont(designFont_);
  // The gauge strip may not grow past the tab's height less 50.
  grid_->setMinimumHeight(50 - kSplitterWidth);
  QPalette info = grid_->palette();
  info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
  grid_->setPalette(info);
  gauges_ = new TGaugeStrip(splitter_);
  gauges_->setMinimumHeight(kEmptyStripHeight);
  splitter_->addWidget(grid_);
  splitter_->addWidget(gauges_);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  grid_->viewport()->installEventFilter(this);
  connect(gauges_, &TGaugeStrip::SetRequested, this, &TMetersPanel::GaugeSetRequested);
  // The strip takes the height its gauges ask for.
  connect(gauges_, &TGaugeStrip::StripHeightChanged, this, [this](int height) {
    SetGaugesHeight(height);
    // While the splitter is hidden, the height is only stored; the next ApplySizes call uses it.
    if (splitter_->isVisible()) ApplySizes();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
}

QScrollArea* TMetersPanel::Gauges() const { return gauges_; }

void TMetersPanel::SetGaugesHeight(int height) { gaugesHeight_ = std::max(0, height); }

void TMetersPanel::ApplySizes() {
  const int down = splitter_->height() - kSplitterWidth;
  // For example, a splitter height of 305 leaves 300 below the handle; with the grid minimum at 45
  // the strip gets at most 255, so a request of 400 yields 255 for the strip and 45 for the grid.
  const int gauges = std::clamp(gaugesHeight_, 0, std::max(0, down - grid_->minimumHeight()));
  splitter_->setSizes({down - gauges, gauges});
}

void TMetersPanel::FitColumns() {
  // Passes 0 when no width source is set.
  FitGridColumns(*grid_, valueColumnWidth_ ? valueColumnWidth_() : 0);
}

bool TMetersPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport()) {
    if (event->type() == QEvent::Resize) FitColumns();
    if (event->type() == QEvent::MouseButtonDblClick) emit MeterSetRequested();
  }
  // Events are only observed, never consumed, so the viewport still handles them.
  return QWidget::eventFilter(watched, event);
}

}  // namespace qdm::ui
