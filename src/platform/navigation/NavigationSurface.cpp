// The surface kept in step with its sources (floor, walls) and obstacles (furniture).
#include "platform/navigation/detail/NavigationImpl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurfaceSource.h"

namespace tb {

using navdetail::Finite;
using navdetail::FiniteOr;
using navdetail::ObstacleBox;
using navdetail::SameMatrix;
using navdetail::StaticGeometry;

// Bakes the source's vertices into world space, three floats each, with the indices in their
// original order. A moved source therefore needs its geometry made again.
StaticGeometry NavigationSystem::Impl::GeometryOf(const NavMeshSurfaceSource& s, const Mat4& m) const {
  StaticGeometry g;
  g.walkable = s.walkable();
  g.verts.reserve(s.vertices().size() * 3);
  for (const Vec3& v : s.vertices()) {
    const Vec3 w = Vec3(m * Vec4(v, 1.f));
    g.verts.insert(g.verts.end(), {w.x, w.y, w.z});
  }
  g.tris.reserve(s.indices().size());
  // An index too large for int becomes -1, which no vertex has. It is kept, not skipped, so that
  // the following indices stay grouped in threes.
  for (std::uint32_t i : s.indices())
    g.tris.push_back(i > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(i));
  return g;
}

// Hands a source's geometry to the builder if its shape or placement changed, with the cheap
// version test before the matrix comparison. `force` passes both tests, for new records and full
// builds.
void NavigationSystem::Impl::SyncSource(SourceRecord& r, bool force) {
  const bool sameShape = r.version == r.source->version() && r.walkable == r.source->walkable();
  // An unchanged transform version means an unchanged world matrix: nothing to look at.
  const std::uint64_t placed = r.source->transform().Version();
  if (!force && sameShape && placed == r.transformVersion) return;
  // Stored before the matrices are compared, so a new version with the same matrix is looked at
  // only once.
  r.transformVersion = placed;
  const Mat4 m = r.source->transform().LocalToWorld();
  if (!force && sameShape && SameMatrix(m, r.matrix)) return;
  r.matrix = m;
  r.version = r.source->version();
  r.walkable = r.source->walkable();
  builder->SetGeometry(r.id, GeometryOf(*r.source, m));
}

// Works out the obstacle's box in world space; returns false, with `out` unwritten, if it is not
// finite. An upright box keeps its yaw, while a tilted one is replaced by the axis-aligned box
// around it.
bool NavigationSystem::Impl::WorldBox(const NavMeshObstacle& o, ObstacleBox* out) {
  const Transform& t = o.transform();
  const Mat4 m = t.LocalToWorld();
  const Vec3 center = Vec3(m * Vec4(o.center, 1.f));
  // The absolute value keeps mirrored objects positive: size 2 at scale -1.5 gives a half extent
  // of 1.5.
  const Vec3 half = glm::abs(o.size * t.LossyScale()) * 0.5f;
  if (!Finite(center) || !Finite(half)) return false;
  const Quat q = t.Rotation();
  const Vec3 up = q * Axis::Up;
  out->center = center;
  // This allows a tilt of about 2.5 degrees.
  if (up.y > 0.999f) {
    const Vec3 right = q * Axis::Right;
    // The x axis of a box with this yaw is (cos, 0, -sin), hence the minus: a right vector of (0,
    // 0, -1) means 90 degrees.
    out->yaw = std::atan2(-right.z, right.x);
    out->halfExtents = half;
  } else {
    const glm::mat3 r = glm::mat3_cast(q);
    Vec3 extent(0.f);
    // Each world axis sums the reach of the three box axes along it. A cube of half size 1 tilted
    // 45 degrees about z reaches 0.707 + 0.707 = 1.414 in x.
    for (int axis = 0; axis < 3; ++axis)
      for (int k = 0; k < 3; ++k) extent[k] += std::abs(r[axis][k]) * half[axis];
    out->halfExtents = extent;
    out->yaw = 0.f;
  }
  return true;
}

// Returns the farthest distance between matching corners, so moving, turning and resizing all
// count in one number. Half extents of 1 turned by 90 degrees give 2, although a square box covers
// the same ground.
float NavigationSystem::Impl::Displacement(const ObstacleBox& a, const ObstacleBox& b) {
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

// Decides whether the obstacle's hole is set, kept or taken away. r.box is the box last given to
// the builder and r.lastSeen the one used to time standing still. `exact` drops the move threshold
// to zero, and `settle` counts the obstacle as stationary at once.
void NavigationSystem::Impl::SyncObstacle(ObstacleRecord& r, bool exact, float dt, bool settle) {
  const NavMeshObstacle& o = *r.obstacle;
  // The world box is worked out again only when the transform or the box's own fields changed; the
  // two displacements measured from it are kept with it while neither box they compare with moved.
  const std::uint64_t placed = o.transform().Version();
  if (!r.boxKnown || r.boxVersion != placed || !(r.boxCenter == o.center) || !(r.boxSize == o.size)) {
    r.boxOk = WorldBox(o, &r.current);
    r.boxKnown = true;
    r.boxVersion = placed;
    r.boxCenter = o.center;
    r.boxSize = o.size;
    r.movesKnown = false;
  }
  const ObstacleBox& box = r.current;
  if (!o.carve || !r.boxOk) {
    if (r.applied) builder->RemoveObstacle(r.id);
    r.applied = false;
    // Clearing `seen` makes the obstacle count as new, and so carve at once, when it starts
    // carving again.
    r.seen = false;
    r.waiting = false;
    r.movesKnown = false;
    return;
  }
  const float threshold = exact ? 0.f : std::max(0.f, FiniteOr(o.carvingMoveThreshold, 0.1f));
  auto apply = [&] {
    builder->SetObstacle(r.id, box);
    r.box = box;
    r.applied = true;
    r.appliedMove = 0.f;  // the same box measured against itself
  };
  if (!r.seen) {  // new (or newly carving): stationary from the start
    r.seen = true;
    r.lastSeen = box;
    r.stillTime = 0.f;
    r.waiting = false;
    r.seenMove = 0.f;
    if (r.applied) r.appliedMove = Displacement(box, r.box);
    if (!r.applied || r.appliedMove > threshold) apply();
    r.movesKnown = true;
    return;
  }
  const float seenMove = r.movesKnown ? r.seenMove : Displacement(box, r.lastSeen);
  // lastSeen stays put for smaller moves, so slow creeping adds up against it and still restarts
  // the timer.
  if (seenMove > 1e-3f) {
    r.lastSeen = box;
    r.stillTime = 0.f;
    r.seenMove = 0.f;
  } else {
    r.stillTime += dt;
    r.seenMove = seenMove;
  }
  if (r.applied && !r.movesKnown) r.appliedMove = Displacement(box, r.box);
  r.movesKnown = true;
  // Measured against the applied box, not the last call: with a threshold of 0.1, a drift of 0.03
  // per call counts as displaced on the fourth.
  const bool displaced = !r.applied || r.appliedMove > threshold;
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
  // Keeps IsUpToDate false until the obstacle has come to rest and its hole is applied.
  r.waiting = true;
}

void NavigationSystem::Impl::SyncAll(float dt, bool settle) {
  const bool exact = exactRecheck;
  // The flag lasts for one pass over all obstacles, including a pass started by IsUpToDate.
  exactRecheck = false;
  for (auto& s : sources) SyncSource(s, false);
  for (auto& o : obstacles) SyncObstacle(o, exact, dt, settle);
}

bool NavigationSystem::Impl::ObstaclesWaiting() const {
  for (const auto& o : obstacles)
    if (o.waiting) return true;
  return false;
}

// Syncs first, so that changes found in this call can be built in it, then checks the agents only
// if the surface changed.
void NavigationSystem::Impl::ApplyPending(int maxColumns, float dt, bool settle) {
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

// Registers the components found in the world. Those already known are ignored by Register, so
// repeated calls do no harm.
void NavigationSystem::Impl::GatherFromWorld(NavigationSystem& self) {
  World* w = world ? world : World::Current();
  if (!w) return;
  world = w;
  for (auto* s : w->FindAll<NavMeshSurfaceSource>()) self.Register(*s);
  for (auto* o : w->FindAll<NavMeshObstacle>()) self.Register(*o);
  for (auto* a : w->FindAll<NavMeshAgent>()) self.Register(*a);
}

void NavigationSystem::Impl::FullBuild(NavigationSystem& self) {
  const auto t0 = std::chrono::steady_clock::now();
  GatherFromWorld(self);  // components made before the system existed
  // Set after gathering: during a first build, Register then only records the components, and the
  // loops below sync them once.
  built = true;
  for (auto& s : sources) SyncSource(s, true);
  // Settling lets obstacles that wait to come to rest carve in this build too.
  for (auto& o : obstacles) SyncObstacle(o, true, 0.f, true);
  builder->BuildAll();
  // The change mark is taken here because the agents are checked below in any case; the next
  // ApplyPending need not repeat it.
  builder->TakeChanged();
  lastFullBuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  AfterSurfaceChange();
}

void NavigationSystem::Impl::EnsureBuilt(NavigationSystem& self) {
  if (!built && ok()) FullBuild(self);
}

}  // namespace tb
