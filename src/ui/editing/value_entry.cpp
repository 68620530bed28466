/*
 * Implements TValueEntry: typed or chosen text and steps go through SetValue with the program's
 * context, the array editor opens over the active window, and Report shows errors in the message
 * box.
 */
#include "ui/editing/value_entry.h"

#include <QApplication>

#include "app/context.h"
#include "editing/value_write.h"
#include "ui/editing/array_dialog.h"
#include "util/errors.h"

namespace qdm::ui {

double StepOf(Context& ctx, const TParamItem& item) {
  // A negative StepExpr or no parser gives a step of 1; otherwise the parser is pointed at the
  // expression before its value is read.
  if (item.StepExpr < 0 || !ctx.desc.parser) return 1;
  ctx.desc.parser->SetCurrentIndex(item.StepExpr);
  return ctx.desc.parser->Value();
}

void TValueEntry::Commit(TParamItem& item, const std::string& text) {
  SetValue(ctx_, item, text);
}

void TValueEntry::Step(TParamItem& item, bool down) {
  double step = StepOf(ctx_, item);
  if (down) step = -step;
  SetValue(ctx_, item, item.Value + step);
}

void TValueEntry::OpenArray(TParamItem& item) {
  TArrayDialog::EditArray(QApplication::activeWindow(), ctx_, item);
}

void TValueEntry::Report(std::exception_ptr error) {
  try {
    // Rethrowing sorts the error by type: EAbort is dropped silently, and any other std::exception
    // shows its message as an error.
    std::rethrow_exception(error);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ctx_.shell.prompt->ShowMessage(e.what(), MessageKind::Error);
  }
}

}  // namespace qdm::ui
