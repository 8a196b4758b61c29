// What the customers ask of the progression (the store level and its rises), in one place, with
// sensible answers when it is absent from the world (small test worlds, tools).
#pragma once

#include <functional>

#include "platform/core/Event.h"

namespace tb::customer_links {

// The store level (the saved one; 1 without a saved game).
int StoreLevel();
// Calls `handler` at every rise of the store level; an empty subscription when nothing can rise.
Subscription OnStoreLevelUpdated(std::function<void()> handler);

}  // namespace tb::customer_links
