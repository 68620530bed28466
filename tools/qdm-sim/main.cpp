// qdm-sim: a control unit on a pseudo-terminal, for tests and for trying the
// configurator without hardware. See docs/simulator.md.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "sim_server.h"
#include "unit_model.h"
#include "util/text.h"

namespace {

constexpr const char* kUsage =
    "Использование: qdm-sim --model ФАЙЛ [параметры]\n"
    "Имитатор блока управления на псевдотерминале. Первая строка вывода - путь устройства.\n"
    "  --model FILE          модель блока (INI), обязательно\n"
    "  --link PATH           создать символическую ссылку PATH на устройство\n"
    "  --log FILE            журнал: строка на каждый запрос\n"
    "  --delay MS            задержка ответа, мс\n"
    "  --drop-every N        каждый N-й запрос остаётся без ответа\n"
    "  --bad-crc-every N     каждый N-й ответ с неверной контрольной суммой\n"
    "  --drop-percent P      ответ теряется с вероятностью P %\n"
    "  --bad-crc-percent P   ответ искажается с вероятностью P %\n"
    "  --echo                эхо запроса перед ответом\n"
    "  --noise N             N случайных байт перед ответом\n"
    "  --silence-after N     после N запросов блок молчит (обрыв кабеля)\n"
    "  --silence-for M       ... в течение M запросов (по умолчанию навсегда)\n"
    "  --drop-at OP:ADDR     запрос с этим кодом и адресом выполняется, но без ответа\n"
    "  --mute-at OP:ADDR     запрос с этим кодом и адресом не доходит до блока\n"
    "  --forget-at OP:ADDR   запись с этим кодом и адресом подтверждается, но не сохраняется\n"
    "  --version V           слово версии V по всем адресам области VERSION\n"
    "  --seed N              начальное значение генератора случайных чисел\n"
    "  --time-limit SECONDS  завершиться через столько секунд\n"
    "  --help                эта справка\n";

// Accepts only an integer within lo..hi inclusive; out is left unchanged when it fails.
bool ParseCount(const std::string& s, int lo, int hi, int& out) {
  auto v = qdm::ParseInt(s);
  if (!v || *v < lo || *v > hi) return false;
  out = *v;
  return true;
}

// "OP:ADDR", each 0..255.
bool ParseOpAddress(const std::string& s, std::pair<uint8_t, uint8_t>& out) {
  // Splits at the first colon. "3:16" gives {3, 16}, while "3", "3:" and "3:300" are refused.
  const size_t colon = s.find(':');
  int op = 0, addr = 0;
  if (colon == std::string::npos || !ParseCount(s.substr(0, colon), 0, 255, op) ||
      !ParseCount(s.substr(colon + 1), 0, 255, addr)) {
    return false;
  }
  out = {static_cast<uint8_t>(op), static_cast<uint8_t>(addr)};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qdm::sim;
  SimOptions options;
  ServeOptions serve;
  std::string modelPath;

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    // "--name=value" is cut into name and value here, so "--delay=250" and "--delay 250" both
    // work. A value given after '=' is ignored by --echo.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    // Takes the value from the following argument unless '=' already supplied one. It fails only
    // when the option is the last argument.
    auto next = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    auto bad = [&]() {
      std::fprintf(stderr, "qdm-sim: неверное значение %s: \"%s\"\n%s", arg.c_str(), value.c_str(),
                   kUsage);
      return 2;
    };
    int n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--echo") {
      options.echo = true;
    } else if (!next()) {
      std::fprintf(stderr, "qdm-sim: неизвестный параметр или нет значения: %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else if (arg == "--model") {
      modelPath = value;
    } else if (arg == "--link") {
      serve.linkPath = value;
    } else if (arg == "--log") {
      serve.logPath = value;
    } else if (arg == "--delay") {
      // The delay may be up to 600000 ms, which is ten minutes.
      if (!ParseCount(value, 0, 600000, options.delayMs)) return bad();
    } else if (arg == "--drop-every") {
      // 0 is refused here. SimOptions uses 0 for "off", which is the default when the option is
      // absent.
      if (!ParseCount(value, 1, 1 << 30, options.dropEvery)) return bad();
    } else if (arg == "--bad-crc-every") {
      if (!ParseCount(value, 1, 1 << 30, options.badCrcEvery)) return bad();
    } else if (arg == "--drop-percent") {
      if (!ParseCount(value, 0, 100, options.dropPercent)) return bad();
    } else if (arg == "--bad-crc-percent") {
      if (!ParseCount(value, 0, 100, options.badCrcPercent)) return bad();
    } else if (arg == "--noise") {
      if (!ParseCount(value, 0, 990, options.noise)) return bad();
    } else if (arg == "--silence-after") {
      // 0 is allowed: with --silence-after 0 the unit is silent from the very first request.
      if (!ParseCount(value, 0, 1 << 30, options.silenceAfter)) return bad();
    } else if (arg == "--silence-for") {
      if (!ParseCount(value, 0, 1 << 30, options.silenceFor)) return bad();
    } else if (arg == "--drop-at" || arg == "--mute-at" || arg == "--forget-at") {
      std::pair<uint8_t, uint8_t> at;
      // The three options share one parser. Repeated options append, so several op/address pairs
      // can be listed for each.
      if (!ParseOpAddress(value, at)) return bad();
      (arg == "--drop-at"   ? options.dropAt
       : arg == "--mute-at" ? options.muteAt
                            : options.forgetAt)
          .push_back(at);
    } else if (arg == "--version") {
      if (!ParseCount(value, 0, 65535, n)) return bad();
      options.version = static_cast<uint16_t>(n);
    } else if (arg == "--seed") {
      // Any 32-bit integer is accepted. A negative value wraps in the cast, so -1 becomes
      // 4294967295.
      auto v = qdm::ParseInt(value);
      if (!v) return bad();
      options.seed = static_cast<uint32_t>(*v);
    } else if (arg == "--time-limit") {
      char* end = nullptr;
      double s = std::strtod(value.c_str(), &end);
      // The whole string must be a number. Negatives and NaN fail the "s >= 0" test, and 0 makes
      // Serve stop at its first pass.
      if (value.empty() || *end != '\0' || !(s >= 0)) return bad();
      serve.timeLimit = s;
    } else {
      std::fprintf(stderr, "qdm-sim: неизвестный параметр: %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (modelPath.empty()) {
    std::fprintf(stderr, "qdm-sim: не задана модель блока (--model FILE)\n%s", kUsage);
    return 2;
  }

  // The model is built only after every option is parsed, because its generator takes the seed.
  UnitModel model(options.seed);
  std::string error;
  if (!model.LoadFile(modelPath, &error)) {
    std::fprintf(stderr, "qdm-sim: %s\n", error.c_str());
    return 2;
  }
  // This check is made here because SimServer's constructor ignores what OverrideVersion returns,
  // so a missing VERSION area would otherwise pass unnoticed.
  if (options.version && model.FindArea("VERSION") == nullptr) {
    std::fprintf(stderr, "qdm-sim: --version: в модели нет области VERSION\n");
    return 2;
  }
  return Serve(model, options, serve);
}
