// TGauge: a gauge control over the core gauge model (monitor/gauge_model.h).
//
// The model keeps the range and position and says when a change needs a new
// picture; this widget paints that picture into an off-screen image (kept
// until the control's size changes) and copies it to the screen. Kinds: text
// only, horizontal bar (the gauge strip's), vertical bar, pie and needle; with
// ShowText the percentage is written over the picture by colour inversion, so
// it stays readable over both colours.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "monitor/gauge_model.h"

namespace qdm::ui {

class TGauge : public QWidget {
  Q_OBJECT

 public:
  explicit TGauge(QWidget* parent = nullptr);

  TGaugeKind Kind() const { return kind_; }
  void SetKind(TGaugeKind kind);
  bool ShowText() const { return showText_; }
  void SetShowText(bool show);
  TGaugeBorderStyle BorderStyle() const { return border_; }
  void SetBorderStyle(TGaugeBorderStyle style);
  QColor ForeColor() const { return fore_; }
  void SetForeColor(const QColor& color);
  QColor BackColor() const { return back_; }
  void SetBackColor(const QColor& color);

  int32_t MinValue() const { return model_.MinValue(); }
  int32_t MaxValue() const { return model_.MaxValue(); }
  int32_t Progress() const { return model_.Progress(); }
  int PercentDone() const { return model_.PercentDone(); }
  // A minimum above the maximum (or the reverse) throws EError with
  // kGaugeRangeError and leaves the gauge as it was.
  void SetMinValue(int32_t value);
  void SetMaxValue(int32_t value);
  void SetRange(int32_t minimum, int32_t maximum);
  void SetProgress(int32_t value);

  // How often the picture was drawn and its image allocated (the cost of a
  // change, for tests and benchmarks).
  int PictureCount() const { return pictures_; }
  int ImageAllocations() const { return allocations_; }
  // The picture as the next paint shows it.
  const QImage& Picture();

  QSize sizeHint() const override { return {100, 100}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Changed(bool repaint);
  void DrawPicture();

  TGaugeModel model_;
  TGaugeKind kind_ = TGaugeKind::gkHorizontalBar;
  bool showText_ = true;
  TGaugeBorderStyle border_ = TGaugeBorderStyle::bsSingle;
  QColor fore_ = Qt::black;
  QColor back_ = Qt::white;
  QImage image_;
  bool stale_ = true;
  int pictures_ = 0;
  int allocations_ = 0;
};

}  // namespace qdm::ui
