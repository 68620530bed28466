#include "unit/connection.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "unit/unit_session.h"
#include "unit/file_mode.h"
#include "unit/desc_select.h"
#include "description/param_item.h"
#include "unit/param_loader.h"
#include "description/param_views.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "description/display_control.h"
#include "link/serial_devices.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

std::string BaseCaption() { return std::string(kCaptionPrefix) + kProgramVersion; }

int32_t LostLimit(const UnitSession& ctx) { return std::max<int32_t>(3, ctx.options.LOST_COUNT); }

void SetTimer(UnitSession& ctx, bool enabled) {
  if (ctx.pollTimer) ctx.pollTimer->SetEnabled(enabled);
}

// The options may have changed since the last connection (options dialog).
void ApplyPortOptions(UnitSession& ctx) {
  PortConfig& c = ctx.unit.port.Config();
  c.devicePaths = ctx.options.PORT_PATHS;
  c.waitAnswerMs = ctx.options.WAIT_COM_ANSWER;
  c.overlapped = ctx.options.OVERLAP != 0;
  ctx.unit.frames.SetRetry(ctx.options.RETRY_ONCE != 0);
}

// The ports of the search and the text the state line shows for each.
struct PortTry {
  int number;
  std::string text;
};
std::vector<PortTry> PortsToTry(const UnitSession& ctx) {
  std::vector<PortTry> ports;
  const std::string& device = ctx.unit.port.Config().overridePath;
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

// Whether `path` is one of the devices of ports 1..4 (the search tried it).
bool IsNumberedPort(const PortConfig& config, const std::string& path) {
  std::error_code ec;
  const std::filesystem::path device = std::filesystem::weakly_canonical(path, ec);
  for (const std::string& p : config.devicePaths) {
    std::error_code ec2;
    if (!p.empty() && std::filesystem::weakly_canonical(p, ec2) == device) return true;
  }
  return false;
}

// A search that found no unit on ports 1..4 offers the other serial devices
// present, by their adapters' names, and tries the one chosen. False when
// there is nothing to offer or the user chose nothing; a chosen device that
// does not answer raises like a port of the search.
bool TryOfferedDevice(UnitSession& ctx) {
  PortConfig& config = ctx.unit.port.Config();
  if (config.deviceRoot.empty() || !config.overridePath.empty() || ctx.options.COM_PORT > 0)
    return false;
  std::vector<SerialDevice> offered;
  std::vector<std::string> captions;
  for (SerialDevice& d : ListSerialDevices(config.deviceRoot)) {
    if (IsNumberedPort(config, d.path)) continue;
    captions.push_back(d.Caption());
    offered.push_back(std::move(d));
  }
  if (offered.empty()) return false;
  std::string chosen;
  if (!ctx.shell.prompt->PickName(kChoosePortCaption, captions, false, chosen)) return false;
  const auto at = std::find(captions.begin(), captions.end(), Trim(chosen));
  if (at == captions.end()) return false;
  const SerialDevice& device = offered[static_cast<size_t>(at - captions.begin())];
  ctx.shell.SetStateText("Поиск на " + device.Caption());
  // The chosen device stands in for the port number while it is opened.
  config.overridePath = device.path;
  try {
    ctx.unit.connected = OpenLink(ctx, 1);
  } catch (...) {
    config.overridePath.clear();
    throw;
  }
  config.overridePath.clear();
  return ctx.unit.connected;
}

void FinishConnected(UnitSession& ctx) {
  // The service data dialog may fail on its log file; the connection itself
  // is made, so the window is finished first and the error reported after.
  std::exception_ptr serviceError;
  try {
    if (ctx.afterIdentify) ctx.afterIdentify();
  } catch (...) {
    serviceError = std::current_exception();
  }
  ctx.shell.state.caption = BaseCaption() + " [" + ctx.desc.fileName + "]";
  ctx.shell.Notify();
  SetLinkErrors(ctx, 0);
  SetTimer(ctx, true);
  ctx.shell.view->ShowSettingsTab();
  UpdateButtons(ctx);
  if (serviceError) std::rethrow_exception(serviceError);
}

void FinishDisconnected(UnitSession& ctx) {
  SetTimer(ctx, false);
  ClearParams(ctx, true);
  CloseLink(ctx);
  SetLinkErrors(ctx, LostLimit(ctx));
  ctx.shell.state.versionText.clear();
  ctx.shell.state.versionHint.clear();
  ctx.shell.state.caption = BaseCaption();
  UpdateButtons(ctx);
}

void SearchAndLoad(UnitSession& ctx) {
  ApplyPortOptions(ctx);
  std::vector<PortTry> ports = PortsToTry(ctx);
  for (size_t i = 0; i < ports.size() && !ctx.unit.connected; ++i) {
    ctx.shell.SetStateText(ports[i].text);
    try {
      ctx.unit.connected = OpenLink(ctx, ports[i].number);
    } catch (const ENoAnswer&) {
      if (i + 1 == ports.size() && !TryOfferedDevice(ctx)) throw;
    }
  }
  if (!ctx.unit.connected) return;
  try {
    SetFileOpen(ctx, false);
    LoadParams(ctx, ctx.desc.fileName);
    ctx.unit.connected = Identify(ctx);
  } catch (...) {
    // A unit whose description cannot be loaded is not connected: the finish
    // must not start polling over a half-built parameter list.
    ctx.unit.connected = false;
    throw;
  }
  if (!ctx.unit.connected) throw ENoAnswer(kUnitLinkError);
}

}  // namespace

void SetLinkErrors(UnitSession& ctx, int32_t count) {
  if (count == ctx.unit.linkErrors) return;
  const bool wasLost = ctx.LinkLost();
  const bool couldRead = ctx.CanRead();
  ctx.unit.linkErrors = std::max<int32_t>(0, std::min(count, ctx.options.LOST_COUNT));

  ShellState& s = ctx.shell.state;
  bool changed = false;
  const uint32_t lamp = ctx.LinkLost() ? kLampRed : kLampGreen;
  if (s.lamp != lamp) {
    s.lamp = lamp;
    changed = true;
  }
  // Saving and reading again follow CanRead: the view must hear of a change.
  if (ctx.CanRead() != couldRead) changed = true;
  if (changed) ctx.shell.Notify();
  if (ctx.unit.connected && ctx.LinkLost()) {
    ctx.shell.SetStateText(kDeviceLinkError);
  } else if (!s.stateText.empty()) {
    ctx.shell.SetStateText("");
  }
  if (wasLost && count == 0 && ctx.unit.connected) ReadCalibrations(ctx);
}

bool OpenLink(UnitSession& ctx, int port) {
  // The search takes one answer or none from each port, in its own time.
  FrameProtocol::SingleAttempt single(ctx.unit.frames);
  ExchangeTrace* trace = ctx.unit.frames.Trace();
  try {
    const bool opened = ctx.unit.port.OpenComPort(port, ctx.options.BAUD_RATE);
    if (trace) {
      const std::string device = ctx.unit.port.DevicePath(port);
      trace->Note(opened ? Format("порт %s открыт, %d бод", device.c_str(), ctx.options.BAUD_RATE)
                         : "порт " + device + " не открыт: " + ctx.unit.port.LastError());
    }
    if (!opened) {
      std::string text = kNoDevice;
      // Tell the user why (no permission, no such device), not only that.
      if (!ctx.unit.port.LastError().empty()) text += "\r\n" + ctx.unit.port.LastError();
      throw ENoAnswer(text);
    }
    ctx.unit.port.SetDTR();
    ctx.unit.port.ClrRTS();
    ctx.unit.port.PurgeCom();
    ctx.desc.fileName = SelectDescriptionFile(ctx);
    return true;
  } catch (...) {
    CloseLink(ctx);
    throw;
  }
}

void CloseLink(UnitSession& ctx) {
  ctx.shell.SetStateText("Завершение связи");
  if (ExchangeTrace* trace = ctx.unit.frames.Trace(); trace && ctx.unit.port.PortOpened())
    trace->Note("порт " + ctx.unit.port.DeviceName() + " закрыт");
  ctx.unit.port.CloseComPort();
  ctx.shell.SetStateText("Нет соединения");
}

void Connect(UnitSession& ctx, bool wanted) {
  SetLinkErrors(ctx, LostLimit(ctx));
  if (wanted == ctx.unit.connected) return;
  try {
    if (wanted) {
      SearchAndLoad(ctx);
    } else {
      ctx.unit.connected = false;
    }
  } catch (...) {
    if (ctx.unit.connected) {
      FinishConnected(ctx);
    } else {
      FinishDisconnected(ctx);
    }
    throw;
  }
  if (ctx.unit.connected) {
    FinishConnected(ctx);
  } else {
    FinishDisconnected(ctx);
  }
}

bool Identify(UnitSession& ctx) {
  if (ctx.file.open && ctx.file.scratch) {
    ctx.shell.state.versionText = Format("Файл калибровок версии %d", ctx.unit.version);
    ctx.shell.state.versionHint = "Просмотр и редактирование файла калибровок";
    ctx.shell.Notify();
    return false;
  }
  ctx.shell.SetStateText("Чтение идентификаторов блока");
  FrameProtocol::SingleAttempt single(ctx.unit.frames);
  ctx.unit.serial.clear();
  ctx.unit.date.clear();
  ctx.unit.version = -1;
  const UnitSettings& u = ctx.desc.settings;
  bool ok = true;
  if (u.VERSION_READ >= 0) {
    ok = ctx.unit.frames.Exchange(u.VERSION_READ, u.passwordAddr, 0);
    if (ok) ctx.unit.version = ctx.unit.frames.AnswerWord();
  }
  if (ok) {
    if (u.sernumaddr < 0) {
      ctx.unit.serial = u.sernumstr;
      ctx.unit.date = u.serdatestr;
    } else {
      // One character per word, in the low byte, Windows-1251.
      std::string serial, date;
      for (int32_t i = 0; i < 32 && ok; ++i) {
        ok = ctx.unit.frames.Exchange(u.FLASH_READ, u.sernumaddr + i, 0);
        if (!ok) break;
        char c = static_cast<char>(ctx.unit.frames.AnswerWord() & 0xFF);
        (i < 24 ? serial : date) += c;
      }
      if (ok) {
        ctx.unit.serial = Cp1251ToUtf8(serial);
        ctx.unit.date = Cp1251ToUtf8(date);
      }
    }
  }
  if (ok) {
    for (char& c : ctx.unit.date)
      if (c == '.' || c == '\\' || c == '-' || c == ':') c = '/';
    const std::string version = std::to_string(ctx.unit.version);
    ctx.shell.state.versionText = ctx.unit.serial + " от " + ctx.unit.date + " [v." + version + "]";
    ctx.shell.state.versionHint = ctx.unit.serial + "\r\nДата выпуска: " + ctx.unit.date +
                            "\r\nВерсия прошивки: " + version;
    ctx.shell.Notify();
  }
  ctx.shell.SetStateText("");
  return ok;
}

bool CheckSameUnit(UnitSession& ctx) {
  const UnitSettings& u = ctx.desc.settings;
  if (u.VERSION_READ < 0 || u.passwordAddr < 0) return false;
  // The probe counts every unanswered read towards a lost link on its own.
  FrameProtocol::SingleAttempt single(ctx.unit.frames);
  if (!ctx.unit.frames.Exchange(u.VERSION_READ, u.passwordAddr, 0)) {
    SetLinkErrors(ctx, ctx.unit.linkErrors + 1);
    return false;
  }
  if (static_cast<int32_t>(ctx.unit.frames.AnswerWord()) != ctx.unit.version) {
    ctx.shell.SetStateText(kOtherUnit);
    return false;
  }
  return true;
}

void ReadCalibrations(UnitSession& ctx) {
  if (!ctx.CanRead()) return;
  ctx.shell.SetStateText("Чтение калибровок");
  ctx.views->BeginUpdate();
  try {
    for (auto& p : ctx.desc.params) {
      TParamItem& item = *p;
      if ((item.Kind != kSettings && item.Kind != kDiagnostics) || !item.Readable ||
          item.Displays.empty())
        continue;
      ReadParamValue(ctx, item);
      const TParamDispItem& first = *item.Displays.front();
      IGridCells* cells = GridCellsOf(first.Control);
      if (cells != nullptr && first.Position >= 1) cells->SetCellText(first.Position, item.ValueText);
    }
  } catch (...) {
    ctx.views->EndUpdate();
    ctx.shell.SetStateText("");
    throw;
  }
  ctx.views->EndUpdate();
  ctx.shell.SetStateText("");
}

}  // namespace qdm
