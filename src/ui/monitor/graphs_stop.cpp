/*
 * Keeps the stop-graphs button in step with a pause counter that each down click raises and each
 * up click lowers.
 */
#include "ui/monitor/graphs_stop.h"

#include <QAbstractButton>

namespace qdm::ui {

TGraphsStopState GraphsStop(int32_t& count, bool down) {
  if (down) {
    ++count;
  } else {
    --count;
  }
  TGraphsStopState state;
  state.down = count >= 1;
  state.hint = count <= 1 ? kStopGraphsHint : kStartGraphsHint;
  return state;
}

void GraphsStopBtnClick(int32_t& count, QAbstractButton& button, bool byProgram) {
  if (byProgram) button.setChecked(!button.isChecked());
  const TGraphsStopState state = GraphsStop(count, button.isChecked());
  // Blocks the button's signals, so setting its checked state here emits no toggled signal.
  const QSignalBlocker quiet(button);
  button.setChecked(state.down);
  button.setToolTip(QString::fromStdString(state.hint));
}

}  // namespace qdm::ui
