/*
 * Builds small worlds of floors, walls and furniture, steps them at a fixed frame rate and checks
 * what the navigation system answers. Surface, path and ray queries come first, then agents that
 * walk, turn, stop, avoid each other and replan. Changes to the scene reach the surface in two
 * ways, and the tests use both: an explicit `Rebuild()`, which takes effect within the call, or
 * stepping the world until the system has caught up by itself. Distances expected near obstacles
 * include the clearance a walker needs, so walkable ground ends about 0.3 m before a shelf or
 * table does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/World.h"
#include "platform/navigation/NavFixtures.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurfaceSource.h"
#include "platform/navigation/NavigationSystem.h"

using namespace tb;
using namespace tb::navfixture;

namespace {

// Frame counts below read as time at this step: 30 frames are half a second, 600 are ten seconds.
constexpr float kDt = 1.f / 60.f;
// Comparisons with NaN are false, so a check such as `radius < 0` alone would let it through; the
// bad-input test sends it through several entry points.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A hall of 20 x 8 m centred on the origin with a shelf across the middle (x in [-0.5, 0.5],
// z in [-2, 2]): walking from A (-6, 0) to B (6, 0) means going round one end of the shelf.
class NavWorld : public ::testing::Test {
 protected:
  const Vec3 A{-6.f, 0.f, 0.f};
  const Vec3 B{6.f, 0.f, 0.f};

  // Must stay declared before `nav`: members are initialised in declaration order, and `nav` is
  // obtained from this world.
  World world{1};
  NavigationSystem* nav = world.AddSystem<NavigationSystem>();
  GameObject* shelf = nullptr;

  // Floor and shelf are in place before `Start()`, so a test can query the surface in its first
  // line without stepping or rebuilding.
  void SetUp() override {
    AddFloor(world, 0.f, 0.f, 20.f, 8.f);
    shelf = AddFurniture(world, 0.f, 0.f, 1.f, 4.f);
    world.Start();
  }

  // The position is set before the component is added, so the agent does not start at the origin,
  // which lies under the shelf.
  NavMeshAgent* AddAgent(const Vec3& at, float stoppingDistance = 0.2f) {
    GameObject* go = world.CreateObject("Walker");
    go->transform.localPosition = at;
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->stoppingDistance = stoppingDistance;
    return agent;
  }

  // `each` runs after the step, so it sees the state that step produced. An empty function tests
  // false and is skipped.
  void Frames(int n, const std::function<void()>& each = nullptr) {
    for (int i = 0; i < n; ++i) {
      world.Step(kDt);
      if (each) each();
    }
  }

  // Steps until `done` holds; false if it never did within `maxFrames`.
  bool StepUntil(const std::function<bool()>& done, int maxFrames, const std::function<void()>& each = nullptr) {
    // The condition is asked before stepping, so one that already holds costs no frame. The check
    // after the loop covers the last step; with `maxFrames` 0 the condition is simply asked once.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world.Step(kDt);
      if (each) each();
    }
    return done();
  }

  // Distance on the floor plane; height is left out, so a small offset above the surface does not
  // count.
  static float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

  // Measured to the agent's current `destination()`, not to the point the test asked for. When the
  // way is blocked or the target is covered, that is the reachable end, so this can hold far from
  // the requested place; tests that care compare with the requested point as well. By default it
  // holds within 0.2 + 0.05 = 0.25 m.
  bool Arrived(const NavMeshAgent* a, float tolerance = 0.05f) {
    return glm::distance(a->transform().Position(), a->destination()) <= a->stoppingDistance + tolerance;
  }

  // On the surface within a few centimetres.
  bool Walkable(const Vec3& p) { return nav->SamplePosition(p, 0.05f).has_value(); }
};

// Axis-aligned and blind to height. The comparisons are strict, so a point exactly on an edge is
// outside. Callers add a margin to the half sizes to demand clearance.
bool InsideBox(const Vec3& p, const Vec3& center, float halfX, float halfZ) {
  return std::abs(p.x - center.x) < halfX && std::abs(p.z - center.z) < halfZ;
}

}  // namespace

// ---- The surface ----

TEST_F(NavWorld, SurfaceCoversTheFloorButNotFurnitureOrSolids) {
  AddWall(world, -8.f, 3.f, 2.f, 1.5f, 3.f);  // a thick pillar in a corner
  // The pillar was added after `Start()` and no frame is stepped here, so the surface has to be
  // rebuilt by hand.
  nav->Rebuild();
  // The shelf's face is at x = 0.5: the probe at 0.7 is 0.2 m from it and too close for a walker,
  // the one at 1.1 is 0.6 m away and free. The points on top check that raised faces do not become
  // islands of surface.
  struct Case {
    const char* what;
    Vec3 point;
    bool walkable;
  } cases[] = {
      {"open floor", {-4.f, 0.f, 1.f}, true},
      {"shelf centre", {0.f, 0.f, 0.f}, false},
      {"next to the shelf, within a walker's radius", {0.7f, 0.f, 0.f}, false},
      {"clear of the shelf", {1.1f, 0.f, 0.f}, true},
      {"inside the pillar", {-8.f, 0.f, 3.f}, false},
      {"on top of the pillar", {-8.f, 3.f, 3.f}, false},
      {"on top of the shelf", {0.f, 1.8f, 0.f}, false},
      {"beyond the floor", {12.f, 0.f, 0.f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Walkable(c.point), c.walkable) << c.what;

  const auto snapped = nav->SamplePosition({-4.f, 0.6f, 1.f}, 1.f);
  ASSERT_TRUE(snapped);
  EXPECT_NEAR(snapped->y, 0.f, 0.02f) << "the surface lies on the floor, not a cell above it";
  // The nearest walkable point is about 0.5 + 0.3 = 0.8 m from the shelf's centre: out of reach
  // for a 0.5 m search, within reach for 1 m.
  EXPECT_FALSE(nav->SamplePosition({0.f, 0.f, 0.f}, 0.5f)) << "the shelf's edge lies farther than 0.5 m";
  EXPECT_TRUE(nav->SamplePosition({0.f, 0.f, 0.f}, 1.f));
}

TEST_F(NavWorld, CalculatePathGoesRoundTheShelf) {
  const NavMeshPath path = nav->CalculatePath(A, B);
  ASSERT_EQ(path.status, NavMeshPathStatus::Complete);
  // Fatal on failure, because `front()` and `back()` below need a path that is not empty.
  ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the shelf";
  EXPECT_NEAR(Flat(path.corners.front(), A), 0.f, 0.1f);
  EXPECT_NEAR(Flat(path.corners.back(), B), 0.f, 0.1f);
  // The straight line is 12 m. Rounding the end with 0.3 m to spare, through (-0.8, 2.3) and (0.8,
  // 2.3), gives 5.69 + 1.6 + 5.69, about 12.97 m.
  EXPECT_GT(path.Length(), 12.5f);
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    for (float t = 0.f; t <= 1.f; t += 0.02f) {
      // Checking corners alone would miss a segment that cuts through the shelf, so points along
      // it are tested too, at steps of 2 % of its length.
      const Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
      EXPECT_FALSE(InsideBox(p, Vec3(0.f), 0.5f + 0.25f, 2.f + 0.25f)) << "segment " << i << " at " << t;
    }
}

TEST_F(NavWorld, PathStatusOfBlockedAndOffSurfaceEnds) {
  // 10 m long in a hall 8 m deep, so it reaches past both edges and leaves no gap to slip through.
  AddFurniture(world, 4.f, 0.f, 0.2f, 10.f);  // a wall of furniture across the hall
  nav->Rebuild();
  const NavMeshPath blocked = nav->CalculatePath(A, B);
  EXPECT_EQ(blocked.status, NavMeshPathStatus::Partial);
  ASSERT_FALSE(blocked.corners.empty());
  // The barrier's near face is at x = 3.9. The partial path has to come close to it, past 3, yet
  // keep a walker's clearance by ending before 3.7.
  EXPECT_LT(blocked.corners.back().x, 4.f - 0.3f);
  EXPECT_GT(blocked.corners.back().x, 3.f);

  // Invalid, not Partial: one end has no surface near it at all, being 20 m beyond the floor's
  // edge here and 10 m above the floor in the next check.
  EXPECT_EQ(nav->CalculatePath({-30.f, 0.f, 0.f}, A).status, NavMeshPathStatus::Invalid);
  EXPECT_EQ(nav->CalculatePath(A, {0.f, 10.f, 0.f}).status, NavMeshPathStatus::Invalid);
}

TEST_F(NavWorld, RaycastStopsAtTheShelfAndPassesBesideIt) {
  NavMeshHit hit;
  // `true` means the ray was blocked. It stops at the edge of the walkable ground, 0.3 m before
  // the shelf's face at -0.5, with the normal pointing back towards the start. At z = 3 the ray
  // passes the shelf's end at z = 2 and returns `false`.
  EXPECT_TRUE(nav->Raycast(A, B, &hit));
  EXPECT_NEAR(hit.position.x, -0.8f, 0.2f);
  EXPECT_NEAR(hit.normal.x, -1.f, 0.1f);
  EXPECT_FALSE(nav->Raycast({-6.f, 0.f, 3.f}, {6.f, 0.f, 3.f}, &hit));
}

TEST_F(NavWorld, FurnitureChangesReshapeTheSurface) {
  // Under the piece, which covers z from -3 to 3, but well away from its middle. Moving it 2 m
  // along -z leaves it ending at z = 1, and turning it by 90 degrees leaves it within 0.3 m of z =
  // 0, so both must free this point.
  const Vec3 probe{-3.f, 0.f, 2.f};
  struct Case {
    const char* what;
    std::function<void(GameObject&)> change;
    bool walkableAfter;
  } cases[] = {
      {"left alone", [](GameObject&) {}, false},
      {"component disabled", [](GameObject& g) { g.GetComponent<NavMeshObstacle>()->SetEnabled(false); }, true},
      {"object deactivated", [](GameObject& g) { g.SetActive(false); }, true},
      {"carving switched off", [](GameObject& g) { g.GetComponent<NavMeshObstacle>()->carve = false; }, true},
      {"moved away", [](GameObject& g) { g.transform.localPosition = Vec3(-3.f, 0.f, -2.f); }, true},
      {"shrunk", [](GameObject& g) { g.GetComponent<NavMeshObstacle>()->size = Vec3(0.1f, 1.8f, 0.1f); }, true},
      {"turned to lie along x", [](GameObject& g) { g.transform.localRotation = QuatFromYaw(90.f); }, true},
  };
  for (const Case& c : cases) {
    // A piece 0.6 m wide and 6 m long along z, standing over the probe.
    GameObject* piece = AddFurniture(world, -3.f, 0.f, 0.6f, 6.f);
    // `StepUntil` asks before it steps; this frame makes sure at least one step has passed since
    // the piece was added.
    Frames(1);
    ASSERT_TRUE(StepUntil([&] { return nav->IsUpToDate(); }, 30)) << c.what;
    ASSERT_FALSE(Walkable(probe)) << c.what;
    c.change(*piece);
    ASSERT_TRUE(StepUntil([&] { return nav->IsUpToDate(); }, 60)) << c.what;
    EXPECT_EQ(Walkable(probe), c.walkableAfter) << c.what;
    // Back to the bare hall, so the next case does not find this piece's hole under the probe.
    world.Destroy(piece);
    Frames(1);
    nav->Rebuild();
  }
  // And a piece destroyed outright leaves no hole behind.
  GameObject* piece = AddFurniture(world, -3.f, 0.f, 0.6f, 6.f);
  nav->Rebuild();
  ASSERT_FALSE(Walkable(probe));
  // No frame is stepped between destroying and rebuilding, so the rebuild itself has to leave the
  // destroyed piece out.
  world.Destroy(piece);
  nav->Rebuild();
  EXPECT_TRUE(Walkable(probe));
}

TEST_F(NavWorld, CarriedFurnitureIsCarvedWhereItComesToRest) {
  struct Case {
    const char* what;
    bool onlyStationary;
  } cases[] = {{"carved only at rest", true}, {"carved while moving", false}};
  for (const Case& c : cases) {
    GameObject* piece = AddFurniture(world, -6.f, 2.5f, 1.f, 1.f);
    piece->GetComponent<NavMeshObstacle>()->carveOnlyStationary = c.onlyStationary;
    nav->Rebuild();
    const Vec3 start{-6.f, 0.f, 2.5f}, rest{-3.f, 0.f, 2.5f};
    ASSERT_FALSE(Walkable(start)) << c.what;
    // Carried along at 1.5 m/s, a little every frame.
    for (int i = 1; i <= 120; ++i) {
      // 3 m in 120 frames, or 0.025 m a frame. The position changes before each step, so the
      // system never sees the piece at rest on the way.
      piece->transform.localPosition = glm::mix(start, rest, i / 120.f);
      world.Step(kDt);
      // Halfway, at x = -4.5: the piece's near side is 1 m from the start point, enough for a
      // walker to stand there again.
      if (i == 60) {
        EXPECT_TRUE(Walkable(start)) << c.what << ": the old place is free once it has left";
        EXPECT_EQ(Walkable(piece->transform.localPosition), c.onlyStationary) << c.what << ": no hole on the way";
      }
    }
    // Ten frames, a sixth of a second, must be too short for a piece carved at rest to count as
    // resting; one carved while moving must have its hole within five.
    Frames(c.onlyStationary ? 10 : 5);
    EXPECT_EQ(Walkable(rest), c.onlyStationary) << c.what << ": straight after stopping";
    // Adds up to 50 frames since the stop for the piece carved at rest, by which time its hole
    // must be there.
    Frames(40);
    EXPECT_FALSE(Walkable(rest)) << c.what << ": at rest";
    EXPECT_TRUE(nav->IsUpToDate());
    world.Destroy(piece);
    nav->Rebuild();
  }
}

TEST_F(NavWorld, TurnedFurnitureCarvesAlongItsTurnedAxes) {
  // 4 m along its own x, turned 30 degrees: its x axis points to (cos 30, 0, -sin 30).
  AddFurniture(world, -5.f, 0.f, 4.f, 0.2f, 30.f);
  nav->Rebuild();
  const Vec3 c{-5.f, 0.f, 0.f};
  const float cs = std::cos(glm::radians(30.f)), sn = std::sin(glm::radians(30.f));
  // 1.8 m out lies inside the 2 m half length. The mirrored point below is 1.8 * sin 60 = 1.56 m
  // from the piece's long axis, so turning the wrong way round would swap the results.
  EXPECT_FALSE(Walkable(c + 1.8f * Vec3(cs, 0.f, -sn)));
  EXPECT_FALSE(Walkable(c - 1.8f * Vec3(cs, 0.f, -sn)));
  EXPECT_TRUE(Walkable(c + 1.8f * Vec3(cs, 0.f, sn))) << "the mirror image must stay free";
}

TEST_F(NavWorld, PiecesFollowTheObjectTheyHangFromWhenOnlyItMoves) {
  // A piece or a wall block at (0, 0) under a carrier: moving the carrier alone (the piece's own
  // local pose never changes) must move the hole or the solid with it.
  struct Case {
    const char* what;
    std::function<GameObject*()> add;
  } cases[] = {
      {"furniture", [&] { return AddFurniture(world, 0.f, 0.f, 1.f, 1.f); }},
      {"wall block", [&] { return AddWall(world, 0.f, 0.f, 1.f, 1.f); }},
  };
  const Vec3 first{-6.f, 0.f, 3.f}, second{-3.f, 0.f, 3.f};
  for (const Case& c : cases) {
    GameObject* carrier = world.CreateObject("Carrier");
    carrier->transform.localPosition = first;
    GameObject* piece = c.add();
    // `false` keeps the local pose instead of the world pose, so the piece jumps from the origin
    // to the carrier.
    piece->transform.SetParent(&carrier->transform, false);
    ASSERT_TRUE(StepUntil([&] { return nav->IsUpToDate(); }, 60)) << c.what;
    ASSERT_FALSE(Walkable(first)) << c.what;
    ASSERT_TRUE(Walkable(second)) << c.what;
    Frames(5);  // looked at unchanged for a few frames

    carrier->transform.localPosition = second;
    // Two thirds of a second, so that furniture that has to rest before it is carved has time to
    // settle at the new place.
    Frames(40);
    ASSERT_TRUE(StepUntil([&] { return nav->IsUpToDate(); }, 60)) << c.what;
    EXPECT_TRUE(Walkable(first)) << c.what << ": the old place is free";
    EXPECT_FALSE(Walkable(second)) << c.what << ": the new place is taken";
    // Takes the piece hanging from it along; otherwise it would still cover `second` when the next
    // case expects that point to be free.
    world.Destroy(carrier);
    Frames(1);
    nav->Rebuild();
  }
}

TEST_F(NavWorld, OpeningASectionExtendsTheSurface) {
  // A second floor beyond the hall's east end, closed off by a solid wall at first.
  GameObject* extension = AddFloor(world, 14.f, 0.f, 8.f, 8.f);
  // Covers x from 9.8 to 10.2 and the full depth, right over the seam where the hall ends and the
  // extension begins at x = 10.
  GameObject* partition = AddWall(world, 10.f, 0.f, 0.4f, 8.f);
  extension->SetActive(false);
  Frames(1);
  const Vec3 far{15.f, 0.f, 1.f};
  EXPECT_FALSE(Walkable(far));

  extension->SetActive(true);
  Frames(1);
  EXPECT_TRUE(Walkable(far)) << "a section's floor is built within the frame";
  // Both ends are on the surface but the partition keeps them apart, hence Partial and not
  // Invalid.
  EXPECT_EQ(nav->CalculatePath(A, far).status, NavMeshPathStatus::Partial);

  // Disabling the component is enough to take the solid out of the surface; the object itself
  // stays active.
  partition->GetComponent<NavMeshSurfaceSource>()->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(nav->CalculatePath(A, far).status, NavMeshPathStatus::Complete);
}

TEST(NavigationStartUp, ComponentsMadeBeforeTheSystemAreFound) {
  // A plain world instead of the fixture, since the fixture adds the system before any object
  // exists.
  World world{1};
  AddFloor(world, 0.f, 0.f, 10.f, 10.f);
  GameObject* go = world.CreateObject("Walker");
  go->transform.localPosition = Vec3(-3.f, 0.f, 0.f);
  auto* agent = go->AddComponent<NavMeshAgent>();
  auto* nav = world.AddSystem<NavigationSystem>();
  world.Start();
  world.Step(kDt);
  EXPECT_TRUE(nav->IsBuilt());
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({3.f, 0.f, 0.f}));
}

TEST(NavigationStartUp, WithoutAnyFloorEverythingAnswersNone) {
  World world{1};
  auto* nav = world.AddSystem<NavigationSystem>();
  GameObject* go = world.CreateObject("Walker");
  auto* agent = go->AddComponent<NavMeshAgent>();
  world.Start();
  world.Step(kDt);
  EXPECT_FALSE(nav->SamplePosition(Vec3(0.f), 10.f));
  EXPECT_EQ(nav->CalculatePath(Vec3(0.f), Vec3(1.f, 0.f, 0.f)).status, NavMeshPathStatus::Invalid);
  // With no surface the ray reports blocked, so a caller asking whether the way is clear gets a no
  // rather than a false all-clear.
  EXPECT_TRUE(nav->Raycast(Vec3(0.f), Vec3(1.f, 0.f, 0.f)));
  EXPECT_FALSE(agent->SetDestination(Vec3(1.f, 0.f, 0.f)));
  EXPECT_FALSE(agent->isOnNavMesh());
  world.Step(kDt);
}

// ---- Agents ----

TEST_F(NavWorld, AgentWalksRoundTheShelfAndFacesWhereItGoes) {
  NavMeshAgent* agent = AddAgent(A);
  ASSERT_TRUE(agent->SetDestination(B));
  // `SetDestination` accepts the request before a path exists. Until it is planned the remaining
  // distance is infinite, so code comparing it with the stopping distance cannot mistake a waiting
  // agent for one that has arrived.
  EXPECT_TRUE(agent->pathPending());
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));
  float bestFacing = -1.f;
  int insideShelf = 0;
  const bool arrived = StepUntil([&] { return Arrived(agent); }, 600, [&] {
    const Vec3 p = agent->transform().Position();
    if (InsideBox(p, Vec3(0.f), 0.5f + 0.15f, 2.f + 0.15f)) ++insideShelf;
    const Vec3 v = agent->velocity();
    // Compared above 1 m/s only, since the direction of a velocity near zero means nothing and
    // normalising zero divides by zero. The best value of the walk counts because turning lags
    // behind; 0.95 is within about 18 degrees.
    if (glm::length(v) > 1.f) bestFacing = std::max(bestFacing, glm::dot(agent->transform().Forward(), glm::normalize(v)));
  });
  EXPECT_TRUE(arrived) << "stopped at " << agent->transform().Position().x << ", " << agent->transform().Position().z;
  EXPECT_EQ(insideShelf, 0);
  EXPECT_GT(bestFacing, 0.95f);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.05f);
  Frames(60);
  EXPECT_LT(glm::length(agent->velocity()), 0.05f) << "it stays where it stopped";
  EXPECT_TRUE(Arrived(agent));
}

TEST_F(NavWorld, RemainingDistanceFollowsThePath) {
  NavMeshAgent* agent = AddAgent(A);
  agent->SetDestination(B);
  // Gives the system time to plan, since the remaining distance is infinite until then.
  Frames(2);
  ASSERT_FALSE(agent->pathPending());
  const NavMeshPath path = agent->path();
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  EXPECT_NEAR(agent->remainingDistance(), path.Length(), 0.05f);
  EXPECT_GT(agent->remainingDistance(), Flat(agent->transform().Position(), B) + 0.3f) << "round the shelf, not straight";
}

TEST_F(NavWorld, TurningIsLimitedByAngularSpeed) {
  NavMeshAgent* agent = AddAgent({-6.f, 0.f, 3.f});
  agent->angularSpeed = 90.f;
  agent->SetDestination({6.f, 0.f, 3.f});  // along +x; the agent starts facing -z
  Frames(30);
  const Vec3 f = agent->transform().Forward();
  // `-f.z` is the dot product of the facing with the starting direction -z. The clamp keeps
  // rounding just past 1 from turning `acos` into NaN.
  const float turned = glm::degrees(std::acos(std::clamp(-f.z, -1.f, 1.f)));
  // 30 frames at 90 degrees per second allow 45 degrees, plus 2 for tolerance. After 60 more the
  // limit is 135, enough to finish the quarter turn.
  EXPECT_LE(turned, 45.f + 2.f);
  EXPECT_GT(turned, 20.f);
  Frames(60);
  EXPECT_GT(agent->transform().Forward().x, 0.98f);
}

TEST_F(NavWorld, StopKeepsThePathAndResumeFinishesIt) {
  NavMeshAgent* agent = AddAgent(A);
  agent->SetDestination(B);
  Frames(60);
  agent->isStopped = true;
  Frames(60);
  // Taken a second after the stop, when braking is over, so movement measured from here is drift.
  const Vec3 held = agent->transform().Position();
  EXPECT_LT(glm::length(agent->velocity()), 0.05f);
  Frames(30);
  EXPECT_LT(glm::distance(agent->transform().Position(), held), 0.02f);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_LT(Flat(agent->destination(), B), 0.1f);
  // Makes sure it was halted on the way; had it already arrived, standing still would prove
  // nothing.
  EXPECT_GT(Flat(held, B), 2.f);

  agent->isStopped = false;
  EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 600));
}

TEST_F(NavWorld, GameTimeScaleSpeedsWalkersUp) {
  auto framesToArrive = [&](float timeScale) {
    NavMeshAgent* agent = AddAgent({-6.f, 0.f, 3.f});
    agent->SetDestination({6.f, 0.f, 3.f});
    world.time().timeScale = timeScale;
    int frames = 0;
    // The cap ends the loop if the agent never arrives. `normal` is checked against it below,
    // since two capped runs would merely give a ratio of 1.
    while (!Arrived(agent) && frames < 1200) {
      world.Step(kDt);
      ++frames;
    }
    world.time().timeScale = 1.f;
    // The second run needs the aisle to itself, so the walker goes and one more step lets the
    // world drop it.
    world.Destroy(&agent->gameObject());
    world.Step(kDt);
    return frames;
  };
  const int normal = framesToArrive(1.f);
  const int fast = framesToArrive(2.f);
  EXPECT_LT(normal, 1200);
  EXPECT_NEAR(static_cast<float>(fast) / normal, 0.5f, 0.1f);
}

TEST_F(NavWorld, TwoAgentsCrossingKeepApart) {
  // Face to face in the open half of the hall, each going to where the other starts.
  NavMeshAgent* a = AddAgent({-8.f, 0.f, 3.f});
  NavMeshAgent* b = AddAgent({-1.f, 0.f, 3.f});
  a->SetDestination({-1.f, 0.f, 3.f});
  b->SetDestination({-8.f, 0.f, 3.f});
  float closest = 1e9f;
  const bool both = StepUntil([&] { return Arrived(a, 0.15f) && Arrived(b, 0.15f); }, 900, [&] {
    closest = std::min(closest, Flat(a->transform().Position(), b->transform().Position()));
  });
  EXPECT_TRUE(both);
  // Allows the two circles to overlap by up to a fifth of their combined radii while they squeeze
  // past.
  EXPECT_GT(closest, (a->radius + b->radius) * 0.8f);
}

// A destination walled off, then opened again: by furniture or by a solid wall, rebuilt by the
// system by itself or by an explicit call.
struct Blocking {
  const char* name;
  bool furniture;
  bool explicitRebuild;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
  // messages instead of its raw bytes.
  friend void PrintTo(const Blocking& b, std::ostream* os) { *os << b.name; }
};

class BlockedWay : public NavWorld, public ::testing::WithParamInterface<Blocking> {};

TEST_P(BlockedWay, PathTurnsPartialThenCompleteAndTheAgentGoesOn) {
  const Blocking& p = GetParam();
  GameObject* wall = p.furniture ? AddFurniture(world, 4.f, 0.f, 0.2f, 10.f) : AddWall(world, 4.f, 0.f, 0.2f, 10.f);
  Frames(1);
  NavMeshAgent* agent = AddAgent(A);
  ASSERT_TRUE(agent->SetDestination(B));
  // Arrival here means reaching the end of the partial path in front of the barrier, not B.
  ASSERT_TRUE(StepUntil([&] { return Arrived(agent); }, 900));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Partial);
  EXPECT_LT(agent->destination().x, 4.f) << "while blocked, the destination is the end of the path";
  EXPECT_LT(agent->transform().Position().x, 4.f);

  // Like a walker that finds itself blocked: it stops and waits for the way to open.
  agent->isStopped = true;
  Frames(90);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Partial);
  EXPECT_LT(agent->transform().Position().x, 4.f);

  if (p.furniture)
    wall->GetComponent<NavMeshObstacle>()->SetEnabled(false);
  else
    wall->SetActive(false);
  // The explicit variant must be up to date before any frame runs; the other relies on the steps
  // below to notice the change.
  if (p.explicitRebuild) {
    nav->Rebuild();
    EXPECT_TRUE(nav->IsUpToDate());
  }
  // Planned again as soon as the surface changes, not at the crowd's next periodic retry.
  ASSERT_TRUE(StepUntil([&] { return agent->pathStatus() == NavMeshPathStatus::Complete; }, 20));
  // The agent remembered what was asked for: `destination()` had been reporting the blocked end
  // and returns to B without a new request.
  EXPECT_LT(Flat(agent->destination(), B), 0.1f);
  EXPECT_TRUE(agent->SetDestination(B)) << "asking again for the same place keeps the path";
  agent->isStopped = false;
  EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 600));
  EXPECT_LT(Flat(agent->transform().Position(), B), 0.3f);
}

// The names become part of the test names, where GoogleTest accepts letters, digits and
// underscores, so a new case needs one without spaces.
INSTANTIATE_TEST_SUITE_P(Walls, BlockedWay,
                         ::testing::Values(Blocking{"FurnitureRebuiltByItself", true, false},
                                           Blocking{"FurnitureRebuiltOnRequest", true, true},
                                           Blocking{"SolidWallRebuiltByItself", false, false},
                                           Blocking{"SolidWallRebuiltOnRequest", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavWorld, FurnitureDroppedAcrossThePathIsWalkedRound) {
  NavMeshAgent* agent = AddAgent({-6.f, 0.f, 3.f});
  agent->SetDestination({6.f, 0.f, 3.f});
  Frames(30);
  const Vec3 at{2.f, 0.f, 3.f};
  // Covers z from 2.2 to 3.8, leaving 0.2 m to the hall's edge at z = 4, too little to pass. No
  // rebuild is requested: the system has to notice the piece and replan while the agent walks.
  AddFurniture(world, at.x, at.z, 0.6f, 1.6f);  // across the agent's aisle, ahead of it
  int inside = 0;
  EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 900, [&] {
    if (InsideBox(agent->transform().Position(), at, 0.3f + 0.15f, 0.8f + 0.15f)) ++inside;
  }));
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
}

TEST_F(NavWorld, DestinationUnderFurnitureLeadsToItsEdge) {
  // Asked to go into a big table, or its destination covered by one on the way: either way the
  // agent ends up at the table's edge and counts as arrived.
  AddFurniture(world, -6.f, -2.f, 3.f, 3.f);
  nav->Rebuild();
  NavMeshAgent* first = AddAgent({-2.f, 0.f, -2.f});
  ASSERT_TRUE(first->SetDestination({-6.f, 0.f, -2.f}));
  NavMeshAgent* second = AddAgent({-6.f, 0.f, 3.f});
  ASSERT_TRUE(second->SetDestination(B));
  Frames(20);
  AddFurniture(world, B.x, B.z, 3.f, 3.f);
  EXPECT_TRUE(StepUntil([&] { return Arrived(first) && Arrived(second); }, 900));
  // Half of the table's 3 m side plus 0.3 m clearance puts the edge 1.8 m from its centre.
  EXPECT_NEAR(Flat(first->transform().Position(), {-6.f, 0.f, -2.f}), 1.5f + 0.3f, 0.25f);
  EXPECT_NEAR(Flat(second->transform().Position(), B), 1.5f + 0.3f, 0.4f);
  // A covered target that moves to the nearest edge still counts as Complete, unlike a target cut
  // off by a barrier.
  EXPECT_EQ(second->pathStatus(), NavMeshPathStatus::Complete);
}

TEST_F(NavWorld, AgentBuriedByFurnitureComesOutBesideIt) {
  const Vec3 spot{-6.f, 0.f, 2.f};
  NavMeshAgent* agent = AddAgent(spot);
  Frames(5);
  ASSERT_TRUE(agent->isOnNavMesh());
  AddFurniture(world, spot.x, spot.z, 1.2f, 1.2f);  // placed right where it stands
  ASSERT_TRUE(StepUntil([&] { return nav->IsUpToDate(); }, 30));
  Frames(2);
  EXPECT_TRUE(agent->isOnNavMesh());
  const Vec3 p = agent->transform().Position();
  // Has to be outside the piece by at least 0.2 m on one axis; merely being reported on the
  // surface would not show that it left the hole.
  EXPECT_FALSE(InsideBox(p, spot, 0.6f + 0.2f, 0.6f + 0.2f)) << p.x << ", " << p.z;
  EXPECT_LT(Flat(p, spot), 2.f) << "it comes out nearby";
  ASSERT_TRUE(agent->SetDestination(B));
  EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 900));
}

TEST_F(NavWorld, PooledAgentLeavesTheCrowdAndWalksAgainWhenSpawned) {
  static const Prefab walker{"PooledWalker", [](GameObject& g) { g.AddComponent<NavMeshAgent>()->stoppingDistance = 0.2f; }};
  GameObject* go = world.pool().Spawn(walker, A, Quat(1.f, 0.f, 0.f, 0.f));
  auto* agent = go->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({-2.f, 0.f, 3.f}));
  ASSERT_TRUE(StepUntil([&] { return Arrived(agent); }, 600));
  EXPECT_EQ(nav->GetStats().agents, 1);

  world.pool().Return(go);
  world.Step(kDt);
  EXPECT_EQ(nav->GetStats().agents, 0);
  // The old pointer is still good to use: a returned object is kept for reuse, not destroyed.
  EXPECT_FALSE(agent->hasPath());

  const Vec3 again{4.f, 0.f, -3.f};
  // Spawned 0.4 m above the floor. No frame is stepped before the checks, so joining the surface
  // and dropping onto it has to happen within the spawn.
  GameObject* reused = world.pool().Spawn(walker, again + Vec3(0.f, 0.4f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
  ASSERT_EQ(reused, go);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_LT(glm::distance(agent->transform().Position(), again), 0.15f) << "it enters at its spawn point, on the floor";
  EXPECT_FALSE(agent->hasPath()) << "the old path is forgotten";
  ASSERT_TRUE(agent->SetDestination(B));
  EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 600));
}

TEST_F(NavWorld, MovingTheTransformByHandMovesTheAgent) {
  NavMeshAgent* agent = AddAgent(A);
  agent->SetDestination(B);
  Frames(20);
  // Written straight to the transform, behind the agent's back. It has to adopt the new place and
  // keep its destination, whereas `Warp` below also drops the path.
  agent->transform().SetPosition({4.f, 0.f, -3.f});
  Frames(1);
  EXPECT_LT(Flat(agent->nextPosition(), {4.f, 0.f, -3.f}), 0.2f);
  EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }, 300)) << "and it goes on to its destination from there";

  EXPECT_TRUE(agent->Warp({-6.f, 0.f, -3.f}));
  EXPECT_FALSE(agent->hasPath());
  EXPECT_LT(Flat(agent->transform().Position(), {-6.f, 0.f, -3.f}), 0.05f);
  // Shows that the agent stays where it was warped and is not pulled back to its former place.
  Frames(10);
  EXPECT_LT(Flat(agent->transform().Position(), {-6.f, 0.f, -3.f}), 0.05f);
  EXPECT_FALSE(agent->Warp({40.f, 0.f, 0.f}));
}

TEST_F(NavWorld, BadRequestsAreRefusedWithoutHarm) {
  NavMeshAgent* agent = AddAgent(A);
  ASSERT_TRUE(agent->SetDestination(B));
  Frames(5);
  EXPECT_FALSE(agent->SetDestination({kNaN, 0.f, 0.f}));
  EXPECT_FALSE(agent->SetDestination({0.f, 0.f, 50.f})) << "nowhere near the surface";
  EXPECT_TRUE(agent->hasPath());
  EXPECT_LT(Flat(agent->destination(), B), 0.1f) << "a refused request keeps the current path";

  EXPECT_FALSE(nav->SamplePosition({kNaN, 0.f, 0.f}, 1.f));
  EXPECT_FALSE(nav->SamplePosition(A, -1.f));
  EXPECT_FALSE(nav->SamplePosition(A, kNaN));
  // A huge but finite radius is a valid request and must still find the nearest point.
  EXPECT_TRUE(nav->SamplePosition(A, 1e30f));
  EXPECT_EQ(nav->CalculatePath({kNaN, 0.f, 0.f}, B).status, NavMeshPathStatus::Invalid);
  NavMeshHit hit;
  EXPECT_TRUE(nav->Raycast(A, {0.f, kNaN, 0.f}, &hit));

  // Broken shapes are skipped; the rest of the surface stands.
  GameObject* broken = world.CreateObject("Broken");
  // The first triangle uses the NaN corner, the second has indices past the three vertices, so
  // neither can be used.
  broken->AddComponent<NavMeshSurfaceSource>(std::vector<Vec3>{{0.f, 0.f, 0.f}, {kNaN, 0.f, 1.f}, {1.f, 0.f, 0.f}},
                                             std::vector<std::uint32_t>{0, 1, 2, 0, 7, 9});
  GameObject* outOfRange = world.CreateObject("OutOfRange");
  // Two vertices allow indices 0 and 1, so both triples reach out of range, and the seventh index
  // belongs to no triangle.
  outOfRange->AddComponent<NavMeshSurfaceSource>(std::vector<Vec3>{{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
                                                 std::vector<std::uint32_t>{0, 1, 2, 5, 6, 7, 1});
  GameObject* huge = world.CreateObject("Huge");
  huge->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), Vec3(1e6f, 0.2f, 1e6f));
  auto* badObstacle = AddFurniture(world, -3.f, 2.f, 1.f, 1.f)->GetComponent<NavMeshObstacle>();
  badObstacle->size = Vec3(kNaN, 1.f, 1.f);
  // Set on a walking agent, so the steps below have to cope with these values in the middle of a
  // path.
  agent->speed = kNaN;
  agent->radius = -3.f;
  agent->acceleration = std::numeric_limits<float>::infinity();
  Frames(10);
  // A very long step followed by one of zero length, where a speed computed by dividing by the
  // step would not be finite; the position is checked for that below.
  world.Step(5.f);  // a long hitch
  world.Step(0.f);
  EXPECT_TRUE(Walkable({-3.f, 0.f, 2.f})) << "an obstacle without a size carves nothing";
  EXPECT_TRUE(Walkable({-4.f, 0.f, 1.f}));
  const Vec3 p = agent->transform().Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_TRUE(agent->isOnNavMesh());
}
