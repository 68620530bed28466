// The loaded description: its document and file name, the unit settings it
// gives, the parameter list built from it and the evaluator that holds the
// compiled conversions (one per loaded description, freed with the list).
#pragma once

#include <memory>
#include <string>

#include "description/param_list.h"
#include "description/unit_settings.h"
#include "expr/expression_parser.h"
#include "util/ini_document.h"

namespace qdm {

struct LoadedDescription {
  std::string fileName;
  IniDocument document;
  UnitSettings settings;
  ParamList params;
  std::unique_ptr<TExpressionParser> parser;
  double rdbInternalRead = 0;   // the raw word being converted on reading
  double rdbInternalWrite = 0;  // the physical value being converted on writing
  // The user's choice of meters, gauges or calculated parameters changed and
  // is written back to the program INI when the list is cleared.
  bool displaySetsChanged = false;
};

}  // namespace qdm
