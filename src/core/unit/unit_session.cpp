/*
 * Gives each session a shared default views object until a real one is set.
 */
#include "unit/unit_session.h"

#include "description/param_views.h"

namespace qdm {
namespace {

IParamViews gNullViews;

}  // namespace

UnitSession::UnitSession() : views(&gNullViews) {}

UnitSession::~UnitSession() = default;

}  // namespace qdm
