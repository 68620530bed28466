// One linear axis of the XY graph: its visible range, the range a reset goes
// back to, the zoom state, the tick layout and the pan offset in pixels.
//
// Every setter recomputes the derived values (pixels per unit, main step,
// units per pixel, tick count, pixels per sub-tick) and then raises the change
// callback, so the owning graph repaints. Value <-> pixel conversion is done
// here along the axis; the graph adds the plot origin (graph_model.h).
//
// A pan moves only the pixel offset; NormalizePan, run before an axis is
// drawn, turns every whole main division of offset into a shift of the range,
// so the offset never exceeds one division.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qdm::graph {

class TAxis {
 public:
  explicit TAxis(std::string title = "Axis-Title");

  // Stored fields, in the order of the stream.
  const std::string& Title() const { return title_; }
  int32_t Length() const { return length_; }
  double Min() const { return min_; }
  double Max() const { return max_; }
  double ResetMin() const { return resetMin_; }
  double ResetMax() const { return resetMax_; }
  double ZoomFactor() const { return zoomFactor_; }
  uint8_t MainTicks() const { return mainTicks_; }
  uint8_t SubTicks() const { return subTicks_; }
  uint8_t MainTickLen() const { return mainTickLen_; }
  uint8_t SubTickLen() const { return subTickLen_; }
  uint8_t Decimals() const { return decimals_; }
  bool ShowMainGrid() const { return showMainGrid_; }
  bool ShowSubGrid() const { return showSubGrid_; }
  int32_t PixelOffset() const { return pixelOffset_; }
  uint32_t StateWord() const { return stateWord_; }

  // Derived values.
  double PixelsPerUnit() const { return pixelsPerUnit_; }
  double MainStep() const { return mainStep_; }
  double UnitsPerPixel() const { return unitsPerPixel_; }
  int32_t TickCount() const { return tickCount_; }
  double PixelsPerSubTick() const { return pixelsPerSubTick_; }
  bool Recomputed() const { return recomputed_ != 0; }
  void ClearRecomputed() { recomputed_ = 0; }

  // Setters. The refusals leave the axis unchanged and return false.
  void SetTitle(std::string title);
  void SetLength(int32_t pixels);         // below 1 counts as 1
  bool SetMin(double v);                  // only below Max
  bool SetMax(double v);                  // only above Min
  bool SetRange(double min, double max);  // only when min < max
  void SetCenter(double v);               // keeps the span and the zoom state
  double Center() const { return (min_ + max_) / 2; }
  bool SetMainTicks(uint8_t n);  // 0 refused
  bool SetSubTicks(uint8_t n);   // 0 refused
  void SetMainTickLen(uint8_t n);
  void SetSubTickLen(uint8_t n);
  bool SetDecimals(uint8_t n);  // 5 or more refused
  void SetShowMainGrid(bool on);
  void SetShowSubGrid(bool on);
  void SetPixelOffset(int32_t pixels);
  void PanPixels(int32_t pixels) { SetPixelOffset(pixelOffset_ + pixels); }

  // One zoom step of 0.02 on the zoom factor (in: the span shrinks), about the
  // centre. Refused (false) where the ratio of the reset span to the visible
  // span would pass maxZoom or 1/maxZoom.
  bool ZoomStep(bool in, double maxZoom);
  // Back to the reset range, no pan, zoom factor 1.
  void Reset();

  // Along the axis, from its start (pixel 0 is Min when there is no pan).
  int32_t ValueToPixel(double v) const;
  double PixelToValue(double p) const;

  // Turns whole main divisions of pan offset into range shifts and sets the
  // state word; returns true when the range moved.
  bool NormalizePan();

  // The whole state as the stream holds it; the derived values are recomputed
  // from it. False (and no change) when it is unusable: non-finite or empty
  // range, no main or sub ticks.
  struct Record {
    std::string title;
    int32_t length = 200;
    double min = 0, max = 10, resetMin = 0, resetMax = 10, zoomFactor = 1;
    uint8_t mainTicks = 5, subTicks = 5, mainTickLen = 10, subTickLen = 5, decimals = 2;
    bool showMainGrid = true, showSubGrid = false;
    int32_t pixelOffset = 0;
    uint32_t stateWord = 0;
    bool operator==(const Record&) const = default;
  };
  Record ToRecord() const;
  bool FromRecord(const Record& r);

  // Raised by every setter (the graph repaints).
  std::function<void()> onChange;

 private:
  void Recompute();
  void Changed();

  std::string title_;
  int32_t length_ = 200;
  double min_ = 0, max_ = 10;
  double resetMin_ = 0, resetMax_ = 10;
  double zoomFactor_ = 1.0;
  uint8_t mainTicks_ = 5, subTicks_ = 5;
  uint8_t mainTickLen_ = 10, subTickLen_ = 5;
  uint8_t decimals_ = 2;
  bool showMainGrid_ = true, showSubGrid_ = false;
  double pixelsPerUnit_ = 0, mainStep_ = 0, unitsPerPixel_ = 0;
  int32_t tickCount_ = 0;
  double pixelsPerSubTick_ = 0;
  int32_t pixelOffset_ = 0;
  uint32_t stateWord_ = 0;
  uint8_t recomputed_ = 0;
};

}  // namespace qdm::graph
