/*
 * Looks up the store level and its rises for the customers, with a fallback for each.
 */
#include "customers/CustomerLinks.h"

#include "core/SaveController.h"

#if __has_include("progression/StoreLevelController.h")
#include "progression/StoreLevelController.h"
#define TB_CUSTOMERS_HAS_STORE_LEVEL 1
#endif

namespace tb::customer_links {

int StoreLevel() { return SaveController::Instance ? SaveController::Instance->Progression.StoreLevel : 1; }

Subscription OnStoreLevelUpdated(std::function<void()> handler) {
#ifdef TB_CUSTOMERS_HAS_STORE_LEVEL
  // The wrapper accepts whatever arguments the event passes and drops them, so handlers take none.
  if (StoreLevelController::Instance)
    return StoreLevelController::Instance->OnStoreLevelUpdated.Scoped([h = std::move(handler)](auto&&...) { h(); });
#endif
  (void)handler;
  return {};
}

}  // namespace tb::customer_links
