#include "platform/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurfaceSource.h"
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

}  // namespace navdetail

namespace {

using navdetail::AgentRecord;
using navdetail::ObstacleBox;
using navdetail::StaticGeometry;

constexpr unsigned short kWalkFlag = 1;
constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 1024;
constexpr float kMaxQueryExtent = 1000.f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

bool SameMatrix(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (a[c][r] != b[c][r]) return false;
  return true;
}

// The yaw (radians about +Y, right-handed) that turns -Z towards the horizontal direction (x, z).
float YawDegreesOf(float x, float z) { return glm::degrees(std::atan2(-x, -z)); }

float WrapDegrees(float d) {
  d = std::fmod(d + 180.f, 360.f);
  if (d < 0.f) d += 360.f;
  return d - 180.f;
}

bool IsPending(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

float NavMeshPath::Length() const {
  float total = 0.f;
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

struct NavigationSystem::Impl {
  struct SourceRecord {
    NavMeshSurfaceSource* source;
    int id;
    Mat4 matrix{0.f};
    std::uint64_t version = 0;
    bool walkable = true;
  };
  struct ObstacleRecord {
    NavMeshObstacle* obstacle;
    int id;
    bool applied = false;  // carved into the surface, as `box`
    ObstacleBox box;
    bool seen = false;     // `lastSeen` holds where it was at the last look
    ObstacleBox lastSeen;
    float stillTime = 0.f; // game seconds without moving
    bool waiting = false;  // moved, its hole waits until it stands still
  };

  NavigationSettings settings;
  std::unique_ptr<navdetail::SurfaceBuilder> builder;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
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

  explicit Impl(const NavigationSettings& s) : builder(std::make_unique<navdetail::SurfaceBuilder>(s)) {
    // The builder keeps the surface settings within what the libraries accept; the rest is ours.
    settings = builder->settings();
    settings.maxAgents = std::clamp(s.maxAgents, 1, 4096);
    settings.maxAgentRadius = std::clamp(FiniteOr(s.maxAgentRadius, 1.f), 0.1f, 5.f);
    settings.tileRebuildsPerFrame = std::max(1, s.tileRebuildsPerFrame);
    settings.maxStep = std::clamp(FiniteOr(s.maxStep, 1.f / 30.f), 1.f / 240.f, 0.25f);
    settings.placementExtents = glm::clamp(Finite(s.placementExtents) ? s.placementExtents : Vec3(1.f, 2.f, 1.f),
                                           Vec3(0.01f), Vec3(kMaxQueryExtent));
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
    if (!builder->ok()) return;
    query = dtAllocNavMeshQuery();
    if (query && dtStatusFailed(query->init(builder->navMesh(), kQueryNodes))) {
      dtFreeNavMeshQuery(query);
      query = nullptr;
    }
    CreateCrowd(settings.maxAgents);
  }

  ~Impl() {
    for (auto& rec : agents) {
      rec->agent->record_ = nullptr;
      rec->agent->system_ = nullptr;
    }
    for (auto& s : sources) s.source->system_ = nullptr;
    for (auto& o : obstacles) o.obstacle->system_ = nullptr;
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
  }

  bool ok() const { return query && crowd; }

  // ---- Crowd ----

  void CreateCrowd(int capacity) {
    dtCrowd* fresh = dtAllocCrowd();
    if (!fresh || !fresh->init(capacity, settings.maxAgentRadius, builder->navMesh())) {
      if (fresh) dtFreeCrowd(fresh);
      return;
    }
    dtObstacleAvoidanceParams avoid{};
    avoid.velBias = 0.5f;
    avoid.weightDesVel = 2.f;
    avoid.weightCurVel = 0.75f;
    avoid.weightSide = 0.75f;
    avoid.weightToi = 2.5f;
    avoid.horizTime = 2.5f;
    avoid.gridSize = 33;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    fresh->setObstacleAvoidanceParams(0, &avoid);
    if (dtQueryFilter* f = fresh->getEditableFilter(0)) {
      f->setIncludeFlags(kWalkFlag);
      f->setExcludeFlags(0);
    }
    // Move the agents of the old crowd over, keeping where they stand and where they go.
    dtCrowd* old = crowd;
    crowd = fresh;
    crowdCapacity = capacity;
    for (auto& rec : agents) {
      if (rec->crowdIndex < 0 || !old) continue;
      const dtCrowdAgent* ag = old->getAgent(rec->crowdIndex);
      const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
      const Vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
      rec->crowdIndex = -1;
      Place(*rec, pos, settings.placementExtents, vel);
    }
    if (old) dtFreeCrowd(old);
  }

  dtCrowdAgentParams ParamsFor(const NavMeshAgent& a, float maxSpeed) const {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(FiniteOr(a.radius, 0.3f), 0.05f, settings.maxAgentRadius);
    p.height = std::clamp(FiniteOr(a.height, 1.8f), 0.1f, 10.f);
    p.maxAcceleration = std::clamp(FiniteOr(a.acceleration, 8.f), 0.f, 1000.f);
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
  }

  static float TopSpeed(const NavMeshAgent& a) { return std::clamp(FiniteOr(a.speed, 0.f), 0.f, 1000.f); }

  bool Nearest(const Vec3& point, const Vec3& extents, dtPolyRef* ref, Vec3* nearest) const {
    *ref = 0;
    if (!query || !Finite(point)) return false;
    const float ext[3] = {extents.x, extents.y, extents.z};
    float out[3];
    if (dtStatusFailed(query->findNearestPoly(&point.x, ext, &filter, ref, out)) || !*ref) return false;
    // The polygon search clamps the box to the tiles it meets, so it also answers for points far
    // above or beside them: keep only answers inside the box.
    const Vec3 at(out[0], out[1], out[2]);
    const Vec3 off = glm::abs(at - point);
    if (off.x > extents.x + 1e-3f || off.y > extents.y + 1e-3f || off.z > extents.z + 1e-3f) {
      *ref = 0;
      return false;
    }
    *nearest = at;
    return true;
  }

  // For destinations: the surface near the point, or failing that a little farther out (a spot
  // deep inside a large piece of furniture still leads to its edge).
  bool NearestForTarget(const Vec3& point, dtPolyRef* ref, Vec3* nearest) const {
    return Nearest(point, settings.placementExtents, ref, nearest) ||
           Nearest(point, settings.placementExtents * 3.f, ref, nearest);
  }

  // Puts the agent into the crowd at the surface point nearest `pos`. Keeps its destination.
  bool Place(AgentRecord& rec, const Vec3& pos, const Vec3& extents, const Vec3& velocity = Vec3(0.f)) {
    if (!ok()) return false;
    if (rec.crowdIndex >= 0) {
      crowd->removeAgent(rec.crowdIndex);
      rec.crowdIndex = -1;
    }
    dtPolyRef ref;
    Vec3 at;
    if (!Nearest(pos, extents, &ref, &at)) {
      rec.agent->onNavMesh_ = false;
      return false;
    }
    rec.applied = ParamsFor(*rec.agent, TopSpeed(*rec.agent));
    int index = crowd->addAgent(&at.x, &rec.applied);
    if (index < 0 && crowdCapacity < 4096) {
      CreateCrowd(crowdCapacity * 2);
      if (!crowd) return false;
      index = crowd->addAgent(&at.x, &rec.applied);
    }
    if (index < 0) return false;
    rec.crowdIndex = index;
    dtCrowdAgent* ag = crowd->getEditableAgent(index);
    dtVcopy(ag->vel, &velocity.x);
    rec.agent->onNavMesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING;
    rec.agent->nextPosition_ = at;
    WriteTransform(rec, at);
    if (rec.hasDestination) Submit(rec);
    return true;
  }

  // Asks the crowd for a path to the record's target, looking the target's polygon up again.
  void Submit(AgentRecord& rec) {
    if (rec.crowdIndex < 0) return;
    dtPolyRef ref;
    Vec3 at;
    if (!NearestForTarget(rec.target, &ref, &at)) {
      rec.status = NavMeshPathStatus::Invalid;
      crowd->resetMoveTarget(rec.crowdIndex);
      return;
    }
    rec.target = at;
    crowd->requestMoveTarget(rec.crowdIndex, ref, &at.x);
  }

  void WriteTransform(AgentRecord& rec, const Vec3& pos) {
    NavMeshAgent& a = *rec.agent;
    if (!a.updatePosition) return;
    a.transform().SetPosition(pos);
    rec.lastWritten = a.transform().Position();
    rec.written = true;
  }

  void ClearOutputs(NavMeshAgent& a) {
    a.velocity_ = Vec3(0.f);
    a.pathPending_ = false;
    a.hasPath_ = false;
    a.onNavMesh_ = false;
    a.pathStatus_ = NavMeshPathStatus::Complete;
  }

  // After tiles were replaced: polygon references held by agents may be stale.
  void AfterSurfaceChange() {
    if (!ok()) return;
    const Vec3 wide = settings.placementExtents * 3.f;
    for (auto& recPtr : agents) {
      AgentRecord& rec = *recPtr;
      if (rec.crowdIndex < 0) {
        Place(rec, rec.agent->transform().Position(), settings.placementExtents);
        continue;
      }
      const dtCrowdAgent* ag = crowd->getAgent(rec.crowdIndex);
      const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
      if (ag->state == DT_CROWDAGENT_STATE_INVALID || !query->isValidPolyRef(ag->corridor.getFirstPoly(), &filter)) {
        // Its ground was rebuilt, or furniture now stands on it: re-enter nearby.
        const Vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
        Place(rec, pos, wide, vel);
        continue;
      }
      if (!rec.hasDestination) continue;
      bool replan = rec.status != NavMeshPathStatus::Complete || ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
                    ag->targetState == DT_CROWDAGENT_TARGET_FAILED || !query->isValidPolyRef(ag->targetRef, &filter);
      const dtPolyRef* path = ag->corridor.getPath();
      for (int i = 0; !replan && i < ag->corridor.getPathCount(); ++i)
        replan = !query->isValidPolyRef(path[i], &filter);
      if (replan) Submit(rec);
    }
  }

  // ---- Sources and obstacles ----

  StaticGeometry GeometryOf(const NavMeshSurfaceSource& s, const Mat4& m) const {
    StaticGeometry g;
    g.walkable = s.walkable();
    g.verts.reserve(s.vertices().size() * 3);
    for (const Vec3& v : s.vertices()) {
      const Vec3 w = Vec3(m * Vec4(v, 1.f));
      g.verts.insert(g.verts.end(), {w.x, w.y, w.z});
    }
    g.tris.reserve(s.indices().size());
    for (std::uint32_t i : s.indices())
      g.tris.push_back(i > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(i));
    return g;
  }

  void SyncSource(SourceRecord& r, bool force) {
    const Mat4 m = r.source->transform().LocalToWorld();
    if (!force && r.version == r.source->version() && r.walkable == r.source->walkable() && SameMatrix(m, r.matrix)) return;
    r.matrix = m;
    r.version = r.source->version();
    r.walkable = r.source->walkable();
    builder->SetGeometry(r.id, GeometryOf(*r.source, m));
  }

  // The obstacle's box in world space: turned about the vertical when it stands upright, otherwise
  // the axis-aligned box around it.
  static bool WorldBox(const NavMeshObstacle& o, ObstacleBox* out) {
    const Transform& t = o.transform();
    const Mat4 m = t.LocalToWorld();
    const Vec3 center = Vec3(m * Vec4(o.center, 1.f));
    const Vec3 half = glm::abs(o.size * t.LossyScale()) * 0.5f;
    if (!Finite(center) || !Finite(half)) return false;
    const Quat q = t.Rotation();
    const Vec3 up = q * Axis::Up;
    out->center = center;
    if (up.y > 0.999f) {
      const Vec3 right = q * Axis::Right;
      out->yaw = std::atan2(-right.z, right.x);
      out->halfExtents = half;
    } else {
      const glm::mat3 r = glm::mat3_cast(q);
      Vec3 extent(0.f);
      for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) extent[k] += std::abs(r[axis][k]) * half[axis];
      out->halfExtents = extent;
      out->yaw = 0.f;
    }
    return true;
  }

  // How far any corner of one box lies from the same corner of the other: one measure for moving,
  // turning and resizing.
  static float Displacement(const ObstacleBox& a, const ObstacleBox& b) {
    float worst = 0.f;
    const float ca = std::cos(a.yaw), sa = std::sin(a.yaw), cb = std::cos(b.yaw), sb = std::sin(b.yaw);
    for (int i = 0; i < 8; ++i) {
      const Vec3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
      const Vec3 la = sign * a.halfExtents, lb = sign * b.halfExtents;
      // The box's x axis is (cos, 0, -sin) and its z axis (sin, 0, cos).
      const Vec3 pa = a.center + Vec3(la.x * ca + la.z * sa, la.y, -la.x * sa + la.z * ca);
      const Vec3 pb = b.center + Vec3(lb.x * cb + lb.z * sb, lb.y, -lb.x * sb + lb.z * cb);
      worst = std::max(worst, glm::distance(pa, pb));
    }
    return worst;
  }

  // Brings one obstacle's carving up to date. A piece that only carves when stationary loses its
  // hole as soon as it is carried off and gets one where it comes to rest, once it has stood still
  // long enough; `settle` treats every piece as at rest now.
  void SyncObstacle(ObstacleRecord& r, bool exact, float dt, bool settle) {
    const NavMeshObstacle& o = *r.obstacle;
    ObstacleBox box;
    if (!o.carve || !WorldBox(o, &box)) {
      if (r.applied) builder->RemoveObstacle(r.id);
      r.applied = false;
      r.seen = false;
      r.waiting = false;
      return;
    }
    const float threshold = exact ? 0.f : std::max(0.f, FiniteOr(o.carvingMoveThreshold, 0.1f));
    auto apply = [&] {
      builder->SetObstacle(r.id, box);
      r.box = box;
      r.applied = true;
    };
    if (!r.seen) {  // new (or newly carving): stationary from the start
      r.seen = true;
      r.lastSeen = box;
      r.stillTime = 0.f;
      r.waiting = false;
      if (!r.applied || Displacement(box, r.box) > threshold) apply();
      return;
    }
    if (Displacement(box, r.lastSeen) > 1e-3f) {
      r.lastSeen = box;
      r.stillTime = 0.f;
    } else {
      r.stillTime += dt;
    }
    const bool displaced = !r.applied || Displacement(box, r.box) > threshold;
    r.waiting = false;
    if (!displaced) return;
    const bool stationary = settle || !o.carveOnlyStationary ||
                            r.stillTime >= std::max(0.f, FiniteOr(o.carvingTimeToStationary, 0.5f));
    if (stationary) {
      apply();
      return;
    }
    if (r.applied) {  // on the move: no hole until it rests
      builder->RemoveObstacle(r.id);
      r.applied = false;
    }
    r.waiting = true;
  }

  // Sources are compared exactly every time; obstacles follow their own thresholds unless asked to
  // look exactly (MarkDirty).
  void SyncAll(float dt, bool settle) {
    const bool exact = exactRecheck;
    exactRecheck = false;
    for (auto& s : sources) SyncSource(s, false);
    for (auto& o : obstacles) SyncObstacle(o, exact, dt, settle);
  }

  bool ObstaclesWaiting() const {
    for (const auto& o : obstacles)
      if (o.waiting) return true;
    return false;
  }

  void ApplyPending(int maxColumns, float dt, bool settle) {
    SyncAll(dt, settle);
    if (builder->HasMarkedColumns()) {
      // A source changed (a section opened): rebuild what it covers at once.
      builder->RasterizeMarked();
      builder->BuildQueued(-1);
    } else {
      builder->BuildQueued(maxColumns);
    }
    if (builder->TakeChanged()) AfterSurfaceChange();
  }

  void GatherFromWorld(NavigationSystem& self) {
    World* w = world ? world : World::Current();
    if (!w) return;
    world = w;
    for (auto* s : w->FindAll<NavMeshSurfaceSource>()) self.Register(*s);
    for (auto* o : w->FindAll<NavMeshObstacle>()) self.Register(*o);
    for (auto* a : w->FindAll<NavMeshAgent>()) self.Register(*a);
  }

  void FullBuild(NavigationSystem& self) {
    const auto t0 = std::chrono::steady_clock::now();
    GatherFromWorld(self);  // components made before the system existed
    built = true;
    for (auto& s : sources) SyncSource(s, true);
    for (auto& o : obstacles) SyncObstacle(o, true, 0.f, true);
    builder->BuildAll();
    builder->TakeChanged();
    lastFullBuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    AfterSurfaceChange();
  }

  void EnsureBuilt(NavigationSystem& self) {
    if (!built && ok()) FullBuild(self);
  }

  // ---- Stepping ----

  void PrepareAgent(AgentRecord& rec) {
    NavMeshAgent& a = *rec.agent;
    // Moved by hand: go there.
    if (a.updatePosition && rec.written && glm::distance(a.transform().Position(), rec.lastWritten) > 0.001f) {
      Place(rec, a.transform().Position(), settings.placementExtents);
      if (rec.crowdIndex < 0) return;
    }
    dtCrowdAgent* ag = crowd->getEditableAgent(rec.crowdIndex);
    float allowed = TopSpeed(a);
    if (a.isStopped || !rec.hasDestination || ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
      allowed = 0.f;
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      // Distance left along the corners known; exact when the last of them is the end.
      float left = 0.f;
      Vec3 from(ag->npos[0], ag->npos[1], ag->npos[2]);
      for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
        left += glm::distance(from, c);
        from = c;
      }
      const bool endKnown = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
      const float stop = std::max(0.f, FiniteOr(a.stoppingDistance, 0.f));
      if (endKnown) {
        if (left <= stop) {
          allowed = 0.f;
        } else if (a.autoBraking) {
          // The speed from which braking at `acceleration` ends exactly at the stopping distance.
          allowed = std::min(allowed, std::sqrt(2.f * ag->params.maxAcceleration * (left - stop)));
        }
      }
    }
    dtCrowdAgentParams p = ParamsFor(a, allowed);
    if (p.radius != rec.applied.radius || p.height != rec.applied.height ||
        p.maxAcceleration != rec.applied.maxAcceleration || p.maxSpeed != rec.applied.maxSpeed) {
      crowd->updateAgentParameters(rec.crowdIndex, &p);
      rec.applied = p;
    }
    if (ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
      // No steering is computed for an agent without a target; make it want to stand still.
      dtVset(ag->dvel, 0.f, 0.f, 0.f);
      ag->desiredSpeed = 0.f;
    }
  }

  void PublishAgent(AgentRecord& rec, float dt) {
    NavMeshAgent& a = *rec.agent;
    const dtCrowdAgent* ag = crowd->getAgent(rec.crowdIndex);
    const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    const Vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
    a.nextPosition_ = pos;
    a.velocity_ = vel;
    a.onNavMesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING;
    const bool pending = rec.hasDestination && IsPending(ag->targetState);
    if (rec.hasDestination) {
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
        rec.status = ag->corridor.getLastPoly() == ag->targetRef ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
      else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE)
        rec.status = NavMeshPathStatus::Invalid;
    }
    a.pathPending_ = pending;
    a.hasPath_ = rec.hasDestination;
    a.pathStatus_ = rec.hasDestination ? rec.status : NavMeshPathStatus::Complete;
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    WriteTransform(rec, pos);
    if (a.updateRotation && dt > 0.f) {
      const float h = std::sqrt(vel.x * vel.x + vel.z * vel.z);
      if (h > 0.05f) {
        const Vec3 f = a.transform().Rotation() * Axis::Forward;
        const float current = YawDegreesOf(f.x, f.z);
        const float delta = WrapDegrees(YawDegreesOf(vel.x, vel.z) - current);
        const float step = std::max(0.f, FiniteOr(a.angularSpeed, 0.f)) * dt;
        a.transform().SetRotation(QuatFromYaw(current + std::clamp(delta, -step, step)));
      }
    }
  }

  void StepAgents(float dt) {
    if (!ok()) return;
    for (auto& rec : agents) {
      if (rec->crowdIndex < 0) Place(*rec, rec->agent->transform().Position(), settings.placementExtents);
      if (rec->crowdIndex >= 0) PrepareAgent(*rec);
    }
    if (dt > 0.f && std::isfinite(dt)) {
      const int steps = std::clamp(static_cast<int>(std::ceil(dt / settings.maxStep)), 1, 8);
      for (int i = 0; i < steps; ++i) crowd->update(dt / steps, nullptr);
    }
    for (auto& rec : agents)
      if (rec->crowdIndex >= 0) PublishAgent(*rec, dt);
  }

  AgentRecord* RecordOf(const NavMeshAgent& a) const { return a.record_; }

  // Straight-line corners along the agent's corridor, from where it stands to its corridor's end.
  bool CorridorCorners(const AgentRecord& rec, std::vector<Vec3>& out) const {
    out.clear();
    if (rec.crowdIndex < 0 || !ok()) return false;
    const dtCrowdAgent* ag = crowd->getAgent(rec.crowdIndex);
    const int npath = ag->corridor.getPathCount();
    if (npath <= 0) return false;
    std::vector<float> verts(static_cast<std::size_t>(kMaxPathPolys) * 3);
    int n = 0;
    if (dtStatusFailed(query->findStraightPath(ag->corridor.getPos(), ag->corridor.getTarget(), ag->corridor.getPath(),
                                               npath, verts.data(), nullptr, nullptr, &n, kMaxPathPolys, 0)))
      return false;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.emplace_back(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
    return true;
  }
};

// ---------------------------------------------------------------------------------------------

NavigationSystem::NavigationSystem(NavigationSettings settings) : impl_(std::make_unique<Impl>(settings)) {}

NavigationSystem::~NavigationSystem() = default;

const NavigationSettings& NavigationSystem::settings() const { return impl_->settings; }

bool NavigationSystem::Build() {
  if (!impl_->ok()) return false;
  impl_->FullBuild(*this);
  return impl_->builder->TileCount() > 0;
}

void NavigationSystem::Rebuild() {
  if (!impl_->ok()) return;
  if (!impl_->built) {
    impl_->FullBuild(*this);
    return;
  }
  impl_->ApplyPending(-1, 0.f, true);
}

void NavigationSystem::MarkDirty() { impl_->exactRecheck = true; }

bool NavigationSystem::IsUpToDate() {
  if (!impl_->built) return false;
  impl_->SyncAll(0.f, false);
  return !impl_->builder->HasMarkedColumns() && impl_->builder->QueuedColumns() == 0 && !impl_->ObstaclesWaiting();
}

bool NavigationSystem::IsBuilt() const { return impl_->built; }

std::optional<Vec3> NavigationSystem::SamplePosition(const Vec3& point, float maxDistance) {
  if (!Finite(point) || !std::isfinite(maxDistance) || maxDistance < 0.f) return std::nullopt;
  impl_->EnsureBuilt(*this);
  const float e = std::clamp(maxDistance, 0.001f, kMaxQueryExtent);
  dtPolyRef ref;
  Vec3 at;
  if (!impl_->Nearest(point, Vec3(e), &ref, &at)) return std::nullopt;
  if (glm::distance(at, point) > maxDistance + 1e-4f) return std::nullopt;
  return at;
}

NavMeshPath NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to) {
  NavMeshPath path;
  impl_->EnsureBuilt(*this);
  Impl& m = *impl_;
  dtPolyRef startRef, endRef;
  Vec3 start, end;
  if (!m.Nearest(from, m.settings.placementExtents, &startRef, &start) ||
      !m.Nearest(to, m.settings.placementExtents, &endRef, &end))
    return path;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  const dtStatus status = m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter, polys.data(), &npolys, kMaxPathPolys);
  if (dtStatusFailed(status) || npolys <= 0) return path;
  const bool partial = polys[static_cast<std::size_t>(npolys - 1)] != endRef;
  if (partial) {
    float closest[3];
    if (dtStatusSucceed(m.query->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)], &end.x, closest, nullptr)))
      end = Vec3(closest[0], closest[1], closest[2]);
  }
  std::vector<float> verts(static_cast<std::size_t>(kMaxPathPolys) * 3);
  int ncorners = 0;
  if (dtStatusFailed(m.query->findStraightPath(&start.x, &end.x, polys.data(), npolys, verts.data(), nullptr, nullptr,
                                               &ncorners, kMaxPathPolys, 0)))
    return path;
  for (int i = 0; i < ncorners; ++i) path.corners.emplace_back(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
  path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  return path;
}

bool NavigationSystem::Raycast(const Vec3& from, const Vec3& to, NavMeshHit* hit) {
  NavMeshHit local;
  NavMeshHit& h = hit ? *hit : local;
  h = NavMeshHit{};
  h.position = Finite(from) ? from : Vec3(0.f);
  impl_->EnsureBuilt(*this);
  Impl& m = *impl_;
  dtPolyRef startRef;
  Vec3 start;
  if (!Finite(to) || !m.Nearest(from, m.settings.placementExtents, &startRef, &start)) return true;
  float t = 0.f, normal[3] = {0.f, 0.f, 0.f};
  dtPolyRef visited[64];
  int nvisited = 0;
  if (dtStatusFailed(m.query->raycast(startRef, &start.x, &to.x, &m.filter, &t, normal, visited, &nvisited, 64))) {
    h.position = start;
    return true;
  }
  if (t == std::numeric_limits<float>::max()) {
    h.position = to;
    h.distance = glm::distance(start, to);
    return false;
  }
  h.position = start + (to - start) * t;
  h.normal = Vec3(normal[0], normal[1], normal[2]);
  h.distance = glm::distance(start, h.position);
  return true;
}

NavigationSystem::Stats NavigationSystem::GetStats() const {
  Stats s;
  s.tiles = impl_->builder->TileCount();
  s.polygons = impl_->builder->PolygonCount();
  for (const auto& a : impl_->agents) s.agents += a->crowdIndex >= 0 ? 1 : 0;
  s.queuedTiles = impl_->builder->QueuedColumns();
  s.lastFullBuildMs = impl_->lastFullBuildMs;
  return s;
}

void NavigationSystem::FrameEnd(World& world) {
  Impl& m = *impl_;
  if (!m.ok()) return;
  m.world = &world;
  if (!m.built) {
    if (!m.gathered) {
      m.GatherFromWorld(*this);
      m.gathered = true;
    }
    if (!m.sources.empty()) m.FullBuild(*this);
  } else {
    m.ApplyPending(m.settings.tileRebuildsPerFrame, world.time().deltaTime, false);
  }
  m.StepAgents(world.time().deltaTime);
}

// ---- Registration ----

void NavigationSystem::Register(NavMeshSurfaceSource& source) {
  Impl& m = *impl_;
  for (const auto& s : m.sources)
    if (s.source == &source) return;
  source.system_ = this;
  m.world = &source.world();
  m.sources.push_back({&source, m.nextId++});
  if (m.built) m.SyncSource(m.sources.back(), true);
}

void NavigationSystem::Unregister(NavMeshSurfaceSource& source) {
  Impl& m = *impl_;
  auto it = std::find_if(m.sources.begin(), m.sources.end(), [&](const auto& s) { return s.source == &source; });
  if (it == m.sources.end()) return;
  m.builder->RemoveGeometry(it->id);
  m.sources.erase(it);
  source.system_ = nullptr;
}

void NavigationSystem::Register(NavMeshObstacle& obstacle) {
  Impl& m = *impl_;
  for (const auto& o : m.obstacles)
    if (o.obstacle == &obstacle) return;
  obstacle.system_ = this;
  m.world = &obstacle.world();
  m.obstacles.push_back({&obstacle, m.nextId++, false, ObstacleBox{}, false, ObstacleBox{}, 0.f, false});
  if (m.built) m.SyncObstacle(m.obstacles.back(), true, 0.f, true);
}

void NavigationSystem::Unregister(NavMeshObstacle& obstacle) {
  Impl& m = *impl_;
  auto it = std::find_if(m.obstacles.begin(), m.obstacles.end(), [&](const auto& o) { return o.obstacle == &obstacle; });
  if (it == m.obstacles.end()) return;
  if (it->applied) m.builder->RemoveObstacle(it->id);
  m.obstacles.erase(it);
  obstacle.system_ = nullptr;
}

void NavigationSystem::Register(NavMeshAgent& agent) {
  Impl& m = *impl_;
  if (agent.record_) return;
  auto rec = std::make_unique<AgentRecord>();
  rec->agent = &agent;
  agent.record_ = rec.get();
  agent.system_ = this;
  m.world = &agent.world();
  m.ClearOutputs(agent);
  agent.nextPosition_ = agent.transform().Position();
  m.agents.push_back(std::move(rec));
  if (m.built) m.Place(*m.agents.back(), agent.transform().Position(), m.settings.placementExtents);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
  Impl& m = *impl_;
  auto it = std::find_if(m.agents.begin(), m.agents.end(), [&](const auto& r) { return r->agent == &agent; });
  if (it == m.agents.end()) return;
  if ((*it)->crowdIndex >= 0 && m.crowd) m.crowd->removeAgent((*it)->crowdIndex);
  m.agents.erase(it);
  agent.record_ = nullptr;
  agent.system_ = nullptr;
  m.ClearOutputs(agent);
}

// ---- Agent requests ----

bool NavigationSystem::AgentSetDestination(NavMeshAgent& agent, const Vec3& point) {
  Impl& m = *impl_;
  AgentRecord* rec = m.RecordOf(agent);
  if (!rec || !m.ok() || !Finite(point)) return false;
  m.EnsureBuilt(*this);
  dtPolyRef ref;
  Vec3 at;
  if (!m.NearestForTarget(point, &ref, &at)) return false;
  // Asking again for the same place keeps the path being planned or followed.
  if (rec->hasDestination && glm::distance(at, rec->target) < 0.01f && rec->crowdIndex >= 0) {
    const unsigned char state = m.crowd->getAgent(rec->crowdIndex)->targetState;
    if (state == DT_CROWDAGENT_TARGET_VALID || IsPending(state)) return true;
  }
  rec->hasDestination = true;
  rec->target = at;
  agent.hasPath_ = true;
  agent.pathPending_ = true;
  if (rec->crowdIndex < 0)
    m.Place(*rec, agent.transform().Position(), m.settings.placementExtents);
  else
    m.crowd->requestMoveTarget(rec->crowdIndex, ref, &at.x);
  return true;
}

void NavigationSystem::AgentResetPath(NavMeshAgent& agent) {
  Impl& m = *impl_;
  AgentRecord* rec = m.RecordOf(agent);
  if (!rec) return;
  rec->hasDestination = false;
  rec->status = NavMeshPathStatus::Complete;
  if (rec->crowdIndex >= 0) m.crowd->resetMoveTarget(rec->crowdIndex);
  agent.hasPath_ = false;
  agent.pathPending_ = false;
  agent.pathStatus_ = NavMeshPathStatus::Complete;
}

bool NavigationSystem::AgentWarp(NavMeshAgent& agent, const Vec3& point) {
  Impl& m = *impl_;
  AgentRecord* rec = m.RecordOf(agent);
  if (!rec || !m.ok() || !Finite(point)) return false;
  m.EnsureBuilt(*this);
  dtPolyRef ref;
  Vec3 at;
  if (!m.Nearest(point, m.settings.placementExtents, &ref, &at)) return false;
  AgentResetPath(agent);
  if (!m.Place(*rec, at, m.settings.placementExtents)) return false;
  // Written even when the transform is not driven: the caller asked to be put there.
  agent.transform().SetPosition(at);
  rec->lastWritten = agent.transform().Position();
  rec->written = agent.updatePosition;
  agent.velocity_ = Vec3(0.f);
  return true;
}

Vec3 NavigationSystem::AgentDestination(const NavMeshAgent& agent) const {
  const Impl& m = *impl_;
  const AgentRecord* rec = m.RecordOf(agent);
  if (!rec || !rec->hasDestination) return agent.nextPosition_;
  if (rec->crowdIndex >= 0 && rec->status == NavMeshPathStatus::Partial) {
    const dtCrowdAgent* ag = m.crowd->getAgent(rec->crowdIndex);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      const float* t = ag->corridor.getTarget();
      return Vec3(t[0], t[1], t[2]);
    }
  }
  return rec->target;
}

float NavigationSystem::AgentRemainingDistance(const NavMeshAgent& agent) const {
  const Impl& m = *impl_;
  const AgentRecord* rec = m.RecordOf(agent);
  if (!rec || !rec->hasDestination) return 0.f;
  if (agent.pathPending_ || rec->crowdIndex < 0) return std::numeric_limits<float>::infinity();
  std::vector<Vec3> corners;
  if (!m.CorridorCorners(*rec, corners)) return std::numeric_limits<float>::infinity();
  float total = 0.f;
  Vec3 from = agent.nextPosition_;
  for (const Vec3& c : corners) {
    total += glm::distance(from, c);
    from = c;
  }
  return total;
}

NavMeshPath NavigationSystem::AgentPath(const NavMeshAgent& agent) const {
  const Impl& m = *impl_;
  NavMeshPath path;
  const AgentRecord* rec = m.RecordOf(agent);
  if (!rec || !rec->hasDestination) return path;
  m.CorridorCorners(*rec, path.corners);
  path.status = rec->status;
  return path;
}

}  // namespace tb
