/*
 * Writes the chart to a fixed-layout little-endian byte stream and reads it back. Writer appends
 * raw values and zero padding. Strings are converted by Utf8ToCp1251 and stored as a length byte
 * plus a fixed-size field. Loading goes in two stages. Parse checks and reads everything into
 * GraphRecord without touching the model, and only on success does LoadFromStream apply the record
 * inside one Batch and append the readable curves. A damaged stream therefore leaves the model and
 * `pos` unchanged.
 */
#include "graph/graph_stream.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "util/cp1251.h"

namespace qdm::graph {
namespace {

// ---- writing ----

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  template <typename T>
  void Put(T v) {
    unsigned char b[sizeof(T)];
    // Values are copied byte for byte. The static_assert below rejects a big-endian build at
    // compile time.
    std::memcpy(b, &v, sizeof(T));  // the machine is little-endian, as the stream
    out_.append(reinterpret_cast<const char*>(b), sizeof(T));
  }
  void U8(uint8_t v) { Put(v); }
  void I32(int32_t v) { Put(v); }
  void U32(uint32_t v) { Put(v); }
  void F64(double v) { Put(v); }
  void Zeros(size_t n) { out_.append(n, '\0'); }
  // A short string in a field of `field` bytes holding at most `maxChars`.
  void Short(const std::string& utf8, size_t field, size_t maxChars) {
    std::string cp = Utf8ToCp1251(utf8);
    // The limit counts converted bytes, not UTF-8 bytes.
    if (cp.size() > maxChars) cp.resize(maxChars);
    U8(static_cast<uint8_t>(cp.size()));
    out_ += cp;
    // The padding keeps every field at its fixed size. A 5-byte name in a 32-byte field is written
    // as 1 length byte, 5 text bytes and 26 zero bytes.
    Zeros(field - 1 - cp.size());
  }

 private:
  std::string& out_;
};

static_assert(std::endian::native == std::endian::little, "the stream is little-endian");

void PutAxis(Writer& w, const TAxis& a) {
  // Each axis takes 128 bytes: a 33-byte title, then the numeric fields.
  w.Short(a.Title(), 33, 32);
  w.I32(a.Length());
  w.F64(a.Min());
  w.F64(a.Max());
  w.F64(a.ResetMin());
  w.F64(a.ResetMax());
  w.F64(a.ZoomFactor());
  w.U8(a.MainTicks());
  w.U8(a.SubTicks());
  w.U8(a.MainTickLen());
  w.U8(a.SubTickLen());
  w.U8(a.Decimals());
  w.U8(a.ShowMainGrid() ? 1 : 0);
  w.U8(a.ShowSubGrid() ? 1 : 0);
  // These five derived values are written out but skipped on reading.
  w.F64(a.PixelsPerUnit());
  w.F64(a.MainStep());
  w.F64(a.UnitsPerPixel());
  w.I32(a.TickCount());
  w.F64(a.PixelsPerSubTick());
  w.I32(a.PixelOffset());
  w.U32(a.StateWord());
}

void PutFont(Writer& w, const TGraphFont& f) {
  w.Short(f.name, 33, 31);
  w.Zeros(3);
  w.I32(f.size);
  w.U8(f.style);
}

void PutCurve(Writer& w, const TCurve& c) {
  // A curve header takes 120 bytes. After it, each point takes 24 bytes, each label 52 and each
  // mark 12.
  w.Short(c.Name, 32, 31);
  w.Zeros(1);
  w.U8(c.visible);
  w.Zeros(2);
  w.U32(c.color);
  w.U8(c.penWidth);
  w.U8(c.penStyle);
  w.Zeros(2);
  w.I32(static_cast<int32_t>(c.points.size()));
  w.I32(static_cast<int32_t>(c.labels.size()));
  w.I32(static_cast<int32_t>(c.marks.size()));
  w.F64(c.xOffset);
  w.F64(c.yOffset);
  w.Short(c.font.name, 33, 31);
  w.Zeros(3);
  w.I32(c.font.size);
  w.U8(c.font.style);
  w.U8(c.markerSize);
  w.Zeros(6);
  for (const TGraphPoint& p : c.points) {
    w.F64(p.x);
    w.F64(p.y);
    w.U32(p.color);
    w.Zeros(4);
  }
  for (const TGraphLabel& l : c.labels) {
    w.I32(l.pointIndex);
    w.Short(l.text, 33, 32);
    w.Zeros(3);
    w.I32(l.dx);
    w.I32(l.dy);
    w.U32(l.color);
  }
  for (const TGraphMark& m : c.marks) {
    w.I32(m.pointIndex);
    w.U8(m.style);
    w.Zeros(3);
    w.U32(m.color);
  }
}

// ---- reading ----

// Margins and title positions beyond this are no control's.
constexpr int32_t kMaxPosition = 100000;

std::string Damaged(const std::string& what) {
  return "Поток графика повреждён: " + what;
}

// Reads fixed-size fields from a section whose size was checked before.
class Reader {
 public:
  // Get reads without bounds checks. Callers must confirm with Has, or with an earlier size check,
  // that the bytes are there.
  Reader(std::string_view bytes, size_t pos) : b_(bytes), pos_(pos) {}
  size_t Pos() const { return pos_; }
  // Left subtracts pos from the size, so pos must never pass the end.
  size_t Left() const { return b_.size() - pos_; }
  bool Has(size_t n) const { return n <= Left(); }
  template <typename T>
  T Get() {
    T v;
    std::memcpy(&v, b_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  uint8_t U8() { return Get<uint8_t>(); }
  int32_t I32() { return Get<int32_t>(); }
  uint32_t U32() { return Get<uint32_t>(); }
  double F64() { return Get<double>(); }
  void Skip(size_t n) { pos_ += n; }
  // A short string field; nullopt when the length byte runs past the field.
  std::optional<std::string> Short(size_t field, size_t maxChars) {
    const uint8_t len = U8();
    const size_t start = pos_;
    // The whole field is consumed even when the length is rejected, so the reader stays aligned
    // with the layout.
    pos_ += field - 1;
    if (len > maxChars || len > field - 1) return std::nullopt;
    return Cp1251ToUtf8(b_.substr(start, len));
  }

 private:
  std::string_view b_;
  size_t pos_;
};

struct FontRecord {
  std::string name;
  int32_t size = 0;
  uint8_t style = 0;
};

struct CurveRecord {
  // False when the curve's name, font or a label text has an impossible length. Such a curve is
  // read past but never loaded.
  bool readable = true;
  std::string name;
  uint8_t visible = 1;
  uint32_t color = 0;
  uint8_t penWidth = 1, penStyle = 0;
  double xOffset = 0, yOffset = 0;
  FontRecord font;
  uint8_t markerSize = 4;
  std::vector<TGraphPoint> points;
  std::vector<TGraphLabel> labels;
  std::vector<TGraphMark> marks;
};

struct GraphRecord {
  std::string title;
  double zoomState = 1, maxZoom = 5;
  TAxis::Record axes[2];
  TColors colors;
  TPositions positions;
  FontRecord fonts[3];
  std::vector<CurveRecord> curves;
};

// Every field is read before the title is checked, so a failure still leaves the reader after the
// full 128 bytes.
std::optional<TAxis::Record> GetAxis(Reader& r) {
  TAxis::Record a;
  auto title = r.Short(33, 32);
  a.length = r.I32();
  a.min = r.F64();
  a.max = r.F64();
  a.resetMin = r.F64();
  a.resetMax = r.F64();
  a.zoomFactor = r.F64();
  a.mainTicks = r.U8();
  a.subTicks = r.U8();
  a.mainTickLen = r.U8();
  a.subTickLen = r.U8();
  a.decimals = r.U8();
  a.showMainGrid = r.U8() != 0;
  a.showSubGrid = r.U8() != 0;
  // 24 bytes hold the three derived doubles, 4 the tick count and 8 the pixels per sub-tick. The
  // axis recomputes these values itself.
  r.Skip(8 * 3 + 4 + 8);  // derived values: recomputed after loading
  a.pixelOffset = r.I32();
  a.stateWord = r.U32();
  if (!title) return std::nullopt;
  a.title = *title;
  return a;
}

std::optional<FontRecord> GetFont(Reader& r) {
  FontRecord f;
  auto name = r.Short(33, 32);
  r.Skip(3);
  f.size = r.I32();
  f.style = r.U8();
  if (!name) return std::nullopt;
  f.name = *name;
  return f;
}

// Parses the stream at `pos`; returns the error text, empty on success.
std::string Parse(std::string_view bytes, size_t pos, GraphRecord& g, size_t& end) {
  Reader r(bytes, pos);
  // The fixed part is checked once, so the reads that follow need no checks. When it is cut short,
  // the error names the section where the bytes run out, judged by how many are left.
  if (!r.Has(kGraphFixedBytes)) {
    const size_t left = r.Left();
    const char* section = left < kHeaderBytes                    ? "заголовок"
                          : left < kHeaderBytes + kAxisBytes     ? "ось X"
                          : left < kHeaderBytes + 2 * kAxisBytes ? "ось Y"
                          : left < kHeaderBytes + 2 * kAxisBytes + kColorsBytes ? "цвета"
                          : left < kGraphFixedBytes - kFontsBytes ? "положения"
                                                                  : "шрифты";
    return Damaged(std::string("поток обрывается (") + section + ")");
  }
  // The header is 64 bytes: a 32-byte title field, 8 padding bytes, zoom state, zoom limit, curve
  // count and 4 padding bytes.
  auto title = r.Short(32, 31);
  r.Skip(8);
  g.zoomState = r.F64();
  g.maxZoom = r.F64();
  const int32_t count = r.I32();
  r.Skip(4);
  if (!title) return Damaged("длина заголовка графика больше поля");
  g.title = *title;
  // Written as !(x > 0) so that NaN is refused along with zero and negative values.
  if (!std::isfinite(g.maxZoom) || !(g.maxZoom > 0)) return Damaged("неверный предел увеличения");
  const char* axisNames[2] = {"ось X", "ось Y"};
  for (int i = 0; i < 2; ++i) {
    auto axis = GetAxis(r);
    if (!axis) return Damaged(std::string("длина названия больше поля (") + axisNames[i] + ")");
    TAxis probe;
    // A throwaway axis checks the values; the record goes onto the model's axes only after the
    // whole parse succeeds.
    if (!probe.FromRecord(*axis))
      return Damaged(std::string("неверные значения (") + axisNames[i] + ")");
    g.axes[i] = *axis;
  }
  g.colors = {r.U32(), r.U32(), r.U32(), r.U32(), r.U32()};
  TPositions& p = g.positions;
  for (int32_t* f : {&p.XAxisLeft, &p.XAxisRight, &p.YAxisTop, &p.YAxisBottom, &p.TitleTop,
                     &p.TitleLeft, &p.XAxisTitle, &p.YAxisTitle})
    *f = r.I32();
  for (int32_t v : {p.XAxisLeft, p.XAxisRight, p.YAxisTop, p.YAxisBottom, p.TitleTop, p.TitleLeft,
                    p.XAxisTitle, p.YAxisTitle})
    if (v < -kMaxPosition || v > kMaxPosition) return Damaged("неверные положения");
  for (FontRecord& f : g.fonts) {
    auto font = GetFont(r);
    if (!font) return Damaged("длина имени шрифта больше поля");
    f = *font;
  }
  // Skips the padding byte the writer puts after the three fonts.
  r.Skip(1);

  // Every curve takes at least its header: a count the bytes cannot hold is
  // refused before anything is reserved for it.
  if (count < 0 || static_cast<uint64_t>(count) * kCurveHeaderBytes > r.Left())
    return Damaged("неверное число кривых (" + std::to_string(count) + ")");
  // The count was limited by the bytes left, so this reservation is bounded by the stream size.
  g.curves.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const std::string which = "кривая " + std::to_string(i + 1);
    if (!r.Has(kCurveHeaderBytes)) return Damaged("поток обрывается (" + which + ")");
    CurveRecord c;
    auto name = r.Short(32, 31);
    r.Skip(1);
    c.visible = r.U8();
    r.Skip(2);
    c.color = r.U32();
    c.penWidth = r.U8();
    c.penStyle = r.U8();
    r.Skip(2);
    // All three counts are read before any of them is checked, so the header is always consumed in
    // full.
    const int32_t points = r.I32(), labels = r.I32(), marks = r.I32();
    c.xOffset = r.F64();
    c.yOffset = r.F64();
    auto font = GetFont(r);
    c.markerSize = r.U8();
    r.Skip(6);
    if (points < 0 || labels < 0 || marks < 0)
      return Damaged("неверное число точек, надписей или меток (" + which + ")");
    // Computed in 64 bits so counts near the int32 maximum can't overflow. One point, one label
    // and one mark need 24 + 52 + 12 = 88 bytes.
    const uint64_t body = uint64_t(points) * kPointBytes + uint64_t(labels) * kLabelBytes +
                          uint64_t(marks) * kMarkBytes;
    if (body > r.Left()) return Damaged("поток обрывается (" + which + ")");
    c.readable = name && font;
    if (!c.readable) {
      // The curve's own fields are unusable, but its size is known: skip it.
      r.Skip(static_cast<size_t>(body));
      g.curves.push_back(std::move(c));
      continue;
    }
    c.name = *name;
    c.font = *font;
    c.points.resize(static_cast<size_t>(points));
    for (TGraphPoint& pt : c.points) {
      pt.x = r.F64();
      pt.y = r.F64();
      pt.color = r.U32();
      r.Skip(4);
    }
    c.labels.reserve(static_cast<size_t>(labels));
    for (int32_t k = 0; k < labels; ++k) {
      TGraphLabel l;
      l.pointIndex = r.I32();
      auto text = r.Short(33, 32);
      r.Skip(3);
      l.dx = r.I32();
      l.dy = r.I32();
      l.color = r.U32();
      // A bad label text is recorded but still consumed in full, so the curve's remaining labels
      // and marks stay aligned. The whole curve is then dropped on loading.
      if (!text)
        c.readable = false;
      else
        l.text = *text;
      c.labels.push_back(std::move(l));
    }
    c.marks.resize(static_cast<size_t>(marks));
    for (TGraphMark& m : c.marks) {
      m.pointIndex = r.I32();
      m.style = r.U8();
      r.Skip(3);
      m.color = r.U32();
    }
    g.curves.push_back(std::move(c));
  }
  // end is set only on success. LoadFromStream moves the caller's position to it.
  end = r.Pos();
  return {};
}

void ApplyFont(TGraphFont& to, const FontRecord& from) {
  to.name = from.name;
  to.size = from.size;
  to.style = from.style;
}

}  // namespace

void SaveToStream(const TXYGraphModel& g, std::string& out) {
  Writer w(out);
  w.Short(g.GraphTitle, 32, 31);
  w.Zeros(8);
  w.F64(g.ZoomState);
  w.F64(g.MaxZoom);
  w.I32(g.CurveCount());
  w.Zeros(4);
  PutAxis(w, g.XAxis);
  PutAxis(w, g.YAxis);
  const TColors& c = g.Colors;
  for (uint32_t v : {c.AxisBkGnd, c.TickColor, c.GraphBkGnd, c.MainGridColor, c.SubGridColor})
    w.U32(v);
  const TPositions& p = g.Positions;
  for (int32_t v : {p.XAxisLeft, p.XAxisRight, p.YAxisTop, p.YAxisBottom, p.TitleTop, p.TitleLeft,
                    p.XAxisTitle, p.YAxisTitle})
    w.I32(v);
  PutFont(w, g.Fonts.AxisScale);
  PutFont(w, g.Fonts.AxisTitle);
  PutFont(w, g.Fonts.GraphTitle);
  w.Zeros(1);
  for (int i = 0; i < g.CurveCount(); ++i) PutCurve(w, *g.Curve(i));
}

TStreamLoad LoadFromStream(TXYGraphModel& g, std::string_view bytes, size_t& pos) {
  TStreamLoad result;
  GraphRecord rec;
  size_t end = pos;
  // Refused here because Reader::Left would wrap around for a position past the end.
  if (pos > bytes.size()) {
    result.error = Damaged("поток обрывается (заголовок)");
    return result;
  }
  result.error = Parse(bytes, pos, rec, end);
  if (!result.error.empty()) return result;

  // One onChange is raised when the load ends. AddCurve still raises onCurvesChanged for each
  // curve as it is added.
  TXYGraphModel::Batch batch(g);
  g.GraphTitle = rec.title;
  g.ZoomState = rec.zoomState;
  g.MaxZoom = rec.maxZoom;
  g.XAxis.FromRecord(rec.axes[0]);
  g.YAxis.FromRecord(rec.axes[1]);
  g.Colors = rec.colors;
  g.Positions = rec.positions;
  ApplyFont(g.Fonts.AxisScale, rec.fonts[0]);
  ApplyFont(g.Fonts.AxisTitle, rec.fonts[1]);
  ApplyFont(g.Fonts.GraphTitle, rec.fonts[2]);
  // Curves are appended after any the model already holds. Each unreadable curve adds one message
  // and is skipped.
  for (CurveRecord& c : rec.curves) {
    if (!c.readable) {
      result.messages.push_back(kErrorReadingStream);
      continue;
    }
    const int index =
        g.AddCurve(c.name, c.color, TLineType::Straight, c.visible != 0, c.penStyle, c.penWidth);
    TCurve& curve = *g.Curve(index);
    // Overwrites AddCurve's 0/1 value with the byte exactly as stored.
    curve.visible = c.visible;
    curve.xOffset = c.xOffset;
    curve.yOffset = c.yOffset;
    ApplyFont(curve.font, c.font);
    curve.markerSize = c.markerSize;
    curve.points = std::move(c.points);
    curve.labels = std::move(c.labels);
    curve.marks = std::move(c.marks);
    ++result.curvesAdded;
  }
  // The lengths follow the control's size, which the positions may have changed.
  if (g.Width() > 0 && g.Height() > 0) g.SetSize(g.Width(), g.Height());
  pos = end;
  result.ok = true;
  return result;
}

}  // namespace qdm::graph
