// Loading and clearing the parameter list of a description.
//
// LoadParams turns a description file into the parameter list: a fresh
// evaluator with the two conversion variables and pred, the unit settings,
// one TParamItem per line of "Params", "Diagnostics" (when allowed) and
// "Meters" with its copies and compiled conversions, then the user's
// calculated parameters and meter/gauge choice from the program file
// "qdm_gph.ini". The pages, the meters grid and the gauges are built by the
// views (IParamViews) the core calls; without a window the display entries are
// still made (null control, Where set), so the choice survives a reload.
//
// ClearParams is the reverse, and with keepChoice writes the user's choice
// back to "qdm_gph.ini" when it changed.
#pragma once

#include <string>

#include "shell/program_files.h"

namespace qdm {

class UnitSession;
class IniDocument;
class TParamItem;


// Throws EError when the file cannot be read or its settings section lacks a
// required key, and the evaluator's EParserException when an expression does
// not compile; the list is then left empty.
void LoadParams(UnitSession& ctx, const std::string& path);
// The same from a document already in memory (kept as ctx.desc.document).
void LoadParamsFromDocument(UnitSession& ctx, IniDocument doc);

void ClearParams(UnitSession& ctx, bool keepChoice);

// Readable/Writable from the copies (or the expression of a calculated
// parameter), then RegisterVariable.
void FinishItem(UnitSession& ctx, TParamItem& item);
// Binds a readable, named item's Value to an evaluator variable of its name.
void RegisterVariable(UnitSession& ctx, TParamItem& item);

// Expression text of a description or of "qdm_gph.ini" ("." decimal point, ","
// between arguments) in the evaluator's notation, and back.
std::string FileToExprNotation(const std::string& text, char decimalSeparator);
std::string ExprToFileNotation(const std::string& text, char decimalSeparator);

}  // namespace qdm
