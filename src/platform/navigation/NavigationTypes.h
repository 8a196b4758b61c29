// Plain types shared by the navigation system, its components and their callers.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace tb {

// Whether a path reaches where it was asked to go.
enum class NavMeshPathStatus {
  Complete,  // ends at the requested point (or the nearest point of the surface to it)
  Partial,   // the requested point cannot be reached with the present layout; ends as close as it gets
  Invalid,   // no path: the start or the end is not on the walkable surface
};

// A path over the walkable surface: the corners to walk through, start and end included.
struct NavMeshPath {
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  // Length of the polyline through the corners.
  float Length() const;
};

// Where a surface query landed.
struct NavMeshHit {
  Vec3 position{0.f};  // the point on the surface
  Vec3 normal{0.f};    // for a raycast: the normal of the edge that stopped it (horizontal)
  float distance = 0.f;
};

// How the walkable surface is built and how the walkers on it are simulated. The defaults suit a
// store: people of 0.3 m radius and 1.8 m height, steps of a few centimetres, 15 cm cells.
struct NavigationSettings {
  float cellSize = 0.15f;        // horizontal resolution of the surface, metres
  float cellHeight = 0.1f;       // vertical resolution, metres
  float agentRadius = 0.3f;      // the surface keeps this far from walls and furniture
  float agentHeight = 1.8f;      // headroom needed to walk under something
  float agentMaxClimb = 0.25f;   // highest step walked up
  float agentMaxSlope = 45.f;    // steepest walkable slope, degrees
  // Cells per side of one surface tile (4.8 m). Smaller tiles make a furniture change cheaper
  // (fewer cells rebuilt), larger ones make the full build cheaper (less border overhead).
  int tileSize = 32;
  float maxSimplificationError = 1.3f;  // contour simplification, in cells
  int maxTiles = 4096;           // surface tiles the world can hold (rounded up to a power of two)
  // Furniture changes are rebuilt over the following frames, this many tiles per frame at most.
  int tileRebuildsPerFrame = 4;
  int maxAgents = 128;           // walkers simulated at once (grows when needed)
  float maxAgentRadius = 1.0f;   // walkers' radius is clamped to this
  // How far from a walker or a requested point the surface is looked for (half extents).
  Vec3 placementExtents{1.0f, 2.0f, 1.0f};
  // A crowd step never simulates more than this many seconds at once; longer frames are split.
  float maxStep = 1.f / 30.f;
};

}  // namespace tb
