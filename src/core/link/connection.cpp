/*
 * Connects to and disconnects from the unit over the serial link, and keeps the shell's lamp,
 * caption, buttons and state line in step with the link. Connect drives it: SearchAndLoad tries
 * the ports through OpenLink, then loads the description and identifies the unit. FinishConnected
 * or FinishDisconnected then sets up the window for the state reached, also when a step threw.
 * SetLinkErrors is the one place where the error count, the lamp and the save buttons change. When
 * the count recovers to zero while connected, it rereads the calibrations through
 * ReadCalibrations.
 */
#include "link/connection.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/file_mode.h"
#include "calib/service_data.h"
#include "description/desc_select.h"
#include "description/param_item.h"
#include "description/param_loader.h"
#include "description/param_views.h"
#include "description/value_coding.h"
#include "monitor/display_control.h"
#include "monitor/polling_cycle.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

std::string BaseCaption() { return std::string(kCaptionPrefix) + kProgramVersion; }

// This is at least three even when LOST_COUNT is smaller; SetLinkErrors then clamps the stored
// count to LOST_COUNT, so LOST_COUNT 1 gives 3 here and 1 stored.
int32_t LostLimit(const Context& ctx) { return std::max<int32_t>(3, ctx.options.LOST_COUNT); }

void SetTimer(Context& ctx, bool enabled) {
  if (ctx.pollTimer) ctx.pollTimer->SetEnabled(enabled);
}

// The options may have changed since the last connection (options dialog).
void ApplyPortOptions(Context& ctx) {
  PortConfig& c = ctx.port.Config();
  c.devicePaths = ctx.options.PORT_PATHS;
  c.waitAnswerMs = ctx.options.WAIT_COM_ANSWER;
  c.overlapped = ctx.options.OVERLAP != 0;
}

// The ports of the search and the text the state line shows for each.
struct PortTry {
  int number;
  std::string text;
};
// With no device override, COM_PORT 3 gives the single try 3, while COM_PORT 0 or below gives 1,
// 2, 3 and 4 in that order.
std::vector<PortTry> PortsToTry(const Context& ctx) {
  std::vector<PortTry> ports;
  const std::string& device = ctx.port.Config().overridePath;
  if (!device.empty()) {
    // One device given on the command line: it stands for every port number.
    ports.push_back({1, "Поиск на " + device});
    return ports;
  }
  auto add = [&](int n) { ports.push_back({n, "Поиск на COM_" + std::to_string(n)}); };
  if (ctx.options.COM_PORT > 0) {
    add(ctx.options.COM_PORT);
  } else {
    for (int n = 1; n <= 4; ++n) add(n);
  }
  return ports;
}

void FinishConnected(Context& ctx) {
  // The service data dialog may fail on its log file; the connection itself
  // is made, so the window is finished first and the error reported after.
  std::exception_ptr serviceError;
  try {
    ShowServiceData(ctx, false);
  } catch (...) {
    serviceError = std::current_exception();
  }
  // The caption names the description file that OpenLink selected.
  ctx.shell.caption = BaseCaption() + " [" + ctx.DescFileName + "]";
  ctx.NotifyShell();
  // Connect set the count to the lost limit first, so this drop to zero turns the lamp green and
  // enables saving. When that count counted as lost, it also rereads the calibrations.
  SetLinkErrors(ctx, 0);
  SetTimer(ctx, true);
  ctx.view->ShowSettingsTab();
  ctx.shell.connEnabled = false;
  ctx.shell.discEnabled = true;
  ctx.shell.pSearchEnabled = true;
  UpdateButtons(ctx);
  if (serviceError) std::rethrow_exception(serviceError);
}

void FinishDisconnected(Context& ctx) {
  SetTimer(ctx, false);
  ClearParams(ctx, true);
  CloseLink(ctx);
  // Back at the lost limit the lamp is red, and saving stays enabled only while a file is open.
  SetLinkErrors(ctx, LostLimit(ctx));
  ctx.shell.versionText.clear();
  ctx.shell.versionHint.clear();
  ctx.shell.caption = BaseCaption();
  ctx.shell.connEnabled = true;
  ctx.shell.discEnabled = false;
  ctx.shell.pSearchEnabled = false;
  UpdateButtons(ctx);
}

void SearchAndLoad(Context& ctx) {
  ApplyPortOptions(ctx);
  std::vector<PortTry> ports = PortsToTry(ctx);
  // The loop ends at the first port that opens. An ENoAnswer from any port but the last is
  // swallowed so the next one is tried, the last port's goes to the caller, and any other
  // exception stops the search at once.
  for (size_t i = 0; i < ports.size() && !ctx.connected; ++i) {
    ctx.SetStateText(ports[i].text);
    try {
      ctx.connected = OpenLink(ctx, ports[i].number);
    } catch (const ENoAnswer&) {
      if (i + 1 == ports.size()) throw;
    }
  }
  if (!ctx.connected) return;
  try {
    SetFileOpen(ctx, false);
    LoadParams(ctx, ctx.DescFileName);
    // Identify decides the final state: false leaves the unit unconnected and is reported as
    // kUnitLinkError below.
    ctx.connected = Identify(ctx);
  } catch (...) {
    // A unit whose description cannot be loaded is not connected: the finish
    // must not start polling over a half-built parameter list.
    ctx.connected = false;
    throw;
  }
  if (!ctx.connected) throw ENoAnswer(kUnitLinkError);
}

}  // namespace

// The raw count is compared before clamping, so a repeated call with the same value changes
// nothing, not even the state line.
void SetLinkErrors(Context& ctx, int32_t count) {
  if (count == ctx.LinkErrors) return;
  const bool wasLost = ctx.LinkLost();
  ctx.LinkErrors = std::max<int32_t>(0, std::min(count, ctx.options.LOST_COUNT));

  ShellState& s = ctx.shell;
  bool changed = false;
  const uint32_t lamp = ctx.LinkLost() ? kLampRed : kLampGreen;
  if (s.lamp != lamp) {
    s.lamp = lamp;
    changed = true;
  }
  // Save and reread work on an open file at any time, but on the unit only while it is connected
  // and its link is not lost.
  const bool canSave = ctx.fileOpen || (ctx.connected && !ctx.LinkLost());
  if (s.saveEnabled != canSave || s.reReadEnabled != canSave) {
    s.saveEnabled = s.reReadEnabled = canSave;
    changed = true;
  }
  if (changed) ctx.NotifyShell();
  if (ctx.connected && ctx.LinkLost()) {
    ctx.SetStateText(kDeviceLinkError);
  } else if (!s.stateText.empty()) {
    ctx.SetStateText("");
  }
  // When a lost link is back at zero errors while connected, the calibrations are read again, so
  // the shown values match the unit after the gap.
  if (wasLost && count == 0 && ctx.connected) ReadCalibrations(ctx);
}

// Returns true or throws. A port that will not open gives ENoAnswer with the port's own error text
// appended. Any failure on the way, the description selection included, closes the port before it
// propagates.
bool OpenLink(Context& ctx, int port) {
  try {
    if (!ctx.port.OpenComPort(port, ctx.options.BAUD_RATE)) {
      std::string text = kNoDevice;
      // Tell the user why (no permission, no such device), not only that.
      if (!ctx.port.LastError().empty()) text += "\r\n" + ctx.port.LastError();
      throw ENoAnswer(text);
    }
    ctx.port.SetDTR();
    ctx.port.ClrRTS();
    // Purging drops whatever was buffered before this open.
    ctx.port.PurgeCom();
    ctx.DescFileName = SelectDescriptionFile(ctx);
    return true;
  } catch (...) {
    CloseLink(ctx);
    throw;
  }
}

void CloseLink(Context& ctx) {
  ctx.SetStateText("Завершение связи");
  ctx.port.CloseComPort();
  ctx.SetStateText("Нет соединения");
}

// The error count goes to the lost limit before anything else, so the window shows no live link
// while the state changes, even when the wanted state already holds.
void Connect(Context& ctx, bool wanted) {
  SetLinkErrors(ctx, LostLimit(ctx));
  if (wanted == ctx.connected) return;
  try {
    if (wanted) {
      SearchAndLoad(ctx);
    } else {
      ctx.connected = false;
    }
  } catch (...) {
    // On a failure the window is still finished for the state reached before the exception is
    // passed on; an exception thrown by the finish itself propagates in its place.
    if (ctx.connected) {
      FinishConnected(ctx);
    } else {
      FinishDisconnected(ctx);
    }
    throw;
  }
  if (ctx.connected) {
    FinishConnected(ctx);
  } else {
    FinishDisconnected(ctx);
  }
}

// In file mode with a scratch file there is no unit: the file's version goes to the shell and
// false is returned. Otherwise the first failed exchange stops the reading and returns false,
// leaving the shell texts unchanged.
bool Identify(Context& ctx) {
  if (ctx.fileOpen && ctx.scratch) {
    ctx.shell.versionText = Format("Файл калибровок версии %d", ctx.UnitVersion);
    ctx.shell.versionHint = "Просмотр и редактирование файла калибровок";
    ctx.NotifyShell();
    return false;
  }
  ctx.SetStateText("Чтение идентификаторов блока");
  ctx.UnitSerial.clear();
  ctx.UnitDate.clear();
  // The version stays -1 when the description defines no version read, and then shows as "[v.-1]".
  ctx.UnitVersion = -1;
  const UnitSettings& u = ctx.unit;
  bool ok = true;
  if (u.VERSION_READ >= 0) {
    ok = ctx.link.Exchange(u.VERSION_READ, u.passwordAddr, 0);
    if (ok) ctx.UnitVersion = ctx.link.AnswerWord();
  }
  if (ok) {
    if (u.sernumaddr < 0) {
      ctx.UnitSerial = u.sernumstr;
      ctx.UnitDate = u.serdatestr;
    } else {
      // One character per word, in the low byte, Windows-1251.
      std::string serial, date;
      // The loop reads 32 words from sernumaddr: words 0-23 give the serial number and words 24-31
      // the date.
      for (int32_t i = 0; i < 32 && ok; ++i) {
        ok = ctx.link.Exchange(u.FLASH_READ, u.sernumaddr + i, 0);
        if (!ok) break;
        char c = static_cast<char>(ctx.link.AnswerWord() & 0xFF);
        (i < 24 ? serial : date) += c;
      }
      if (ok) {
        ctx.UnitSerial = Cp1251ToUtf8(serial);
        ctx.UnitDate = Cp1251ToUtf8(date);
      }
    }
  }
  if (ok) {
    // A date written as "dd.mm.yy" or "dd-mm-yy" shows as "dd/mm/yy".
    for (char& c : ctx.UnitDate)
      if (c == '.' || c == '\\' || c == '-' || c == ':') c = '/';
    const std::string version = std::to_string(ctx.UnitVersion);
    ctx.shell.versionText = ctx.UnitSerial + " от " + ctx.UnitDate + " [v." + version + "]";
    ctx.shell.versionHint = ctx.UnitSerial + "\r\nДата выпуска: " + ctx.UnitDate +
                            "\r\nВерсия прошивки: " + version;
    ctx.NotifyShell();
  }
  ctx.SetStateText("");
  return ok;
}

// True only when the unit answers the version read with the version Identify stored. An undefined
// version read or password address gives false. A failed exchange also counts one link error, and
// a different version puts kOtherUnit on the state line.
bool CheckSameUnit(Context& ctx) {
  const UnitSettings& u = ctx.unit;
  if (u.VERSION_READ < 0 || u.passwordAddr < 0) return false;
  if (!ctx.link.Exchange(u.VERSION_READ, u.passwordAddr, 0)) {
    SetLinkErrors(ctx, ctx.LinkErrors + 1);
    return false;
  }
  if (static_cast<int32_t>(ctx.link.AnswerWord()) != ctx.UnitVersion) {
    ctx.SetStateText(kOtherUnit);
    return false;
  }
  return true;
}

void ReadCalibrations(Context& ctx) {
  if (!ctx.CanRead()) return;
  ctx.SetStateText("Чтение калибровок");
  ctx.views->BeginUpdate();
  try {
    for (auto& p : ctx.params) {
      TParamItem& item = *p;
      // Only readable settings and diagnostics parameters with at least one display are read. The
      // value text goes to the first display's cell when that display has a control and a position
      // of 1 or more.
      if ((item.Kind != kSettings && item.Kind != kDiagnostics) || !item.Readable ||
          item.Displays.empty())
        continue;
      ReadParamValue(ctx, item);
      const TParamDispItem& first = *item.Displays.front();
      if (first.Control && first.Position >= 1)
        first.Control->SetCellText(first.Position, item.ValueText);
    }
  } catch (...) {
    ctx.views->EndUpdate();
    ctx.SetStateText("");
    throw;
  }
  ctx.views->EndUpdate();
  ctx.SetStateText("");
}

}  // namespace qdm
