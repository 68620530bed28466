// The description: its ".bin" container and the loading of its INI text into
// the parameter list, with the user's program file beside it.
//
// Input: DESCRIPTION [NUL qdm_gph.ini [NUL calibration image]]. A description
// part that passes the container check is unpacked first; any other is taken
// as the INI text itself (Windows-1251), which is where the loader's paths
// are. After a successful load every readable parameter (arrays up to 1024
// words) is read from the image (file mode, no unit), its text is turned back
// into a number, every writable copy is written back, and the user's choice is
// written to the program file in memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/context.h"
#include "description/desc_container.h"
#include "description/param_item.h"
#include "unit/param_loader.h"
#include "unit/value_io.h"
#include "description/value_coding.h"
#include "expr/expression_parser.h"
#include "fuzz_support.h"
#include "unit/connection.h"
#include "util/errors.h"
#include "util/ini_document.h"

namespace {

using namespace qdm;

// Larger arrays take the same paths, only longer: they are loaded, not read.
constexpr size_t kMaxWordsRead = 1024;

std::string DescriptionText(std::string_view part) {
  DescHeader header;
  const DescCheck check = CheckDescriptionBytes(part, &header);
  (void)DescCheckText(check);
  const std::string body = DecodeDescriptionBody(part);
  fuzz::Require(ScrambleBody(ScrambleBody(body)) == body, "scrambling twice is not the identity");
  if (check != DescCheck::Ok) return std::string(part);
  fuzz::Require(CheckDescriptionBytes(EncodeDescription(header, body)) == DescCheck::Ok,
                "a container made from a sound one does not check out");
  return body;
}

void UseLoadedParams(Context& ctx) {
  ReadCalibrations(ctx);
  for (auto& p : ctx.desc.params) {
    TParamItem& item = *p;
    if (!item.Readable || item.Data.size() > kMaxWordsRead) continue;
    ReadParamValue(ctx, item);
    try {
      (void)FromText(item, item.ValueText, ctx.shell.decimalSeparator);
    } catch (const EError&) {
    }
    if (item.Kind == kCalculated) continue;
    for (const TAddrItem& copy : item.Addrs) {
      if (copy.Addr >= 0 && copy.WriteOp >= 0) WriteCopy(ctx, item, copy);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::SplitAtNul(fuzz::AsText(data, size), 3);
  IniDocument description;
  description.LoadFromBytes(DescriptionText(parts[0]));
  description.SetFileName("fuzz.bin");

  fuzz::AgreeingPrompt prompt;
  Context ctx;
  ctx.shell.prompt = &prompt;
  ctx.program.ini.LoadFromBytes(parts[1]);
  ctx.file.scratch = std::make_unique<IniDocument>();
  ctx.file.scratch->LoadFromBytes(parts[2]);
  ctx.file.open = true;  // words come from the image, never from a unit
  try {
    LoadParamsFromDocument(ctx, std::move(description));
    UseLoadedParams(ctx);
  } catch (const EError&) {
  } catch (const EParserException&) {
  }
  // Writes the calculated parameters and the meters choice back (in memory:
  // the program file has no name here).
  ctx.desc.displaySetsChanged = true;
  try {
    ClearParams(ctx, true);
  } catch (const EError&) {
  } catch (const EParserException&) {
  }
  return 0;
}
