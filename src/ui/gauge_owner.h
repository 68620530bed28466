// A window that owns a gauge strip ("GaugeBox") and rebuilds it when the
// gauge options change. The options dialog asks every such open window.
#pragma once

namespace qdm::ui {

class IGaugeOwner {
 public:
  virtual ~IGaugeOwner() = default;
  virtual void RebuildGauges() = 0;
};

}  // namespace qdm::ui
