// Taking chosen parameter values of a compared calibration file into the unit
// or the open calibration file (the window "Сравнить с файлом…").
//
// The differences come from CompareImages (calib/image_diff.h) with the unit
// (or the open file) as A and the file as B; each chosen one is written with
// B's value through SetValue, so limits, messages and the write path are
// those of a typed value. Array elements of one parameter are written
// together as one array. Before anything is written into a unit its image is
// backed up (calib/backup_store.h); no backup, no write.
#pragma once

#include <string>
#include <vector>

#include "calib/image_diff.h"

namespace qdm {

class UnitSession;

struct MergeResult {
  std::string name;   // the parameter (an array once for all its chosen elements)
  std::string error;  // empty: written; else the refusal the user sees
  bool Written() const { return error.empty(); }
};

// The image of the connected unit or of the open file as CompareImages takes it.
ImageWords TargetImage(UnitSession& ctx);

// Writes B's values of `chosen` into the unit or the open file, parameter by
// parameter; a refusal of one does not stop the others. Throws EError only
// when the backup before the first write cannot be made.
std::vector<MergeResult> MergeValues(UnitSession& ctx, const std::vector<ParamDifference>& chosen);

}  // namespace qdm
