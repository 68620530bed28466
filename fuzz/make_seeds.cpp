// fuzz_seeds OUT: writes the seeds that are easier to make than to keep in
// the tree into OUT/<target>/: the demo descriptions as text and packed, and
// calibration images, logs and unit answers made by the project's own
// encoders, so the seeds follow the formats when these change.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "calib/calib_file.h"
#include "calib/protocol_log.h"
#include "description/desc_container.h"
#include "graph/curve_file.h"
#include "link/frame_protocol.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/ini_document.h"

namespace {

using namespace qdm;
namespace fs = std::filesystem;

// Output root, set once by main before any seed is written; gWritten counts the seeds that Put
// wrote, for the closing summary.
std::string gOut;
int gWritten = 0;

// Creates OUT/<target> on demand and writes each seed atomically; any failure ends the program
// with status 1, so a run that reports a count has written every seed.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path dir = fs::path(gOut) / target;
  fs::create_directories(dir);
  if (!WriteFileAtomic((dir / name).string(), bytes)) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (dir / name).c_str());
    std::exit(1);
  }
  ++gWritten;
}

// Reads a file relative to the QDM_SOURCE_DIR macro given at build time; a missing file ends the
// program with status 1 rather than producing an empty seed.
std::string SourceFile(const std::string& relative) {
  std::string bytes;
  const std::string path = std::string(QDM_SOURCE_DIR) + "/" + relative;
  if (!ReadWholeFile(path, bytes)) {
    std::fprintf(stderr, "fuzz_seeds: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return bytes;
}

void DemoDescriptions() {
  for (const char* name : {"qdm-demo", "qdm-demo-old"}) {
    // The demo descriptions are converted from UTF-8 to CP1251 before parsing, and these same
    // converted bytes become the text seed, the packed seed and the ini_document seed.
    const std::string text = Utf8ToCp1251(SourceFile(std::string("demo/") + name + ".ini"));
    IniDocument doc;
    doc.LoadFromBytes(text);
    // Each header field falls back to -1 when the [settings] key is absent, so the packed seed can
    // still be built.
    const DescHeader header{doc.ReadInteger("settings", "MinVersion", -1),
                            doc.ReadInteger("settings", "MaxVersion", -1),
                            doc.ReadInteger("settings", "passwordAddr", -1),
                            doc.ReadInteger("settings", "VERSION_READ", -1)};
    Put("description", std::string(name) + ".ini", text);
    Put("description", std::string(name) + ".bin", EncodeDescription(header, text));
    Put("ini_document", std::string(name) + ".ini", text);
  }
  // Unlike the two descriptions above, demo-unit.ini is copied without conversion.
  Put("ini_document", "demo-unit.ini", SourceFile("demo/demo-unit.ini"));
}

// Pairs each a in [from, to] inclusive with a*100+7; for example, Range(16, 18) gives {16,1607},
// {17,1707}, {18,1807}, and from > to gives an empty list.
std::vector<CalibPair> Range(int32_t from, int32_t to) {
  std::vector<CalibPair> pairs;
  for (int32_t a = from; a <= to; ++a) pairs.push_back({a, a * 100 + 7});
  return pairs;
}

// Versions of both descriptions of the calibration target, and of neither.
void CalibrationImages() {
  Put("calib_file", "early.qdm", EncodeQdm(1, 16, 10, Range(16, 18)));
  Put("calib_file", "either.qdm", EncodeQdm(12, 16, 14, Range(16, 18)));
  Put("calib_file", "late.qdm", EncodeQdm(12, 30, 20, Range(0, 7)));
  Put("calib_file", "late-short.qdm", EncodeQdm(12, 30, 20, {{0, 2}, {7, 65535}}));
  Put("calib_file", "no-description.qdm", EncodeQdm(-1, -1, 99, Range(0, 3)));
  // The encoded image must be at least 21 bytes long; flipping the low bit of byte 20 keeps its
  // length but makes its content differ from what the encoder wrote.
  std::string badCrc = EncodeQdm(1, 16, 3, Range(16, 18));
  badCrc[20] ^= 1;
  Put("calib_file", "bad-crc.qdm", badCrc);
  Put("calib_file", "image.3dl", Encode3dl(Range(0, 7)));
}

void ProtocolLogs() {
  // A fixed day keeps the first record, and so every log seed, the same from run to run.
  const CalendarDate day{1, 2, 2025};
  std::string log = EncodeProtocolRecord(FirstProtocolRecord(day));
  Put("protocol_log", "first.lst", log);
  // The two records for serials 114 and 115 are appended after the first, so three.lst holds three
  // records and first.lst only the first.
  std::string unit = "UNIT NAME          ";
  for (int serial : {114, 115}) {
    log += EncodeProtocolRecord({unit + std::to_string(serial), " ** ", "02/02/25", "\r\n"});
  }
  Put("protocol_log", "three.lst", log);
  Put("protocol_log", "empty.lst", "");
  // Dropping the last byte of the three-record log leaves torn.lst ending inside a record; this
  // needs the log to be non-empty.
  log.pop_back();
  Put("protocol_log", "torn.lst", log);
}

// Copies the request bytes of MakeRequest into a string so that frames can be concatenated and
// tampered with.
std::string Frame(uint8_t op, uint8_t addr, uint16_t word) {
  const auto f = MakeRequest(op, addr, word);
  return std::string(f.begin(), f.end());
}

// Answer scripts of the pty target: a two-byte header (length, bit 15 hang-up)
// before each answer.
std::string Script(const std::vector<std::pair<std::string, bool>>& answers) {
  // The header is written low byte first; a 5-byte answer with hang-up gives 0x8005, written as
  // 0x05, 0x80. Lengths must stay below 0x8000 or they would set the hang-up bit.
  std::string out;
  for (const auto& [bytes, hangUp] : answers) {
    const auto header = static_cast<uint16_t>(bytes.size() | (hangUp ? 0x8000 : 0));
    out.push_back(static_cast<char>(header & 0xFF));
    out.push_back(static_cast<char>(header >> 8));
    out += bytes;
  }
  return out;
}

void UnitAnswers() {
  Put("frame_pty", "answers.bin",
      Script({{Frame(7, 1, 17), false}, {Frame(1, 17, 0x1234), false}, {Frame(2, 18, 5), false}}));
  // Two whole frames go in one answer, so the reader gets both in a single delivery.
  Put("frame_pty", "echo-then-answer.bin",
      Script({{Frame(7, 1, 0) + Frame(7, 1, 23), false}, {Frame(1, 17, 1), false}}));
  std::string badSum = Frame(7, 1, 17);
  // XOR-ing byte 4 needs the frame to be at least five bytes long; the answer keeps its length but
  // no longer matches what MakeRequest built.
  badSum[4] ^= 0x55;
  Put("frame_pty", "bad-checksum.bin", Script({{badSum, false}, {"\x01\x02", false}}));
  // An empty answer is just the header 0x00, 0x00 with no bytes after it.
  Put("frame_pty", "silent.bin", Script({{"", false}, {Frame(1, 17, 2), false}}));
  Put("frame_pty", "hang-up.bin", Script({{Frame(7, 1, 17), true}, {Frame(1, 17, 2), false}}));
  // The 1200 filler bytes plus a frame stay far below the 0x8000 length limit of the header.
  Put("frame_pty", "long.bin", Script({{std::string(1200, '\x5A') + Frame(7, 1, 9), false}}));
}

// Curve files of one and of two charts, with marks of colour along a curve.
void CurveFiles() {
  qdm::graph::TXYGraphModel one;
  const int rpm = one.AddCurve("Обороты", 0x00FF00);
  const int oil = one.AddCurve("Давление", 0x0000FF);
  for (int i = 0; i < 8; ++i) {
    // Points 0, 3 and 6 of the first curve get the second curve's colour as their mark, and the
    // others keep the curve's own colour; x advances 0.2 per point.
    one.AddPoint(rpm, i * 0.2, 1500 + i, i % 3 == 0 ? 0x0000FF : 0x00FF00);
    one.AddPoint(oil, i * 0.2, 3.5 - i * 0.01, 0x0000FF);
  }
  qdm::graph::TXYGraphModel two;
  // The second chart holds one curve with a single point.
  two.AddPoint(two.AddCurve("Нагрузка", 0xFFFF00), 0.2, 63, 0xFFFF00);
  Put("curve_file", "one-chart.gph", qdm::graph::WriteCurveFile({&one}));
  Put("curve_file", "two-charts.gph", qdm::graph::WriteCurveFile({&one, &two}));
}

}  // namespace

// Exactly one argument is required; otherwise the program prints usage and exits with status 2.
// The generators then run in order, and each writes its seeds through Put.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
    return 2;
  }
  gOut = argv[1];
  DemoDescriptions();
  CalibrationImages();
  ProtocolLogs();
  UnitAnswers();
  CurveFiles();
  std::printf("fuzz_seeds: %d seeds in %s\n", gWritten, gOut.c_str());
  return 0;
}
