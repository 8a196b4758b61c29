// NavigationSystem's inside, shared by the three files it is written in:
//   NavigationSystem.cpp   the public calls: building, queries, statistics, registration and the
//                          agents' requests;
//   NavigationSurface.cpp  the surface kept in step with its sources and obstacles;
//   NavigationCrowd.cpp    the walkers: the Detour crowd they move in, placing and stepping them.
//
// Internal to the navigation module.
#pragma once

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/navigation/detail/SurfaceBuilder.h"

namespace tb {

namespace navdetail {

// What the system keeps for one enabled agent.
struct AgentRecord {
  NavMeshAgent* agent = nullptr;
  int crowdIndex = -1;         // -1 while no surface lies under it
  bool hasDestination = false;
  Vec3 target{0.f};            // the surface point nearest the requested destination
  Vec3 lastWritten{0.f};       // what was last written to the transform
  bool written = false;
  NavMeshPathStatus status = NavMeshPathStatus::Complete;
  dtCrowdAgentParams applied{};
};

inline constexpr unsigned short kWalkFlag = 1;
inline constexpr int kQueryNodes = 8192;
inline constexpr int kMaxPathPolys = 1024;
inline constexpr float kMaxQueryExtent = 1000.f;

inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

inline bool SameMatrix(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (a[c][r] != b[c][r]) return false;
  return true;
}

// The yaw (radians about +Y, right-handed) that turns -Z towards the horizontal direction (x, z).
inline float YawDegreesOf(float x, float z) { return glm::degrees(std::atan2(-x, -z)); }

inline float WrapDegrees(float d) {
  d = std::fmod(d + 180.f, 360.f);
  if (d < 0.f) d += 360.f;
  return d - 180.f;
}

inline bool IsPending(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace navdetail

struct NavigationSystem::Impl {
  using AgentRecord = navdetail::AgentRecord;
  using ObstacleBox = navdetail::ObstacleBox;
  using StaticGeometry = navdetail::StaticGeometry;

  struct SourceRecord {
    NavMeshSurfaceSource* source;
    int id;
    Mat4 matrix{0.f};
    std::uint64_t transformVersion = 0;  // the transform's version `matrix` was read at
    std::uint64_t version = 0;
    bool walkable = true;
  };
  struct ObstacleRecord {
    NavMeshObstacle* obstacle = nullptr;
    int id = 0;
    bool applied = false;  // carved into the surface, as `box`
    ObstacleBox box;
    bool seen = false;     // `lastSeen` holds where it was at the last look
    ObstacleBox lastSeen;
    float stillTime = 0.f; // game seconds without moving
    bool waiting = false;  // moved, its hole waits until it stands still
    // The world box as last worked out, with what it was worked out from.
    bool boxKnown = false;
    bool boxOk = false;    // WorldBox succeeded
    std::uint64_t boxVersion = 0;
    Vec3 boxCenter{0.f}, boxSize{0.f};
    ObstacleBox current;
    // While `movesKnown`: Displacement(current, lastSeen) and, when applied, Displacement(current, box).
    bool movesKnown = false;
    float seenMove = 0.f, appliedMove = 0.f;
  };

  NavigationSettings settings;
  std::unique_ptr<navdetail::SurfaceBuilder> builder;  // the surface and its tiles
  dtNavMeshQuery* query = nullptr;                     // searches on the surface
  dtCrowd* crowd = nullptr;                            // the walkers on it
  int crowdCapacity = 0;
  dtQueryFilter filter;
  World* world = nullptr;
  bool built = false;
  bool gathered = false;     // looked for components made before the system existed
  bool exactRecheck = false;
  int nextId = 1;
  double lastFullBuildMs = 0.0;
  std::vector<SourceRecord> sources;
  std::vector<ObstacleRecord> obstacles;
  std::vector<std::unique_ptr<AgentRecord>> agents;

  explicit Impl(const NavigationSettings& s);
  ~Impl();
  bool ok() const { return query && crowd; }

  // ---- The surface (NavigationSurface.cpp) ----

  StaticGeometry GeometryOf(const NavMeshSurfaceSource& s, const Mat4& m) const;
  void SyncSource(SourceRecord& r, bool force);
  // The obstacle's box in world space: turned about the vertical when it stands upright, otherwise
  // the axis-aligned box around it.
  static bool WorldBox(const NavMeshObstacle& o, ObstacleBox* out);
  // How far any corner of one box lies from the same corner of the other: one measure for moving,
  // turning and resizing.
  static float Displacement(const ObstacleBox& a, const ObstacleBox& b);
  // Brings one obstacle's carving up to date. A piece that only carves when stationary loses its
  // hole as soon as it is carried off and gets one where it comes to rest, once it has stood still
  // long enough; `settle` treats every piece as at rest now.
  void SyncObstacle(ObstacleRecord& r, bool exact, float dt, bool settle);
  // Sources are compared exactly every time; obstacles follow their own thresholds unless asked to
  // look exactly (MarkDirty).
  void SyncAll(float dt, bool settle);
  bool ObstaclesWaiting() const;
  void ApplyPending(int maxColumns, float dt, bool settle);
  void GatherFromWorld(NavigationSystem& self);
  void FullBuild(NavigationSystem& self);
  void EnsureBuilt(NavigationSystem& self);

  // ---- The crowd (NavigationCrowd.cpp) ----

  void CreateCrowd(int capacity);
  dtCrowdAgentParams ParamsFor(const NavMeshAgent& a, float maxSpeed) const;
  static float TopSpeed(const NavMeshAgent& a) { return std::clamp(navdetail::FiniteOr(a.speed, 0.f), 0.f, 1000.f); }
  bool Nearest(const Vec3& point, const Vec3& extents, dtPolyRef* ref, Vec3* nearest) const;
  // For destinations: the surface near the point, or failing that a little farther out (a spot
  // deep inside a large piece of furniture still leads to its edge).
  bool NearestForTarget(const Vec3& point, dtPolyRef* ref, Vec3* nearest) const;
  // Puts the agent into the crowd at the surface point nearest `pos`. Keeps its destination.
  bool Place(AgentRecord& rec, const Vec3& pos, const Vec3& extents, const Vec3& velocity = Vec3(0.f));
  // Asks the crowd for a path to the record's target, looking the target's polygon up again.
  void Submit(AgentRecord& rec);
  void WriteTransform(AgentRecord& rec, const Vec3& pos);
  void ClearOutputs(NavMeshAgent& a);
  // After tiles were replaced: polygon references held by agents may be stale.
  void AfterSurfaceChange();
  void PrepareAgent(AgentRecord& rec);
  void PublishAgent(AgentRecord& rec, float dt);
  void StepAgents(float dt);
  AgentRecord* RecordOf(const NavMeshAgent& a) const { return a.record_; }
  // Straight-line corners along the agent's corridor, from where it stands to its corridor's end.
  bool CorridorCorners(const AgentRecord& rec, std::vector<Vec3>& out) const;
};

}  // namespace tb
