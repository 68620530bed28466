// Small helpers the windows and panels build their widgets with.
#pragma once

#include <QFont>
#include <QString>

class QScrollArea;
class QTableWidget;
class QWidget;

namespace qdm::ui {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

inline QFont Bold(QFont f) {
  f.setBold(true);
  return f;
}

// A read-only table with a grey bold heading row and no row numbers.
QTableWidget* DataGrid(QWidget* parent, const char* name, int columns);
// A scroll area whose contents widget ("<name>Contents") resizes with it.
QScrollArea* ScrollBox(QWidget* parent, const char* name);
// An empty bar for a row of buttons.
QWidget* ButtonBar(QWidget* parent, const char* name);

}  // namespace qdm::ui
