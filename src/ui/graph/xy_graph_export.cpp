// What a user takes away from a chart: its picture (PNG, or SVG when the file
// name ends in ".svg") and its points as CSV, from the chart's context menu.
// Every file is written whole or not at all.
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "graph/curve_file.h"
#include "ui/graph/xy_graph.h"
#include "util/atomic_file.h"

namespace qdm::ui {

bool TXYGraph::SaveImage(const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = "Не удалось сохранить изображение " + path + ": " + why;
    return false;
  };
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  if (QFileInfo(path).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size());
    svg.setViewBox(rect());
    svg.setTitle(QString::fromStdString(model_.GraphTitle));
    QPainter p;
    if (!p.begin(&svg)) return fail("SVG");
    RenderTo(p);
    p.end();
  } else {
    const QImage& image = RenderFrame();
    if (image.isNull() || !image.save(&file, "PNG")) return fail(file.errorString());
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

bool TXYGraph::ExportCsv(const QString& path, QString* error) {
  std::string why;
  if (!WriteFileAtomic(path.toStdString(), graph::ChartCsv(model_), &why)) {
    if (error) *error = QString::fromStdString(why);
    return false;
  }
  return true;
}

void TXYGraph::contextMenuEvent(QContextMenuEvent* e) {
  // A plain right click glides; the menu is Ctrl+right click or the menu key.
  if (e->reason() == QContextMenuEvent::Mouse && !(e->modifiers() & Qt::ControlModifier)) {
    e->accept();
    return;
  }
  OpenContextMenu(e->globalPos());
}

void TXYGraph::OpenContextMenu(const QPoint& globalPos) {
  QMenu menu(this);
  menu.setAccessibleName("Меню графика");
  menu.addAction(saveImageAction_);
  menu.addAction(exportCsvAction_);
  menu.exec(globalPos);
}

void TXYGraph::SaveImageAsked() {
  QString path = QFileDialog::getSaveFileName(this, "Сохранить изображение", QString(),
                                              "PNG (*.png);;SVG (*.svg)");
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += ".png";
  QString error;
  if (!SaveImage(path, &error)) QMessageBox::warning(this, windowTitle(), error);
}

void TXYGraph::ExportCsvAsked() {
  QString path =
      QFileDialog::getSaveFileName(this, "Экспорт данных в CSV", QString(), "CSV (*.csv)");
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += ".csv";
  QString error;
  if (!ExportCsv(path, &error)) QMessageBox::warning(this, windowTitle(), error);
}

}  // namespace qdm::ui
