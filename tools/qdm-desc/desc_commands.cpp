/*
 * Implements the description-file commands on top of the container codec. Each reads its input
 * with a size limit, checks or converts it, and writes any output atomically. Pack takes the
 * header from the settings section unless options override it. Unpack checks and decodes. Verify
 * also reads the settings and loads the whole description into a fresh Context. Failures to read
 * or write a file return 2; problems with the content return 1.
 */
#include "desc_commands.h"

#include "app/context.h"
#include "description/desc_container.h"
#include "unit/param_loader.h"
#include "description/unit_settings.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/ini_document.h"
#include "util/text.h"

namespace qdm::desc {
namespace {

// The first required key of the settings section that is missing or negative.
std::string MissingKey(const IniDocument& doc) {
  // A missing key reads as the default -1, so missing and negative keys are reported alike; the
  // result is empty when all five are present.
  for (const char* key : {"passwordAddr", "startaddr", "Endaddr", "FLASH_READ", "FLASH_WRITE"})
    if (doc.ReadInteger("settings", key, -1) < 0) return key;
  return {};
}

void PrintHeader(std::ostream& log, const DescHeader& h) {
  log << "  MinVersion=" << h.MinVersion << " MaxVersion=" << h.MaxVersion
      << " адрес версии=" << h.versionAddr << " код чтения версии=" << h.versionOp << "\n";
}

}  // namespace

int Pack(const std::string& in, const std::string& out, const PackOptions& opt, std::ostream& log,
         std::ostream& err) {
  std::string text, error;
  if (!ReadRegularFile(in, kDescriptionFileLimit, text, &error)) {
    err << "qdm-desc: " << error << "\n";
    return 2;
  }
  std::string body = text;
  if (opt.utf8) {
    body = Utf8ToCp1251(text);
    // Round trip: UTF-8 to Windows-1251 and back must reproduce the input exactly; otherwise the
    // text was not UTF-8 or held a character with no Windows-1251 form.
    if (Cp1251ToUtf8(body) != text) {
      err << "qdm-desc: " << in
          << ": текст не в UTF-8 или содержит символы, которых нет в Windows-1251\n";
      return 1;
    }
  }
  IniDocument doc;
  doc.LoadFromBytes(body);
  UnitSettings s;
  if (!ReadUnitSettings(doc, s)) {
    err << "qdm-desc: " << in << ": в секции settings нет обязательного значения "
        << MissingKey(doc) << " (>= 0)\n";
    return 1;
  }
  DescHeader h;
  // Each given option replaces its settings value; for example, a minVersion of 3 is written
  // whatever MinVersion the section holds.
  h.MinVersion = opt.minVersion.value_or(s.MinVersion);
  h.MaxVersion = opt.maxVersion.value_or(s.MaxVersion);
  h.versionAddr = opt.versionAddr.value_or(s.passwordAddr);
  h.versionOp = opt.versionOp.value_or(s.VERSION_READ);
  if (!WriteFileAtomic(out, EncodeDescription(h, body), &error)) {
    err << "qdm-desc: " << error << "\n";
    return 2;
  }
  // The reported size includes the header: a 1000-byte body logs 1000 + kDescHeaderSize.
  log << out << ": " << body.size() + kDescHeaderSize << " байт\n";
  PrintHeader(log, h);
  return 0;
}

int Unpack(const std::string& in, const std::string& out, bool utf8, std::ostream& log,
           std::ostream& err) {
  std::string bytes, error;
  if (!ReadRegularFile(in, kDescriptionFileLimit, bytes, &error)) {
    err << "qdm-desc: " << error << "\n";
    return 2;
  }
  // Only a container that passes the check is decoded; DescCheckText names the failure.
  const DescCheck c = CheckDescriptionBytes(bytes);
  if (c != DescCheck::Ok) {
    err << "qdm-desc: " << in << ": не файл описания: " << DescCheckText(c) << "\n";
    return 1;
  }
  std::string body = DecodeDescriptionBody(bytes);
  // Without utf8, the body is written as the stored Windows-1251 bytes.
  if (utf8) body = Cp1251ToUtf8(body);
  if (!WriteFileAtomic(out, body, &error)) {
    err << "qdm-desc: " << error << "\n";
    return 2;
  }
  log << out << ": " << body.size() << " байт\n";
  return 0;
}

int Verify(const std::string& file, std::ostream& log, std::ostream& err) {
  std::string bytes, error;
  if (!ReadRegularFile(file, kDescriptionFileLimit, bytes, &error)) {
    err << "qdm-desc: " << error << "\n";
    return 2;
  }
  DescHeader h;
  const DescCheck c = CheckDescriptionBytes(bytes, &h);
  if (c != DescCheck::Ok) {
    err << file << ": НЕИСПРАВЕН: " << DescCheckText(c) << "\n";
    return 1;
  }
  IniDocument doc;
  doc.LoadFromBytes(DecodeDescriptionBody(bytes));
  doc.SetFileName(file);
  UnitSettings s;
  if (!ReadUnitSettings(doc, s)) {
    err << file << ": НЕИСПРАВЕН: в секции settings нет обязательного значения "
        << MissingKey(doc) << "\n";
    return 1;
  }
  // The header is what the selection trusts; a body that says otherwise is
  // worth a warning but is still usable.
  if (h.MinVersion != s.MinVersion || h.MaxVersion != s.MaxVersion ||
      h.versionAddr != s.passwordAddr || h.versionOp != s.VERSION_READ)
    err << file << ": предупреждение: заголовок расходится с секцией settings\n";
  // Loading it the way the program does compiles every expression.
  Context ctx;
  try {
    // Any exception thrown while building the parameters marks the file as unsound.
    LoadParamsFromDocument(ctx, std::move(doc));
  } catch (const std::exception& e) {
    err << file << ": НЕИСПРАВЕН: " << e.what() << "\n";
    return 1;
  }
  size_t params = 0;
  // Header entries are not counted as parameters.
  for (const auto& p : ctx.desc.params)
    if (!p->IsHeader()) ++params;
  log << file << ": исправен, параметров " << params << "\n";
  PrintHeader(log, h);
  return 0;
}

}  // namespace qdm::desc
