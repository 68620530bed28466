// Where the settings grids send what the user did to a value: typed or chosen
// text, a step, the array editor. The program's TValueEntry goes through the
// core's write path (SetValue) and shows refusals in the program's message box;
// each caller puts the parameter's value text back into its cell afterwards,
// whatever the outcome.
#pragma once

#include <exception>
#include <string>

namespace qdm {
class Context;
class TParamItem;
}  // namespace qdm

namespace qdm::ui {

class IValueEntry {
 public:
  virtual ~IValueEntry() = default;
  // Raise the write path's errors; success is silent.
  virtual void Commit(TParamItem& item, const std::string& text) = 0;
  virtual void Step(TParamItem& item, bool down) = 0;
  // The array editor of an array row.
  virtual void OpenArray(TParamItem& item) { (void)item; }
  // Shows an error in the program's message box (a silent abort shows nothing).
  virtual void Report(std::exception_ptr error) = 0;
};

class TValueEntry : public IValueEntry {
 public:
  explicit TValueEntry(Context& ctx) : ctx_(ctx) {}
  void Commit(TParamItem& item, const std::string& text) override;
  // Value plus or minus the parameter's step (1 when it has none), as a number.
  void Step(TParamItem& item, bool down) override;
  // The array editor TArrayDialog over the active window.
  void OpenArray(TParamItem& item) override;
  void Report(std::exception_ptr error) override;

 private:
  Context& ctx_;
};

// The step of a parameter: its step expression's value, 1 without one.
double StepOf(Context& ctx, const TParamItem& item);

}  // namespace qdm::ui
