/*
 * Turns the argument list into CliOptions in one pass. Arguments starting with "--", and "-h", are
 * options; everything else, and everything after "--", is positional, and the first positional one
 * becomes the command. Global options go through setters that write straight into opt. Options
 * named in commandOptions are collected instead and appended after the positional arguments in
 * their "--name=VALUE" form. Parsing stops at the first error, so opt may be left partly filled.
 */
#include "cli_options.h"

#include <charconv>
#include <functional>
#include <map>

namespace qdm::cli {
namespace {

template <typename T>
bool ToNumber(const std::string& text, T& out) {
  // The number is accepted only when every character is consumed, so "12x" or " 12" fail;
  // from_chars also takes no leading '+'.
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

bool ParseCliOptions(const std::vector<std::string>& argv, CliOptions& opt, std::string& error,
                     const std::vector<std::string>& commandOptions) {
  using Setter = std::function<bool(const std::string&)>;
  // The setter accepts a whole number within [lo, hi] only; for example, "--wait 700000" fails
  // because 700000 > 600000.
  auto integer = [](auto& field, long lo, long hi) {
    return Setter([&field, lo, hi](const std::string& v) {
      long n = 0;
      if (!ToNumber(v, n) || n < lo || n > hi) return false;
      field = static_cast<std::remove_reference_t<decltype(*field)>>(n);
      return true;
    });
  };
  auto text = [](std::string& field) {
    return Setter([&field](const std::string& v) {
      field = v;
      // An empty value such as "--dir=" is reported as an invalid value.
      return !v.empty();
    });
  };
  const std::map<std::string, Setter> valued = {
      {"--dir", text(opt.dir)},
      {"--port", text(opt.port)},
      {"--file", text(opt.file)},
      {"--pick", text(opt.pick)},
      {"--baud", integer(opt.baud, 1, 4000000)},
      {"--wait", integer(opt.wait, 0, 600000)},
      {"--count", integer(opt.count, 0, 1L << 40)},
      {"--interval", integer(opt.interval, 0, 3600000)},
      {"--csv", text(opt.csv)},
      {"--trace", text(opt.trace)},
  };
  const std::map<std::string, bool*> flags = {
      {"--yes", &opt.yes}, {"--expert", &opt.expert}, {"--verbose", &opt.verbose},
      {"--help", &opt.help}, {"-h", &opt.help}};

  bool optionsEnded = false;
  std::vector<std::string> plain, passed;
  // A command option that takes a value is listed as "name=", one without a value as the bare
  // name.
  auto own = [&commandOptions](const std::string& name, bool valued) {
    for (const std::string& o : commandOptions)
      if (o == (valued ? name + "=" : name)) return true;
    return false;
  };
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // A lone "-" and single-dash words such as "-5" stay positional, so an expression may start
    // with "-".
    if (optionsEnded || a.size() < 2 || a[0] != '-' ||
        (a[1] != '-' && a != "-h")) {
      plain.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    if (auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    // Flags are checked first; a flag written with "=" falls through and ends as an unknown option
    // unless a command declared it.
    if (auto f = flags.find(name); f != flags.end() && !inlineValue) {
      *f->second = true;
      continue;
    }
    if (own(name, false) && !inlineValue) {
      passed.push_back(name);
      continue;
    }
    if (own(name, true)) {
      if (!inlineValue) {
        if (i + 1 >= argv.size()) {
          error = "Не задано значение ключа " + name;
          return false;
        }
        value = argv[++i];
      }
      passed.push_back(name + "=" + value);
      continue;
    }
    auto v = valued.find(name);
    if (v == valued.end()) {
      error = "Неизвестный ключ: " + a;
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= argv.size()) {
        error = "Не задано значение ключа " + name;
        return false;
      }
      value = argv[++i];
    }
    if (!v->second(value)) {
      error = "Неверное значение ключа " + name + ": " + value;
      return false;
    }
  }
  if (!plain.empty()) {
    opt.command = plain.front();
    opt.args.assign(plain.begin() + 1, plain.end());
  }
  // For example, "--port P ports --root X" gives command "ports" and args {"--root=X"}.
  opt.args.insert(opt.args.end(), passed.begin(), passed.end());
  return true;
}

}  // namespace qdm::cli
