/*
 * Edits and evaluates the user's calculated parameters in the session's parameter list.
 * CheckCalculatedInput trims and validates the texts first. AddCalculated and ChangeCalculated
 * then set the name and caption, re-index the name, compile the expression and bind the evaluator
 * variable. If compiling throws, each rolls back before rethrowing. DeleteCalculated unbinds the
 * name before removing the item. EvaluateCalculated reads every readable calculated item in list
 * order.
 */
#include "monitor/calculated_params.h"

#include "unit/unit_session.h"
#include "description/param_item.h"
#include "unit/param_loader.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

// Finds the item by address, not by name, so two items with equal names cannot be confused.
// Returns Count() when the item is not in the list.
size_t IndexOf(const UnitSession& ctx, const TParamItem& item) {
  size_t i = 0;
  for (const auto& p : ctx.desc.params) {
    if (p.get() == &item) return i;
    ++i;
  }
  return ctx.desc.params.Count();
}

}  // namespace

void CheckCalculatedInput(UnitSession& ctx, std::string& name, std::string& caption,
                          std::string& expression, const TParamItem* self) {
  name = Trim(name);
  caption = Trim(caption);
  expression = Trim(expression);
  if (!ctx.desc.parser) throw EError(kNoParamList);
  if (name.empty()) throw EError(kNeedName);
  if (caption.empty()) throw EError(kNeedCaption);
  if (expression.empty()) throw EError(kNeedExpression);
  // The item being changed is skipped, so a change may keep its own name.
  for (const auto& p : ctx.desc.params)
    if (p.get() != self && SameText(p->Name, name)) throw EError(kNameExists);
  // The syntax check comes last, after every text check has passed.
  ctx.desc.parser->CheckSyntax(expression);
}

TParamItem& AddCalculated(UnitSession& ctx, std::string name, std::string caption,
                          std::string expression) {
  TParamItem& item = ctx.desc.params.Add(kCalculated);
  item.Name = name;
  item.Caption = caption;
  ctx.desc.params.IndexName(item);
  try {
    SetExpression(ctx, item, expression);
  } catch (...) {
    // The item is only known by reference, so its position is looked up again to remove it.
    ctx.desc.params.Remove(IndexOf(ctx, item));
    throw;
  }
  RegisterVariable(ctx, item);
  return item;
}

void ChangeCalculated(UnitSession& ctx, TParamItem& item, std::string name, std::string caption,
                      std::string expression) {
  const std::string oldName = item.Name, oldCaption = item.Caption;
  // The old expression text is taken before anything changes, so the catch block can compile it
  // again.
  const std::string oldExpression = GetExpression(ctx, item);
  item.Name = name;
  item.Caption = caption;
  ctx.desc.params.IndexName(item);
  try {
    SetExpression(ctx, item, expression);
  } catch (...) {
    // The rollback restores the name and caption, re-indexes, recompiles the old expression and
    // rebinds it, then rethrows the original error.
    item.Name = oldName;
    item.Caption = oldCaption;
    ctx.desc.params.IndexName(item);
    SetExpression(ctx, item, oldExpression);
    RegisterVariable(ctx, item);
    throw;
  }
  RegisterVariable(ctx, item);
}

void DeleteCalculated(UnitSession& ctx, TParamItem& item) {
  const size_t index = IndexOf(ctx, item);
  // An item that is not in the list leaves everything unchanged.
  if (index >= ctx.desc.params.Count()) return;
  // Expressions that name it read "no value" from now on, and a parameter
  // made later under the name is bound afresh. (The list parks the item
  // rather than freeing it, for names bound to it that stay defined, such as
  // the name it had before a change.)
  if (ctx.desc.parser && !item.Name.empty()) ctx.desc.parser->UndefineVariable(item.Name);
  ctx.desc.params.Remove(index);
}

std::string CalcListLine(const UnitSession& ctx, const TParamItem& item) {
  return item.Caption + "=" + GetExpression(ctx, item);
}

std::string NewCalculatedName(const UnitSession& ctx) {
  return ctx.desc.params.UniqueName(kCalcNamePrefix);
}

void EvaluateCalculated(UnitSession& ctx) {
  // When the session cannot read, nothing is evaluated and all values stay as they were.
  if (!ctx.CanRead()) return;
  for (auto& p : ctx.desc.params)
    if (p->Kind == kCalculated && p->Readable) ReadParamValue(ctx, *p);
}

}  // namespace qdm
