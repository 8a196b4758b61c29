// The walkers: the Detour crowd they move in, placing them on the surface and stepping them.
#include "platform/navigation/detail/NavigationImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurfaceSource.h"

namespace tb {

using navdetail::AgentRecord;
using navdetail::Finite;
using navdetail::FiniteOr;
using navdetail::IsPending;
using navdetail::kMaxPathPolys;
using navdetail::kWalkFlag;
using navdetail::WrapDegrees;
using navdetail::YawDegreesOf;

// Builds and sets up a new crowd before giving up the old one, so a failed allocation or init
// leaves the current crowd and its agents as they were. It runs once from the constructor and
// again from Place when the crowd is full.
void NavigationSystem::Impl::CreateCrowd(int capacity) {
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
  // Slot 0 is the one ParamsFor selects through obstacleAvoidanceType.
  fresh->setObstacleAvoidanceParams(0, &avoid);
  // The crowd's filter 0 takes the same flags as the filter used by the queries, so agents walk on
  // the same polygons that Nearest accepts.
  if (dtQueryFilter* f = fresh->getEditableFilter(0)) {
    f->setIncludeFlags(kWalkFlag);
    f->setExcludeFlags(0);
  }
  // Move the agents of the old crowd over, keeping where they stand and where they go.
  dtCrowd* old = crowd;
  // The switch comes before the loop because Place adds to the member `crowd`; the old crowd stays
  // alive until the last position has been read from it.
  crowd = fresh;
  crowdCapacity = capacity;
  for (auto& rec : agents) {
    if (rec->crowdIndex < 0 || !old) continue;
    const dtCrowdAgent* ag = old->getAgent(rec->crowdIndex);
    const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    const Vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
    // The index belongs to the old crowd. Left in place, it would make Place remove whichever
    // agent holds that slot in the new one.
    rec->crowdIndex = -1;
    // Place also submits the destination again. An agent that finds no surface here stays out of
    // the crowd, and StepAgents tries it again later.
    Place(*rec, pos, settings.placementExtents, vel);
  }
  if (old) dtFreeCrowd(old);
}

// Turns an agent's public fields into crowd parameters. Defaults replace non-finite values before
// the clamp, because a NaN would pass through std::clamp unchanged. The speed is the caller's:
// Place gives the top speed, PrepareAgent the speed allowed in this step.
dtCrowdAgentParams NavigationSystem::Impl::ParamsFor(const NavMeshAgent& a, float maxSpeed) const {
  dtCrowdAgentParams p{};
  // The radius may not exceed the maximum the crowd was initialised with.
  p.radius = std::clamp(FiniteOr(a.radius, 0.3f), 0.05f, settings.maxAgentRadius);
  p.height = std::clamp(FiniteOr(a.height, 1.8f), 0.1f, 10.f);
  p.maxAcceleration = std::clamp(FiniteOr(a.acceleration, 8.f), 0.f, 1000.f);
  p.maxSpeed = maxSpeed;
  // Both ranges grow with the radius: 0.3 gives a collision range of 3.6 and a path optimization
  // range of 9.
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

// Finds the surface point closest to `point` within a box of half size `extents`. On failure
// `*ref` is 0 and `*nearest` is left unwritten.
bool NavigationSystem::Impl::Nearest(const Vec3& point, const Vec3& extents, dtPolyRef* ref, Vec3* nearest) const {
  *ref = 0;
  if (!query || !Finite(point)) return false;
  const float ext[3] = {extents.x, extents.y, extents.z};
  float out[3];
  // Detour reports success with a zero reference when the box holds no polygon, so both results
  // are tested.
  if (dtStatusFailed(query->findNearestPoly(&point.x, ext, &filter, ref, out)) || !*ref) return false;
  // The polygon search clamps the box to the tiles it meets, so it also answers for points far
  // above or beside them: keep only answers inside the box.
  const Vec3 at(out[0], out[1], out[2]);
  const Vec3 off = glm::abs(at - point);
  // With extents.y at 2, a point 5 above the floor is turned down here; the small slack allows for
  // rounding.
  if (off.x > extents.x + 1e-3f || off.y > extents.y + 1e-3f || off.z > extents.z + 1e-3f) {
    *ref = 0;
    return false;
  }
  *nearest = at;
  return true;
}

// Tries the normal box first and one three times larger only if that fails, so (1, 2, 1) grows to
// (3, 6, 3). Targets get this leniency, while warps and path ends do not.
bool NavigationSystem::Impl::NearestForTarget(const Vec3& point, dtPolyRef* ref, Vec3* nearest) const {
  return Nearest(point, settings.placementExtents, ref, nearest) ||
         Nearest(point, settings.placementExtents * 3.f, ref, nearest);
}

// Puts an agent on the surface near `pos` as a fresh crowd agent, leaving its old slot first. On
// failure it is out of the crowd with crowdIndex -1, but keeps its destination for a later try.
// The crowd may be replaced on the way, so dtCrowdAgent pointers and indices taken before the call
// must be fetched again.
bool NavigationSystem::Impl::Place(AgentRecord& rec, const Vec3& pos, const Vec3& extents, const Vec3& velocity) {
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
  // Capacity doubles while it is below 4096, so 3000 becomes 6000 and then grows no more.
  if (index < 0 && crowdCapacity < 4096) {
    // This calls Place for the agents already in the crowd; `rec` is skipped because its index is
    // -1. If the larger crowd can't be made, the full one remains and the second addAgent fails
    // too.
    CreateCrowd(crowdCapacity * 2);
    if (!crowd) return false;
    index = crowd->addAgent(&at.x, &rec.applied);
  }
  if (index < 0) return false;
  rec.crowdIndex = index;
  dtCrowdAgent* ag = crowd->getEditableAgent(index);
  // addAgent starts an agent at rest, so a velocity carried over has to be set afterwards.
  dtVcopy(ag->vel, &velocity.x);
  rec.agent->onNavMesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING;
  rec.agent->nextPosition_ = at;
  WriteTransform(rec, at);
  // A new crowd agent has no target, so the one kept in the record is requested again.
  if (rec.hasDestination) Submit(rec);
  return true;
}

// Hands the record's target to the crowd. If no surface lies near it, the agent loses its crowd
// target but keeps hasDestination, and the Invalid status makes AfterSurfaceChange try again when
// the surface changes.
void NavigationSystem::Impl::Submit(AgentRecord& rec) {
  if (rec.crowdIndex < 0) return;
  dtPolyRef ref;
  Vec3 at;
  if (!NearestForTarget(rec.target, &ref, &at)) {
    rec.status = NavMeshPathStatus::Invalid;
    crowd->resetMoveTarget(rec.crowdIndex);
    return;
  }
  // The snapped point replaces the target, so a later Submit searches from here and not from the
  // point first asked for.
  rec.target = at;
  crowd->requestMoveTarget(rec.crowdIndex, ref, &at.x);
}

void NavigationSystem::Impl::WriteTransform(AgentRecord& rec, const Vec3& pos) {
  NavMeshAgent& a = *rec.agent;
  if (!a.updatePosition) return;
  a.transform().SetPosition(pos);
  // Read back from the transform instead of copied from `pos`, so that rounding inside the
  // transform does not look like a move by hand to PrepareAgent.
  rec.lastWritten = a.transform().Position();
  rec.written = true;
}

void NavigationSystem::Impl::ClearOutputs(NavMeshAgent& a) {
  a.velocity_ = Vec3(0.f);
  a.pathPending_ = false;
  a.hasPath_ = false;
  a.onNavMesh_ = false;
  a.pathStatus_ = NavMeshPathStatus::Complete;
}

// Brings agents back in line after tiles were rebuilt. Those outside the crowd get another try,
// those whose ground is gone are placed again, and those whose path is affected are planned again.
void NavigationSystem::Impl::AfterSurfaceChange() {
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
    // Detour references to a rebuilt tile stop being valid, which is how lost ground is noticed.
    if (ag->state == DT_CROWDAGENT_STATE_INVALID || !query->isValidPolyRef(ag->corridor.getFirstPoly(), &filter)) {
      // Its ground was rebuilt, or furniture now stands on it: re-enter nearby.
      const Vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
      Place(rec, pos, wide, vel);
      continue;
    }
    if (!rec.hasDestination) continue;
    // A partial or invalid path is planned again even if its polygons are intact, since the change
    // may have opened a way through.
    bool replan = rec.status != NavMeshPathStatus::Complete || ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_FAILED || !query->isValidPolyRef(ag->targetRef, &filter);
    const dtPolyRef* path = ag->corridor.getPath();
    for (int i = 0; !replan && i < ag->corridor.getPathCount(); ++i)
      replan = !query->isValidPolyRef(path[i], &filter);
    if (replan) Submit(rec);
  }
}

// Sets the speed and parameters for the coming crowd update. The agent must be in the crowd when
// this is called.
void NavigationSystem::Impl::PrepareAgent(AgentRecord& rec) {
  NavMeshAgent& a = *rec.agent;
  // Moved by hand: go there.
  if (a.updatePosition && rec.written && glm::distance(a.transform().Position(), rec.lastWritten) > 0.001f) {
    Place(rec, a.transform().Position(), settings.placementExtents);
    if (rec.crowdIndex < 0) return;
  }
  // Fetched only now, because Place above may have changed both the slot and the crowd.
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
    // The crowd keeps only the next few corners, so `left` is the full distance only when the last
    // one carries the end flag. With no corners `left` is 0, and the agent is held.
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
  // An agent held still wants no speed: its steering comes out as zero, and so would the velocity
  // its avoidance samples (every sample is scaled by that speed), so the sampling is left out.
  if (allowed == 0.f) p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
  // These five fields are enough to compare: the two ranges follow from the radius, and the others
  // are constants.
  if (p.radius != rec.applied.radius || p.height != rec.applied.height || p.maxAcceleration != rec.applied.maxAcceleration ||
      p.maxSpeed != rec.applied.maxSpeed || p.updateFlags != rec.applied.updateFlags) {
    crowd->updateAgentParameters(rec.crowdIndex, &p);
    rec.applied = p;
  }
  if (ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
    // No steering is computed for an agent without a target; make it want to stand still.
    dtVset(ag->dvel, 0.f, 0.f, 0.f);
    ag->desiredSpeed = 0.f;
  }
}

// Copies the result of the update into the agent's fields and, if it is walking, its transform.
void NavigationSystem::Impl::PublishAgent(AgentRecord& rec, float dt) {
  NavMeshAgent& a = *rec.agent;
  const dtCrowdAgent* ag = crowd->getAgent(rec.crowdIndex);
  const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
  const Vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
  a.nextPosition_ = pos;
  a.velocity_ = vel;
  a.onNavMesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING;
  const bool pending = rec.hasDestination && IsPending(ag->targetState);
  if (rec.hasDestination) {
    // A corridor that does not end in the target's polygon stops short of it, hence Partial. While
    // planning is pending, the last status stands.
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
    // Below this horizontal speed the direction of the velocity says little, so the agent keeps
    // its heading.
    if (h > 0.05f) {
      const Vec3 f = a.transform().Rotation() * Axis::Forward;
      const float current = YawDegreesOf(f.x, f.z);
      const float delta = WrapDegrees(YawDegreesOf(vel.x, vel.z) - current);
      // At an angularSpeed of 120 and a dt of 0.05 the agent turns at most 6 degrees, even if it
      // has 90 to go.
      const float step = std::max(0.f, FiniteOr(a.angularSpeed, 0.f)) * dt;
      a.transform().SetRotation(QuatFromYaw(current + std::clamp(delta, -step, step)));
    }
  }
}

// Prepares all agents before the crowd moves and publishes after it has, because one update moves
// them together. With dt at zero the update is skipped, but parameters and outputs are still
// refreshed.
void NavigationSystem::Impl::StepAgents(float dt) {
  if (!ok()) return;
  for (auto& rec : agents) {
    if (rec->crowdIndex < 0) Place(*rec, rec->agent->transform().Position(), settings.placementExtents);
    if (rec->crowdIndex >= 0) PrepareAgent(*rec);
  }
  if (dt > 0.f && std::isfinite(dt)) {
    // A dt of 0.08 with maxStep 1/30 gives 3 steps. The cap of 8 limits the cost of a long frame,
    // whose steps then become longer than maxStep: 1 second runs as 8 steps of 0.125.
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / settings.maxStep)), 1, 8);
    for (int i = 0; i < steps; ++i) crowd->update(dt / steps, nullptr);
  }
  for (auto& rec : agents)
    if (rec->crowdIndex >= 0) PublishAgent(*rec, dt);
}

// Straightens the agent's corridor into corner points, from its corridor position to the
// corridor's target. `out` is cleared first, so it is empty whenever this returns false.
bool NavigationSystem::Impl::CorridorCorners(const AgentRecord& rec, std::vector<Vec3>& out) const {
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

}  // namespace tb
