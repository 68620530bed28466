// Drawing of the button cells of the settings grids: a button face in the
// grid's colour, raised (white upper-left, grey lower-right edges) or sunken
// (the other way round), with the glyph of its kind: '1' plus over minus (step
// up in the upper half, down in the lower), '2' a down arrow (list of labels),
// '3' a small curve (array editor).
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace qdm::ui {

void DrawButtonFace(QPainter& painter, const QRect& rect, const QColor& face, bool sunken);
void DrawButtonGlyph(QPainter& painter, const QRect& rect, char kind, const QColor& ink);
// Face and glyph; nothing for a kind outside '1' to '3'.
void DrawGridButton(QPainter& painter, const QRect& rect, char kind, const QColor& face,
                    const QColor& ink, bool sunken);

}  // namespace qdm::ui
