#include "ui/monitor/graphs_panel.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/widgets/widget_helpers.h"

namespace qdm::ui {

TGraphsPanel::TGraphsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("IndGraphsTab");
  box_ = ScrollBox(this, "IndBox");
  buttonBar_ = ui::ButtonBar(this, "GraphButtonPanel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box_, 1);
  layout->addWidget(buttonBar_);
}

GraphAreaState TGraphsPanel::AreaState() const {
  return GraphAreaState{};  // the box holds no charts yet
}

}  // namespace qdm::ui
