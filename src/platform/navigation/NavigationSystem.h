// NavigationSystem: the walkable surface of the store and the walkers moving over it.
//
// The surface is built from the enabled NavMeshSurfaceSource components (floor, walls) and carved
// by the enabled NavMeshObstacle components (furniture). It is kept up to date by itself:
//   - the first frame end or the first query builds it in full;
//   - a source enabled, disabled, moved or reshaped (a section opens) rebuilds the tiles it covers
//     at the next frame end, at once;
//   - an obstacle enabled, disabled, moved or resized rebuilds the tiles it covers over the next
//     frames, a few tiles per frame, so that placing furniture never stalls a frame (a carried piece
//     is carved once it comes to rest: see NavMeshObstacle).
// Callers never have to ask for a rebuild. `Rebuild()` brings everything up to date before it
// returns (pieces on the move are carved where they are); `MarkDirty()` makes the next frame end
// compare every obstacle exactly, counting moves below its threshold too.
//
// Every frame end the system steps the NavMeshAgent components on scaled game time (a sped-up
// clock makes walkers faster) and writes their poses to their transforms.
//
// Index: building (Build, Rebuild, MarkDirty, IsUpToDate) - queries (SamplePosition, CalculatePath,
// Raycast) - statistics - the world-system hooks.
// The code: NavigationSystem.cpp (these calls), NavigationSurface.cpp (the surface kept in step
// with sources and obstacles) and NavigationCrowd.cpp (the agents' crowd), sharing
// detail/NavigationImpl.h.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationTypes.h"

namespace tb {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurfaceSource;

class NavigationSystem : public WorldSystem {
 public:
  explicit NavigationSystem(NavigationSettings settings = {});
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  // The settings in use (those given, kept within workable ranges).
  const NavigationSettings& settings() const;

  // --- Building ---
  // Builds the whole surface now from every enabled source and obstacle in the world. False when
  // there is nothing walkable.
  bool Build();
  // Applies every pending change of sources and obstacles now, finishing queued tiles; pieces on
  // the move are carved where they stand.
  void Rebuild();
  // At the next frame end, every obstacle is compared exactly with what was carved for it.
  void MarkDirty();
  // The surface is built and no change of a source or an obstacle is waiting to be applied.
  bool IsUpToDate();
  bool IsBuilt() const;

  // --- Queries (each builds the surface first if it was never built) ---
  // The point of the surface nearest `point`, if one lies within `maxDistance`.
  std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance);
  // A path over the surface from near `from` to near `to`: complete, partial (ends as close to
  // `to` as the layout allows) or invalid (either end is off the surface).
  NavMeshPath CalculatePath(const Vec3& from, const Vec3& to);
  // Walks straight along the surface from `from` towards `to`. True when an edge of the surface
  // stops it (then `hit` says where); false when the way is clear. True, with `hit` at `from`,
  // when `from` is off the surface.
  bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit* hit = nullptr);

  // --- Statistics ---
  struct Stats {
    int tiles = 0;            // surface tiles holding polygons
    int polygons = 0;
    int agents = 0;           // agents on the surface
    int queuedTiles = 0;      // tile columns waiting to be rebuilt
    double lastFullBuildMs = 0.0;
  };
  Stats GetStats() const;

  // --- World-system hooks ---
  void FrameEnd(World& world) override;

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  friend class NavMeshSurfaceSource;
  struct Impl;

  void Register(NavMeshSurfaceSource& source);
  void Unregister(NavMeshSurfaceSource& source);
  void Register(NavMeshObstacle& obstacle);
  void Unregister(NavMeshObstacle& obstacle);
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  bool AgentSetDestination(NavMeshAgent& agent, const Vec3& point);
  void AgentResetPath(NavMeshAgent& agent);
  bool AgentWarp(NavMeshAgent& agent, const Vec3& point);
  Vec3 AgentDestination(const NavMeshAgent& agent) const;
  float AgentRemainingDistance(const NavMeshAgent& agent) const;
  NavMeshPath AgentPath(const NavMeshAgent& agent) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace tb
