// The graph's binary stream: the whole chart, curves included, little-endian
// and packed, texts in Windows-1251.
//
//   header 64 | X axis 128 | Y axis 128 | colours 20 | positions 32 | fonts 124
//   then per curve: header 120 | points 24 each | labels 52 each | marks 12 each
//
// Loading first parses the bytes into plain records, checking every count
// against the bytes that are left before anything is allocated for it, and
// only then touches the graph: a refused stream leaves the graph as it was.
// A curve whose own fields are unusable (a string length past its field) is
// skipped with "Error reading stream!" and the load goes on with the next one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graph_model.h"

namespace qdm::graph {

inline constexpr char kErrorReadingStream[] = "Error reading stream!";
inline constexpr char kErrorWritingStream[] = "Error writing stream!";

// Section sizes of the stream.
inline constexpr size_t kHeaderBytes = 64;
inline constexpr size_t kAxisBytes = 128;
inline constexpr size_t kColorsBytes = 20;
inline constexpr size_t kPositionsBytes = 32;
inline constexpr size_t kFontsBytes = 124;
inline constexpr size_t kGraphFixedBytes =
    kHeaderBytes + 2 * kAxisBytes + kColorsBytes + kPositionsBytes + kFontsBytes;
inline constexpr size_t kCurveHeaderBytes = 120;
inline constexpr size_t kPointBytes = 24;
inline constexpr size_t kLabelBytes = 52;
inline constexpr size_t kMarkBytes = 12;

// Appends the graph's stream to `out`. Texts longer than their fields are cut
// (whole Windows-1251 characters).
void SaveToStream(const TXYGraphModel& g, std::string& out);

struct TStreamLoad {
  bool ok = false;
  std::string error;                  // why the stream was refused (ok false)
  std::vector<std::string> messages;  // one "Error reading stream!" per skipped curve
  int curvesAdded = 0;
};

// Reads one graph stream from `bytes` at `pos` into `g`: header, axes, colours,
// positions and fonts replace the graph's, the curves are appended (a clashing
// name gets a suffix). On success `pos` is just past the stream; on refusal
// neither `g` nor `pos` changes.
TStreamLoad LoadFromStream(TXYGraphModel& g, std::string_view bytes, size_t& pos);

}  // namespace qdm::graph
