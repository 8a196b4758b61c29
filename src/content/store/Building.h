// The building: floors, walls, the storefront with its sliding door, the roof with the ceiling
// lights, and the parts each store section switches.
//
// The store grows in stages. Stage 0 is the base hall; stage k adds the zones of sections 1..k. The
// walls of every stage are built as their own group (only stage 0's is active as built); each
// section's floor, roof and lights are a group that starts inactive. Buying section k hides the
// walls of every other stage and shows stage k's walls and the groups of sections 1..k.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace tb {

class GameObject;
class ModelLibrary;
class World;

// A rectangle of floor, in metres: x from x0 to x1, z from z0 to z1 (z1 > z0).
struct Zone {
  float x0, z0, x1, z1;
  bool Contains(float x, float z) const { return x > x0 && x < x1 && z > z0 && z < z1; }
};

// The base hall.
Zone BaseZone();
// The areas the sections add, in order (section 1 first).
std::vector<Zone> SectionZones();

struct BuildingParts {
  GameObject* baseFloor = nullptr;
  std::vector<GameObject*> floors;         // base floor first, then one per section zone
  std::vector<GameObject*> stageWalls;     // walls of stage 0, 1, ...
  std::vector<GameObject*> sectionGroups;  // floor, roof and lights of section 1, 2, ...
  std::vector<GameObject*> lamps;          // the ceiling's point lights
  GameObject* door = nullptr;
};

BuildingParts BuildBuilding(GameObject& root, ModelLibrary& library);

inline constexpr float kWallHeight = 3.9f;
inline constexpr float kCeilingHeight = 3.6f;
inline constexpr float kWallThickness = 0.2f;
inline constexpr float kDoorHalfWidth = 1.f;  // the entrance spans x from -1 to 1 on the front (z = 0)

}  // namespace tb
