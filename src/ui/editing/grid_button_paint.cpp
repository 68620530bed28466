/*
 * Paints the button cells of the grids. DrawButtonFace fills the cell and draws a one-pixel bevel,
 * DrawButtonGlyph draws the kind's symbol in the ink colour, and DrawGridButton puts the two
 * together. The painter keeps the last pen it was given, but its brush is left empty.
 */
#include "ui/editing/grid_button_paint.h"

#include <QPainter>
#include <QPolygon>

namespace qdm::ui {

void DrawButtonFace(QPainter& p, const QRect& rect, const QColor& face, bool sunken) {
  // The bevel lines run on r, one pixel inside the right and bottom edges of the area that is
  // filled.
  const QRect r = rect.adjusted(0, 0, -1, -1);
  p.fillRect(rect, face);
  const QColor light = Qt::white;
  const QColor shadow = Qt::gray;
  // A raised face has light top and left edges and shadowed bottom and right edges; a sunken face
  // swaps the two colours.
  p.setPen(sunken ? shadow : light);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(sunken ? light : shadow);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

void DrawButtonGlyph(QPainter& p, const QRect& rect, char kind, const QColor& ink) {
  const int cx = rect.left() + rect.width() / 2;
  const int cy = rect.top() + rect.height() / 2;
  // The arm is a third of the smaller of the width and half the height, at least 2. For a 21×19
  // cell that is min(21, 9) / 3 = 3, so each bar is 7 pixels long.
  const int arm = std::max(2, std::min(rect.width(), rect.height() / 2) / 3);
  p.setPen(QPen(ink, 1));
  p.setBrush(ink);
  switch (kind) {
    case '1': {
      // For a cell with top 0 and height 19, the plus sits at y 4 and the minus at y 14 (57 / 4).
      const int up = rect.top() + rect.height() / 4;
      const int down = rect.top() + (rect.height() * 3) / 4;
      p.drawLine(cx - arm, up, cx + arm, up);
      p.drawLine(cx, up - arm, cx, up + arm);
      p.drawLine(cx - arm, down, cx + arm, down);
      break;
    }
    case '2': {
      // A triangle pointing down, filled with the ink brush; with h = 3 its base is 6 pixels wide
      // and 2 pixels above the centre.
      const int h = std::max(2, arm);
      QPolygon arrow;
      arrow << QPoint(cx - h, cy - h / 2) << QPoint(cx + h, cy - h / 2) << QPoint(cx, cy + h / 2 + 1);
      p.drawPolygon(arrow);
      break;
    }
    case '3': {
      // For a 21×19 cell, w = 9 and h = 8, so the axes meet 4 pixels left of and 4 below the
      // centre.
      const int w = std::max(4, rect.width() / 2 - 1);
      const int h = std::max(4, rect.height() / 2 - 1);
      const int x0 = cx - w / 2;
      const int y0 = cy + h / 2;
      p.setBrush(Qt::NoBrush);
      p.drawLine(x0, y0, x0 + w, y0);      // axis
      p.drawLine(x0, y0, x0, y0 - h);      // axis
      QPolygon curve;
      curve << QPoint(x0 + 1, y0 - 1) << QPoint(x0 + w / 3, y0 - h / 2) << QPoint(x0 + (2 * w) / 3, y0 - h / 3)
            << QPoint(x0 + w, y0 - h);
      p.drawPolyline(curve);
      break;
    }
    default:
      break;
  }
  // Cleared so that later drawing with this painter is not filled with the ink.
  p.setBrush(Qt::NoBrush);
}

void DrawGridButton(QPainter& p, const QRect& rect, char kind, const QColor& face, const QColor& ink,
                    bool sunken) {
  // An unknown kind gets neither face nor glyph.
  if (kind < '1' || kind > '3') return;
  DrawButtonFace(p, rect, face, sunken);
  // A pressed face moves its glyph by a pixel, as a pushed button does.
  DrawButtonGlyph(p, sunken ? rect.translated(1, 1) : rect, kind, ink);
}

}  // namespace qdm::ui
