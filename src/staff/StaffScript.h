// The staff's script queries:
//   staff      {"restockerCount", "restockers": [{id, state, x, z, carrying, box, slot, fired,
//              message, trigger}], "hasCashier", "cashiers": [{id, state, checkout, fired,
//              message, trigger}]}
//   services   [{type, cost}] in the controller's order
#pragma once

#include <vector>

#include "platform/core/Event.h"

namespace tb {
class ScriptRegistry;
class World;
namespace staff_script {
std::vector<Subscription> Register(ScriptRegistry& registry, World& world);
const char* RestockerStateName(int state);
const char* CashierStateName(int state);
}  // namespace staff_script
}  // namespace tb
