#include "monitor/calculated_params.h"

#include "app/context.h"
#include "description/param_item.h"
#include "description/param_loader.h"
#include "description/value_coding.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

size_t IndexOf(const Context& ctx, const TParamItem& item) {
  size_t i = 0;
  for (const auto& p : ctx.params) {
    if (p.get() == &item) return i;
    ++i;
  }
  return ctx.params.Count();
}

}  // namespace

void CheckCalculatedInput(Context& ctx, std::string& name, std::string& caption,
                          std::string& expression, const TParamItem* self) {
  name = Trim(name);
  caption = Trim(caption);
  expression = Trim(expression);
  if (!ctx.parser) throw EError(kNoParamList);
  if (name.empty()) throw EError(kNeedName);
  if (caption.empty()) throw EError(kNeedCaption);
  if (expression.empty()) throw EError(kNeedExpression);
  for (const auto& p : ctx.params)
    if (p.get() != self && SameText(p->Name, name)) throw EError(kNameExists);
  ctx.parser->CheckSyntax(expression);
}

TParamItem& AddCalculated(Context& ctx, std::string name, std::string caption,
                          std::string expression) {
  TParamItem& item = ctx.params.Add(kCalculated);
  item.Name = name;
  item.Caption = caption;
  ctx.params.IndexName(item);
  try {
    SetExpression(ctx, item, expression);
  } catch (...) {
    ctx.params.Remove(IndexOf(ctx, item));
    throw;
  }
  RegisterVariable(ctx, item);
  return item;
}

void ChangeCalculated(Context& ctx, TParamItem& item, std::string name, std::string caption,
                      std::string expression) {
  const std::string oldName = item.Name, oldCaption = item.Caption;
  const std::string oldExpression = GetExpression(ctx, item);
  item.Name = name;
  item.Caption = caption;
  ctx.params.IndexName(item);
  try {
    SetExpression(ctx, item, expression);
  } catch (...) {
    item.Name = oldName;
    item.Caption = oldCaption;
    ctx.params.IndexName(item);
    SetExpression(ctx, item, oldExpression);
    RegisterVariable(ctx, item);
    throw;
  }
  RegisterVariable(ctx, item);
}

void DeleteCalculated(Context& ctx, TParamItem& item) {
  const size_t index = IndexOf(ctx, item);
  if (index >= ctx.params.Count()) return;
  // Expressions that name it read "no value" from now on, and a parameter
  // made later under the name is bound afresh. (The list parks the item
  // rather than freeing it, for names bound to it that stay defined, such as
  // the name it had before a change.)
  if (ctx.parser && !item.Name.empty()) ctx.parser->UndefineVariable(item.Name);
  ctx.params.Remove(index);
}

std::string CalcListLine(const Context& ctx, const TParamItem& item) {
  return item.Caption + "=" + GetExpression(ctx, item);
}

std::string NewCalculatedName(const Context& ctx) {
  return ctx.params.UniqueName(kCalcNamePrefix);
}

void EvaluateCalculated(Context& ctx) {
  if (!ctx.CanRead()) return;
  for (auto& p : ctx.params)
    if (p->Kind == kCalculated && p->Readable) ReadParamValue(ctx, *p);
}

}  // namespace qdm
