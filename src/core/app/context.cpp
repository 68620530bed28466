/*
 * Builds the Context and passes service-data requests on with the context's own dialog, which may
 * be null.
 */
#include "app/context.h"

#include "calib/service_data.h"

namespace qdm {

Context::Context() {
  // Each completed identification triggers an unforced offer.
  afterIdentify = [this] { ShowServiceData(*this, false); };
}

Context::~Context() = default;

bool ShowServiceData(Context& ctx, bool force, const CalendarDate& today) {
  return OfferServiceData(ctx, ctx.serviceDialog, force, today);
}

bool ServiceDataGesture(Context& ctx) { return ServiceDataGesture(ctx, ctx.serviceDialog); }

}  // namespace qdm
