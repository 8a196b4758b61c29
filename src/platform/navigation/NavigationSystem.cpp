/*
 * Answers position, path and ray queries on the walkable surface and keeps the records of the
 * sources, obstacles and agents that feed it. Registered components point back to the system until
 * they are unregistered or the system is destroyed. The first full build comes from Build,
 * Rebuild, a query or the first frame with a source; from then on FrameEnd applies changes to the
 * surface and then steps the agents. Agent requests go into the agent's record and on to the
 * crowd, and the outcome is published to the agent's fields by the next step.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurfaceSource.h"
#include "platform/navigation/detail/NavigationImpl.h"

namespace tb {

using navdetail::AgentRecord;
using navdetail::Finite;
using navdetail::FiniteOr;
using navdetail::IsPending;
using navdetail::kMaxPathPolys;
using navdetail::kMaxQueryExtent;
using navdetail::kQueryNodes;
using navdetail::kWalkFlag;
using navdetail::ObstacleBox;

float NavMeshPath::Length() const {
  float total = 0.f;
  // Starting at 1 makes a path with no corners or a single one come out as 0.
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

// The builder must come first, since its cleaned settings are the base for the ones set here. If
// it is not usable, neither query nor crowd is made.
NavigationSystem::Impl::Impl(const NavigationSettings& s) : builder(std::make_unique<navdetail::SurfaceBuilder>(s)) {
  // The builder keeps the surface settings within what the libraries accept; the rest is ours.
  settings = builder->settings();
  settings.maxAgents = std::clamp(s.maxAgents, 1, 4096);
  settings.maxAgentRadius = std::clamp(FiniteOr(s.maxAgentRadius, 1.f), 0.1f, 5.f);
  settings.tileRebuildsPerFrame = std::max(1, s.tileRebuildsPerFrame);
  settings.maxStep = std::clamp(FiniteOr(s.maxStep, 1.f / 30.f), 1.f / 240.f, 0.25f);
  // A vector that is not finite is replaced as a whole; otherwise each component is clamped by
  // itself.
  settings.placementExtents = glm::clamp(Finite(s.placementExtents) ? s.placementExtents : Vec3(1.f, 2.f, 1.f),
                                         Vec3(0.01f), Vec3(kMaxQueryExtent));
  filter.setIncludeFlags(kWalkFlag);
  filter.setExcludeFlags(0);
  if (!builder->ok()) return;
  query = dtAllocNavMeshQuery();
  if (query && dtStatusFailed(query->init(builder->navMesh(), kQueryNodes))) {
    dtFreeNavMeshQuery(query);
    // Nearest tests for this null, so queries fail quietly when init did.
    query = nullptr;
  }
  // Comes last because the crowd needs the builder's mesh and the clamped maxAgentRadius.
  CreateCrowd(settings.maxAgents);
}

// Components can outlive the system, so their pointers back are cleared. Crowd and query are freed
// in this body, before the builder, a member, is destroyed along with the mesh they refer to.
NavigationSystem::Impl::~Impl() {
  for (auto& rec : agents) {
    rec->agent->record_ = nullptr;
    rec->agent->system_ = nullptr;
  }
  for (auto& s : sources) s.source->system_ = nullptr;
  for (auto& o : obstacles) o.obstacle->system_ = nullptr;
  if (crowd) dtFreeCrowd(crowd);
  if (query) dtFreeNavMeshQuery(query);
}


// ---------------------------------------------------------------------------------------------

NavigationSystem::NavigationSystem(NavigationSettings settings) : impl_(std::make_unique<Impl>(settings)) {}

// Defaulted here, where Impl is a complete type, as unique_ptr needs in order to delete it.
NavigationSystem::~NavigationSystem() = default;

const NavigationSettings& NavigationSystem::settings() const { return impl_->settings; }

// Runs a full build even if one was done before. With no walkable tiles it returns false, yet
// IsBuilt is true from then on.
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
  // Works without the per-frame limit and settles obstacles, so those still waiting to come to
  // rest carve now.
  impl_->ApplyPending(-1, 0.f, true);
}

// Only sets a flag: the next sync measures obstacles with a threshold of zero and so picks up
// moves too small to count otherwise.
void NavigationSystem::MarkDirty() { impl_->exactRecheck = true; }

// This is more than a look: it syncs sources and obstacles, which can queue new work for the
// builder. The zero dt keeps the obstacles' rest timers from advancing.
bool NavigationSystem::IsUpToDate() {
  if (!impl_->built) return false;
  impl_->SyncAll(0.f, false);
  return !impl_->builder->HasMarkedColumns() && impl_->builder->QueuedColumns() == 0 && !impl_->ObstaclesWaiting();
}

bool NavigationSystem::IsBuilt() const { return impl_->built; }

std::optional<Vec3> NavigationSystem::SamplePosition(const Vec3& point, float maxDistance) {
  if (!Finite(point) || !std::isfinite(maxDistance) || maxDistance < 0.f) return std::nullopt;
  impl_->EnsureBuilt(*this);
  // The lower bound gives the search box some size even when maxDistance is 0.
  const float e = std::clamp(maxDistance, 0.001f, kMaxQueryExtent);
  dtPolyRef ref;
  Vec3 at;
  if (!impl_->Nearest(point, Vec3(e), &ref, &at)) return std::nullopt;
  // The search used a box, so its corners reach too far: with maxDistance 1, an offset of (0.8, 0,
  // 0.8) fits the box but is 1.13 away.
  if (glm::distance(at, point) > maxDistance + 1e-4f) return std::nullopt;
  return at;
}

// Finds a polygon path and pulls it straight into corners. If either end is off the surface or a
// search fails, the path comes back without corners and with its initial status.
NavMeshPath NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to) {
  NavMeshPath path;
  impl_->EnsureBuilt(*this);
  Impl& m = *impl_;
  dtPolyRef startRef, endRef;
  Vec3 start, end;
  // This also guards m.query below, as Nearest fails when there is no query.
  if (!m.Nearest(from, m.settings.placementExtents, &startRef, &start) ||
      !m.Nearest(to, m.settings.placementExtents, &endRef, &end))
    return path;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  const dtStatus status = m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter, polys.data(), &npolys, kMaxPathPolys);
  if (dtStatusFailed(status) || npolys <= 0) return path;
  // When the goal can't be reached, Detour returns the path to the polygon closest to it, so the
  // last polygon tells the two cases apart.
  const bool partial = polys[static_cast<std::size_t>(npolys - 1)] != endRef;
  if (partial) {
    float closest[3];
    // Moves the end onto the last polygon reached, so the straight path finishes there instead of
    // aiming at the unreachable goal.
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

// Returns true if the way is blocked, and also if the start is off the surface or the cast fails,
// so false means a clear walk from start to end. `hit` may be null.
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
  // Detour marks a ray that reaches its end with this value, so it must not be used as a fraction.
  // The position is then `to` as given, without its height being fitted to the surface.
  if (t == std::numeric_limits<float>::max()) {
    h.position = to;
    h.distance = glm::distance(start, to);
    return false;
  }
  // Here t is the fraction of the way to the wall: from x 0 to x 10, a t of 0.4 puts the hit at 4.
  h.position = start + (to - start) * t;
  h.normal = Vec3(normal[0], normal[1], normal[2]);
  h.distance = glm::distance(start, h.position);
  return true;
}

NavigationSystem::Stats NavigationSystem::GetStats() const {
  Stats s;
  s.tiles = impl_->builder->TileCount();
  s.polygons = impl_->builder->PolygonCount();
  // Counts only agents that stand in the crowd, not those registered but waiting for a surface.
  for (const auto& a : impl_->agents) s.agents += a->crowdIndex >= 0 ? 1 : 0;
  s.queuedTiles = impl_->builder->QueuedColumns();
  s.lastFullBuildMs = impl_->lastFullBuildMs;
  return s;
}

// Runs the frame's work in order: surface first, then agents, so that they step on the surface as
// updated in this frame.
void NavigationSystem::FrameEnd(World& world) {
  Impl& m = *impl_;
  if (!m.ok()) return;
  m.world = &world;
  if (!m.built) {
    // The world is searched once here; afterwards components arrive through Register. The full
    // build waits until there is at least one source.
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
  // Registering twice does nothing, which GatherFromWorld relies on.
  Impl& m = *impl_;
  for (const auto& s : m.sources)
    if (s.source == &source) return;
  source.system_ = this;
  m.world = &source.world();
  // Sources and obstacles draw their ids from the same counter, so no two of them share one.
  m.sources.push_back({&source, m.nextId++});
  // Forced, because nothing of this source has reached the builder yet.
  if (m.built) m.SyncSource(m.sources.back(), true);
}

void NavigationSystem::Unregister(NavMeshSurfaceSource& source) {
  Impl& m = *impl_;
  auto it = std::find_if(m.sources.begin(), m.sources.end(), [&](const auto& s) { return s.source == &source; });
  if (it == m.sources.end()) return;
  // The id lives in the record, so the geometry is removed before the record is erased.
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
  Impl::ObstacleRecord record;
  record.obstacle = &obstacle;
  record.id = m.nextId++;
  m.obstacles.push_back(record);
  // Carves at once, without waiting for the obstacle to prove that it rests.
  if (m.built) m.SyncObstacle(m.obstacles.back(), true, 0.f, true);
}

void NavigationSystem::Unregister(NavMeshObstacle& obstacle) {
  Impl& m = *impl_;
  auto it = std::find_if(m.obstacles.begin(), m.obstacles.end(), [&](const auto& o) { return o.obstacle == &obstacle; });
  if (it == m.obstacles.end()) return;
  // An obstacle that is waiting or not carving has no hole in the builder to remove.
  if (it->applied) m.builder->RemoveObstacle(it->id);
  m.obstacles.erase(it);
  obstacle.system_ = nullptr;
}

void NavigationSystem::Register(NavMeshAgent& agent) {
  Impl& m = *impl_;
  if (agent.record_) return;
  auto rec = std::make_unique<AgentRecord>();
  rec->agent = &agent;
  // The record is held by unique_ptr, so this pointer stays valid while the vector grows or loses
  // other entries.
  agent.record_ = rec.get();
  agent.system_ = this;
  m.world = &agent.world();
  m.ClearOutputs(agent);
  agent.nextPosition_ = agent.transform().Position();
  m.agents.push_back(std::move(rec));
  // Before the first build there is no surface to stand on; FullBuild places the agent then,
  // through AfterSurfaceChange.
  if (m.built) m.Place(*m.agents.back(), agent.transform().Position(), m.settings.placementExtents);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
  Impl& m = *impl_;
  auto it = std::find_if(m.agents.begin(), m.agents.end(), [&](const auto& r) { return r->agent == &agent; });
  if (it == m.agents.end()) return;
  // The crowd slot is released first, as its index is lost with the record.
  if ((*it)->crowdIndex >= 0 && m.crowd) m.crowd->removeAgent((*it)->crowdIndex);
  m.agents.erase(it);
  agent.record_ = nullptr;
  agent.system_ = nullptr;
  m.ClearOutputs(agent);
}

// ---- Agent requests ----

bool NavigationSystem::AgentSetDestination(NavMeshAgent& agent, const Vec3& point) {
  // A request that fails returns before anything is stored, so the agent keeps its earlier
  // destination.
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
  // Set at once, not at the next step, so that a caller asking in the same frame sees a pending
  // path and not the state left from before.
  agent.hasPath_ = true;
  agent.pathPending_ = true;
  // Place submits the stored target itself once the agent stands on the surface. If it can't be
  // placed now, StepAgents tries again with the destination kept.
  if (rec->crowdIndex < 0)
    m.Place(*rec, agent.transform().Position(), m.settings.placementExtents);
  else
    m.crowd->requestMoveTarget(rec->crowdIndex, ref, &at.x);
  return true;
}

// Drops the destination and updates the outputs right away. The agent is not halted here:
// PrepareAgent allows it no speed from the next step on.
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
  // Checked before the reset, so a warp to a point off the surface leaves the current path alone.
  if (!m.Nearest(point, m.settings.placementExtents, &ref, &at)) return false;
  // Must come before Place, which would otherwise submit the old destination again from the new
  // position.
  AgentResetPath(agent);
  if (!m.Place(*rec, at, m.settings.placementExtents)) return false;
  // Written even when the transform is not driven: the caller asked to be put there.
  agent.transform().SetPosition(at);
  // Recorded so that PrepareAgent does not take the warp for a move by hand and place the agent a
  // second time.
  rec->lastWritten = agent.transform().Position();
  rec->written = agent.updatePosition;
  agent.velocity_ = Vec3(0.f);
  return true;
}

// Gives the agent's own position when it has no destination, and the reachable end when the path
// is partial.
Vec3 NavigationSystem::AgentDestination(const NavMeshAgent& agent) const {
  const Impl& m = *impl_;
  const AgentRecord* rec = m.RecordOf(agent);
  if (!rec || !rec->hasDestination) return agent.nextPosition_;
  if (rec->crowdIndex >= 0 && rec->status == NavMeshPathStatus::Partial) {
    const dtCrowdAgent* ag = m.crowd->getAgent(rec->crowdIndex);
    // In other states the corridor may still belong to an earlier path, so the stored target is
    // returned instead.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      const float* t = ag->corridor.getTarget();
      return Vec3(t[0], t[1], t[2]);
    }
  }
  return rec->target;
}

// Returns infinity while the distance is not known, so that a test such as "less than the stopping
// distance" does not pass too early. Without a destination it is 0.
float NavigationSystem::AgentRemainingDistance(const NavMeshAgent& agent) const {
  const Impl& m = *impl_;
  const AgentRecord* rec = m.RecordOf(agent);
  if (!rec || !rec->hasDestination) return 0.f;
  if (agent.pathPending_ || rec->crowdIndex < 0) return std::numeric_limits<float>::infinity();
  std::vector<Vec3> corners;
  if (!m.CorridorCorners(*rec, corners)) return std::numeric_limits<float>::infinity();
  float total = 0.f;
  Vec3 from = agent.nextPosition_;
  // Adds up the legs from the agent onward: 3 to the first corner and 4 to the next make 7.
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
  // The result can be ignored, because a failure leaves the corners empty; the status still comes
  // from the record.
  m.CorridorCorners(*rec, path.corners);
  path.status = rec->status;
  return path;
}

}  // namespace tb
