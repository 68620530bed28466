// The graphs tab `IndGraphsTab`: the graph box `IndBox` the charts go into and
// the button bar `GraphButtonPanel` under it. The panel owns them (Qt
// parent-child) and says what its charts are for the command states
// (AreaState). The main window and every live-data window build one.
#pragma once

#include <QWidget>

#include "app/commands.h"

class QScrollArea;

namespace qdm::ui {

class TGraphsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TGraphsPanel(QWidget* parent = nullptr);

  QScrollArea* Box() const { return box_; }
  QWidget* ButtonBar() const { return buttonBar_; }
  // The charts of this graph box, as the command states read them.
  GraphAreaState AreaState() const;

 private:
  QScrollArea* box_;
  QWidget* buttonBar_;
};

}  // namespace qdm::ui
