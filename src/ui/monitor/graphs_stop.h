// `GraphsStopBtnClick`: the stop-graphs toggle is a counter, not a flag. The
// user's toggle and the program's own pauses raise and lower GraphsStopCount;
// graphs are frozen while it is above 0 and the button stays down meanwhile.
#pragma once

#include <cstdint>
#include <string>

class QAbstractButton;

namespace qdm::ui {

inline constexpr const char* kStopGraphsHint = "Остановить графики";
inline constexpr const char* kStartGraphsHint = "Запустить графики";

struct TGraphsStopState {
  bool down = false;
  std::string hint;
};

// `down` is the button's state after the click; returns the state to show.
TGraphsStopState GraphsStop(int32_t& count, bool down);

// The button's handler. `byProgram`: called by the program (the Pause key),
// which toggles the button first, as a user's click already has.
void GraphsStopBtnClick(int32_t& count, QAbstractButton& button, bool byProgram);

}  // namespace qdm::ui
