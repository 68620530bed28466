// The parameter model.
//
// A TParamItem is one parameter of the unit or one calculated parameter.
// Value and PrevValue sit side by side (ValueCells) because the evaluator
// variable of a parameter is bound to &Value and the function pred reads the
// double just before it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "description/display_control.h"

namespace qdm {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr const char* kNoValueText = "НЕТ ЗНАЧ!";
inline constexpr const char* kArrayText = "[МАССИВ]";

enum ParamKind : uint8_t { kSettings = 1, kDiagnostics = 2, kMeters = 3, kCalculated = 4 };

struct TAddrItem {
  int32_t Addr = -1;  // first word; for a calculated parameter the expression index
  int32_t ReadOp = -1;
  int32_t WriteOp = -1;
  int32_t ReadExpr = -1;
  int32_t WriteExpr = -1;
};

// One place a parameter is shown. The entry is linked to its control both
// ways (description/display_control.h): when the control is destroyed,
// Control becomes null; when the entry is destroyed, the control forgets it.
// Control is read here and set only by Attach.
struct TParamDispItem {
  TParamDispItem() = default;
  TParamDispItem(const TParamDispItem&) = delete;
  TParamDispItem& operator=(const TParamDispItem&) = delete;
  ~TParamDispItem() { Attach(nullptr); }
  // Points the entry at `control` (or at nothing), leaving the one before.
  void Attach(IDisplayControl* control);

  uint32_t StateCount = 1;
 private:
  IDisplayControl* control_ = nullptr;  // not owned
  TParamDispItem* prevAttached_ = nullptr;
  TParamDispItem* nextAttached_ = nullptr;
  friend class IDisplayControl;

 public:
  IDisplayControl* const& Control = control_;
  int32_t Position = -1;
  uint32_t Color = 0x00FF00;
  std::string StateExpr;
  uint32_t StateColor = 0x0000FF;
  // What kind of place this entry was made for. Control may be null where no
  // window exists (the command-line tool, tests), yet the user's choice of
  // meters and gauges must still be known and written back; this marker
  // carries it. AddDisplay takes it from the control when there is one.
  DisplayKind Where = DisplayKind::Other;
};

struct ValueCells {
  double PrevValue = kNaN;
  double Value = kNaN;
};
static_assert(offsetof(ValueCells, Value) == offsetof(ValueCells, PrevValue) + sizeof(double));

class TParamItem : public ValueCells {
 public:
  uint16_t ItemLength = 1;
  uint16_t ItemCount = 1;
  std::string ValueText = "0.00";
  std::vector<TAddrItem> Addrs;
  bool Readable = false;
  bool Writable = false;
  uint32_t Color = 0x00FF00;
  std::string StateExpr;
  uint32_t StateColor = 0x0000FF;
  std::string Name;     // empty for a group header
  std::string Caption;  // begins with "*" for a group header
  std::string Values;   // ";"-separated, upper case
  std::string Labels;   // ";"-separated, upper case
  int32_t StepExpr = -1;
  int32_t XRangeLo = -1, XRangeHi = -1, YRangeLo = -1, YRangeHi = -1;
  std::string Meas;
  bool IsArray = false;
  uint8_t LineType = 0;
  uint8_t Kind = 0;
  std::vector<std::unique_ptr<TParamDispItem>> Displays;
  std::vector<double> Data = {0.0};
  std::vector<double> PrevData = {0.0};
  // Data is what the unit (or the open file) holds: the latest read of the
  // item succeeded, or a write since then was confirmed. False until then and
  // after a failed read, when Data is only what was known before.
  bool ValueKnown = false;

  void SetItemLength(uint16_t n);
  void SetItemCount(uint16_t n);
  bool IsHeader() const { return Name.empty(); }
  TParamDispItem& AddDisplay(IDisplayControl* control, int32_t position = -1);
  // The same with the kind given explicitly (for a control that may be null).
  TParamDispItem& AddDisplay(IDisplayControl* control, DisplayKind where, int32_t position);
  // True when some display entry points at `control`; with no control (no
  // window: the command-line tool, tests), when some entry is of kind `where`.
  // An entry of that kind on another control (an extra window's gauges) or
  // on none any more does not count while there is a control.
  bool ShownIn(DisplayKind where, const IDisplayControl* control = nullptr) const;

  // The upper-case name the list indexed this item under (ParamList only).
  std::string IndexedKey;
};

}  // namespace qdm
