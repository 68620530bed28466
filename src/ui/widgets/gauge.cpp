/*
 * Paints a gauge into an off-screen image and copies that image to the widget on each paint. Every
 * setter reports to Changed whether its value really changed; Changed marks the picture stale and
 * schedules a repaint. Picture allocates a new image only when the widget's size differs from the
 * image's, and redraws only when the picture is stale. DrawPicture composes the background, the
 * kind's shape, an optional border and an optional percentage text, in that order.
 */
#include "ui/widgets/gauge.h"

#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace qdm::ui {
namespace {

QRect ToQt(const TGaugeRect& r) { return {r.left, r.top, r.width, r.height}; }

}  // namespace

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
  resize(100, 100);
  // The cached image covers every pixel of the widget, so Qt need not clear the background before
  // each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// An unchanged value arrives as false and costs neither a redraw nor an update.
void TGauge::Changed(bool repaint) {
  if (!repaint) return;
  stale_ = true;
  update();
}

// std::exchange stores the new value and returns the old one, so the comparison tells whether
// anything changed; the model setters report the same themselves.
void TGauge::SetKind(TGaugeKind kind) { Changed(std::exchange(kind_, kind) != kind); }
void TGauge::SetShowText(bool show) { Changed(std::exchange(showText_, show) != show); }
void TGauge::SetBorderStyle(TGaugeBorderStyle style) { Changed(std::exchange(border_, style) != style); }
void TGauge::SetForeColor(const QColor& color) { Changed(std::exchange(fore_, color) != color); }
void TGauge::SetBackColor(const QColor& color) { Changed(std::exchange(back_, color) != color); }
void TGauge::SetMinValue(int32_t value) { Changed(model_.SetMinValue(value)); }
void TGauge::SetMaxValue(int32_t value) { Changed(model_.SetMaxValue(value)); }
void TGauge::SetRange(int32_t minimum, int32_t maximum) { Changed(model_.SetRange(minimum, maximum)); }
void TGauge::SetProgress(int32_t value) { Changed(model_.SetProgress(value)); }

const QImage& TGauge::Picture() {
  // At zero or negative size the old image, possibly null, is returned untouched, and paintEvent
  // then draws nothing.
  if (width() <= 0 || height() <= 0) return image_;
  // A fresh image holds undefined pixels, so it is marked stale and drawn even when no setting
  // changed.
  if (image_.size() != size()) {
    image_ = QImage(size(), QImage::Format_RGB32);
    ++allocations_;
    stale_ = true;
  }
  if (stale_) DrawPicture();
  return image_;
}

void TGauge::paintEvent(QPaintEvent*) {
  const QImage& picture = Picture();
  QPainter p(this);
  if (!picture.isNull()) p.drawImage(0, 0, picture);
}

void TGauge::DrawPicture() {
  stale_ = false;
  ++pictures_;
  QPainter p(&image_);
  p.fillRect(image_.rect(), palette().color(QPalette::Window));
  const TGaugeRect inner = GaugeInner(width(), height(), border_);
  const QRect area = ToQt(inner);
  const int percent = model_.PercentDone();
  switch (kind_) {
    case TGaugeKind::gkText:
      p.fillRect(area, back_);
      break;
    case TGaugeKind::gkHorizontalBar:
    case TGaugeKind::gkVerticalBar:
      p.fillRect(area, back_);
      p.fillRect(ToQt(GaugeBarFill(kind_, inner, percent)), fore_);
      break;
    case TGaugeKind::gkPie: {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(fore_);
      p.setBrush(back_);
      // Shrinking by one pixel keeps the outline's right and bottom edges inside the area.
      const QRect oval = area.adjusted(0, 0, -1, -1);
      p.drawEllipse(oval);
      if (auto sector = GaugePieSector(percent)) {
        p.setBrush(fore_);
        p.drawPie(oval, sector->start16, sector->span16);
      }
      break;
    }
    case TGaugeKind::gkNeedle: {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(fore_);
      p.setBrush(back_);
      // The upper half of an ellipse twice the area's height.
      const QRect oval(area.left(), area.top(), area.width() - 1, 2 * area.height() - 2);
      p.drawPie(oval, 0, 180 * 16);
      p.setRenderHint(QPainter::Antialiasing, false);
      const TGaugePoint base = GaugeNeedleBase(inner);
      const TGaugePoint tip = GaugeNeedleTip(inner, percent);
      p.drawLine(base.x, base.y, tip.x, tip.y);
      break;
    }
  }
  // The border and text are drawn without antialiasing, whichever kind turned it on.
  p.setRenderHint(QPainter::Antialiasing, false);
  if (border_ == TGaugeBorderStyle::bsSingle) {
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(image_.rect().adjusted(0, 0, -1, -1));
  }
  if (showText_) {
    // White text combined by exclusive or: light over dark, dark over light.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(area, Qt::AlignCenter, QString::asprintf("%d%%", percent));
  }
}

}  // namespace qdm::ui
