// What the main window shows of the link and the open file, kept by the core as
// plain state: the lamp, the state line, the identity text with its hint, the
// caption and whether the description allows the diagnostics tab. The core
// changes it and tells the view; the GUI paints it, the command-line tool
// prints parts of it, tests read it. Which commands are enabled is no part of
// it: the view computes that from the program's facts (app/commands.h).
#pragma once

#include <cstdint>
#include <string>

namespace qdm {

inline constexpr const char* kProgramVersion = "1.7b";
inline constexpr const char* kCaptionPrefix = "QDM-System Конфигуратор ";
inline constexpr const char* kApplicationTitle = "QDM System Configurator";
inline constexpr uint32_t kLampRed = 0x0000FF;
inline constexpr uint32_t kLampGreen = 0x00FF00;

struct ShellState {
  uint32_t lamp = kLampRed;
  std::string stateText;
  std::string versionText;
  std::string versionHint;
  std::string caption = std::string(kCaptionPrefix) + kProgramVersion;
  bool diagnosticsVisible = false;
};

// The view of the shell state. StateChanged must paint at once (the state line
// is shown even in the middle of a long sequence of exchanges).
class IShellView {
 public:
  virtual ~IShellView() = default;
  virtual void StateChanged(const ShellState& state) = 0;
  // Lets the user interface process pending events (end of a polling tick).
  virtual void ProcessEvents() {}
  // Brings the settings tab (the first page of the settings/diagnostics tabs)
  // to the front; a successful connection does this.
  virtual void ShowSettingsTab() {}
};

}  // namespace qdm
