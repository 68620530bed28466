/*
 * Builds the three ready-named containers the windows and panels use: a read-only grid, a scroll
 * area with its own contents widget, and a bar for buttons. Each takes its parent and gets its
 * object name through Named.
 */
#include "ui/widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QTableWidget>

namespace qdm::ui {

QTableWidget* DataGrid(QWidget* parent, const char* name, int columns) {
  // The grid starts with one row and `columns` columns.
  auto* g = Named(new QTableWidget(1, columns, parent), name);
  g->verticalHeader()->hide();
  g->setFrameStyle(QFrame::NoFrame);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->horizontalHeader()->setFont(Bold(g->font()));
  g->horizontalHeader()->setStyleSheet("QHeaderView::section { background-color: #c0c0c0; }");
  return g;
}

QScrollArea* ScrollBox(QWidget* parent, const char* name) {
  auto* box = Named(new QScrollArea(parent), name);
  box->setWidgetResizable(true);
  box->setWidget(new QWidget);
  // The contents widget takes the box's name plus "Contents", so a box "X" holds "XContents".
  box->widget()->setObjectName(QString(name) + "Contents");
  return box;
}

QWidget* ButtonBar(QWidget* parent, const char* name) {
  auto* bar = Named(new QWidget(parent), name);
  new QHBoxLayout(bar);
  return bar;
}

}  // namespace qdm::ui
