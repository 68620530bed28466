// Display entries leaving with their window. A window that closes (an extra
// live-data window) takes every display entry that points at one of its
// controls (its gauge strip, its charts) out of the parameters, so that the
// polling tick no longer refers to it and nothing of it is written back with
// the user's choices. (A control that is destroyed detaches the entries still
// pointing at it in any case; removing them first leaves no dead entries.)
#pragma once

#include <cstddef>
#include <vector>

namespace qdm {

class IDisplayControl;
class ParamList;

// Removes every display entry, of every parameter, whose control is one of
// `controls`; returns how many went. Entries of other controls keep their
// order.
size_t RemoveDisplaysOn(ParamList& params, const std::vector<const IDisplayControl*>& controls);

}  // namespace qdm
