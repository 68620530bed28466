// Calibration image files: any bytes decoded as ".qdm" and ".3dl", then
// opened as a ".qdm" file without a unit (file mode), which picks one of the
// descriptions of a program folder by the file's version, loads it and fills
// the image. Every parameter of an opened file is read from its image, then
// the file is saved in both formats and written back; what
// the program writes must be a file it accepts, and a failed save leaves no
// file behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/context.h"
#include "unit/file_mode.h"
#include "calib/calib_file.h"
#include "calib/calib_transfer.h"
#include "description/desc_container.h"
#include "description/param_item.h"
#include "unit/param_loader.h"
#include "unit/value_io.h"
#include "description/value_coding.h"
#include "fuzz_support.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/errors.h"

namespace {

using namespace qdm;

// Versions 1-16: three words at 16..18 and the identity block at 200.
constexpr const char* kEarly =
    "[settings]\npasswordAddr=1\nMinVersion=1\nMaxVersion=16\nMinVersionLoad=5\n"
    "MaxVersionLoad=16\nsernumaddr=200\nstartaddr=16\nEndaddr=18\n"
    "FLASH_READ=1\nFLASH_WRITE=2\nVERSION_READ=7\nVERSION_WRITE=8\nRAM_READ=3\n"
    "[Params]\n*Страница=\nP16=Слово 16\nP17=Слово 17\n"
    "[P16]\naddr0=16\naddr0base=FLASH\n"
    "[P17]\naddr0=17\naddr0base=FLASH\ndemult0=value/10\nmult0=value*10\n";

// Versions 12-30 (12-16 also fit the early one: the choice is offered):
// eight words from 0, conversions, labels, an array and a meter.
constexpr const char* kLate =
    "[settings]\npasswordAddr=1\nMinVersion=12\nMaxVersion=30\nsernumaddr=-1\n"
    "sernumstr=FIXED NAME         00001\nserdatestr=01.02.03\nstartaddr=0\nEndaddr=7\n"
    "FLASH_READ=1\nFLASH_WRITE=2\nVERSION_READ=7\nVERSION_WRITE=8\nRAM_READ=3\n"
    "allowdiag=1\n"
    "[Params]\n*Режим=\nMODE=Режим\nGAIN=Усиление\nCURVE=Кривая\n"
    "[Diagnostics]\nHOURS=Наработка\n"
    "[Meters]\nRPM=Обороты\n"
    "[MODE]\naddr0=0\naddr0base=FLASH\nvalues=0;1;2\nlabels=ВЫКЛ;ВКЛ;АВТО\n"
    "[GAIN]\naddr0=1\naddr0base=FLASH\ndemult0=value/100-5\nmult0=(value+5)*100\n"
    "addr1=2\naddr1base=FLASH\nstep=0.01\nmeas=%\n"
    "[CURVE]\ntype=array\nitem_length=2\nitem_count=2\naddr0=4\naddr0base=FLASH\n"
    "XRANGE=0;10\nYRANGE=0;100\n"
    "[HOURS]\naddr0=3\naddr0base=FLASH\ndemult0=value*2\n"
    "[RPM]\naddr0=5\naddr0base=RAM\n";

const fuzz::ScratchFolder& Folder() {
  static const fuzz::ScratchFolder folder;
  return folder;
}

void WriteDescription(const std::string& name, const char* text, int32_t minV, int32_t maxV) {
  const DescHeader header{minV, maxV, 1, 7};
  if (!WriteFileAtomic(Folder() / name, EncodeDescription(header, Utf8ToCp1251(text)))) {
    std::abort();
  }
}

std::string Bytes(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

// A file the program wrote must load: sound header, count and CRC.
void RequireAcceptable(const std::string& path, const char* what) {
  try {
    fuzz::Require(QdmCrcMatches(DecodeQdm(Bytes(path))), what);
  } catch (const EError&) {
    fuzz::Require(false, what);
  }
}

void SaveAs(Context& ctx, const std::string& name) {
  const std::string path = Folder() / name;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  try {
    SaveCalibrationFile(ctx, path);
  } catch (const EError&) {
    fuzz::Require(!std::filesystem::exists(path), "a failed save left a file");
    return;
  }
  if (UpperExtension(name) == ".QDM") RequireAcceptable(path, "a saved image does not load");
}

void WorkOnOpenFile(Context& ctx, const std::string& path) {
  // The pages of a window would show these; here they are read directly.
  for (auto& item : ctx.desc.params) {
    if (item->Readable) ReadParamValue(ctx, *item);
  }
  SaveAs(ctx, "saved.qdm");
  SaveAs(ctx, "saved.3dl");
  const std::string before = Bytes(path);
  try {
    WriteBackCalibrationFile(ctx, path);
    RequireAcceptable(path, "a written-back image does not load");
    fuzz::Require(DecodeQdm(Bytes(path)).pairs.size() == DecodeQdm(before).pairs.size(),
                  "writing back changed the number of words");
  } catch (const EError&) {
    fuzz::Require(Bytes(path) == before, "a failed write-back changed the file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteDescription("early.bin", kEarly, 1, 16);
  WriteDescription("late.bin", kLate, 12, 30);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  try {
    (void)QdmCrcMatches(DecodeQdm(bytes));
  } catch (const EError&) {
  }
  (void)Decode3dl(bytes);

  const std::string path = Folder() / "input.qdm";
  if (!WriteFileAtomic(path, bytes)) std::abort();
  fuzz::AgreeingPrompt prompt;
  Context ctx;
  ctx.shell.prompt = &prompt;
  ctx.program.dir = Folder().Path();
  ctx.file.workDir = Folder().Path();
  try {
    LoadCalibrationFile(ctx, path);
  } catch (const EError&) {
  } catch (const EAbort&) {
  }
  if (ctx.file.open) WorkOnOpenFile(ctx, path);
  ClearParams(ctx, false);
  SetFileOpen(ctx, false);
  return 0;
}
