#include "ui/monitor/statistics_panel.h"

#include <QFontDatabase>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/widgets/widget_helpers.h"

namespace qdm::ui {
namespace {

constexpr int kRunMarkRole = Qt::UserRole + 1;

}  // namespace

TStatisticsPanel::TStatisticsPanel(QWidget* parent)
    : QWidget(parent), designFont_(QFontDatabase::systemFont(QFontDatabase::GeneralFont)) {
  setObjectName("StatPage");
  designFont_.setPointSize(8);
  grid_ = DataGrid(this, "StatGrid", 1);
  grid_->setFont(designFont_);
  buttonBar_ = ui::ButtonBar(this, "StatButtonPanel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_, 1);
  layout->addWidget(buttonBar_);
}

void TStatisticsPanel::ShowRow(size_t row, const std::vector<std::string>& cells,
                               bool startsRun) {
  const int r = static_cast<int>(row);
  if (grid_->rowCount() <= r) grid_->setRowCount(r + 1);
  if (grid_->columnCount() < static_cast<int>(cells.size()))
    grid_->setColumnCount(static_cast<int>(cells.size()));
  for (size_t c = 0; c < cells.size(); ++c) {
    const QString text = QString::fromStdString(cells[c]);
    QTableWidgetItem* item = grid_->item(r, static_cast<int>(c));
    if (item == nullptr) {
      grid_->setItem(r, static_cast<int>(c), new QTableWidgetItem(text));
    } else if (item->text() != text) {
      item->setText(text);
    }
  }
  if (QTableWidgetItem* first = grid_->item(r, 0)) first->setData(kRunMarkRole, startsRun);
  grid_->selectRow(r);
  grid_->scrollToItem(grid_->item(r, 0));
}

bool TStatisticsPanel::RowStartsRun(int row) const {
  const QTableWidgetItem* first = grid_->item(row, 0);
  return first != nullptr && first->data(kRunMarkRole).toBool();
}

}  // namespace qdm::ui
