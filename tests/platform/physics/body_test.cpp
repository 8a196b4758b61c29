// Bodies: falling and resting, forces, kinematic following, teleports, locks, the kill plane.
#include "PhysicsFixture.h"

#include <functional>

namespace tb::test {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, BoxDroppedFromOneMetreComesToRestOnTheFloor) {
  Floor();
  GameObject* box = Box("Box", Vec3(0.3f, 1.2f, -0.2f));
  world.Start();
  Seconds(4.f);
  const Vec3 p = box->transform.Position();
  EXPECT_NEAR(p.y, 0.2f, 0.01f);  // half its size above the floor
  EXPECT_NEAR(p.x, 0.3f, 0.01f);
  EXPECT_NEAR(p.z, -0.2f, 0.01f);
  EXPECT_LT(TiltDegrees(box->transform.Rotation()), 1.f);
  EXPECT_LT(glm::length(Body(box).velocity()), 0.01f);
  EXPECT_TRUE(Body(box).IsSleeping());
  EXPECT_EQ(physics->AwakeBodyCount(), 0);
}

TEST_F(BodyTest, EachFixedStepAdvancesExactlyOneFiftiethOfASecond) {
  // Free fall with semi-implicit Euler: after n steps of dt the speed is g * n * dt exactly. One
  // second of 60 Hz frames is 50 steps; Bullet's own 60 Hz sub-stepping would give 60.
  GameObject* ball = world.CreateObject("Ball");
  ball->transform.localPosition = Vec3(0.f, 100.f, 0.f);
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>(0.1f);
  world.Start();
  Frames(60);
  EXPECT_NEAR(Body(ball).velocity().y, -9.81f * 50 * 0.02f, 1e-3f);
  EXPECT_NEAR(ball->transform.Position().y, 100.f - 9.81f * 0.02f * 0.02f * (50 * 51 / 2), 1e-3f);
}

TEST_F(BodyTest, ImpulseThrowsAlongItsDirectionAndTheBoxFallsBack) {
  Floor(0.f, 100.f);
  GameObject* box = Box("Box", Vec3(0.f, 0.2f, 0.f));
  world.Start();
  Seconds(1.f);
  Body(box).AddForce(Vec3(3.f, 4.f, 0.f) * 2.f, ForceMode::Impulse);  // box mass 1 -> 6, 8 m/s
  EXPECT_NEAR(Body(box).velocity().x, 6.f, 1e-4f);
  EXPECT_NEAR(Body(box).velocity().y, 8.f, 1e-4f);
  Seconds(0.4f);
  EXPECT_GT(box->transform.Position().y, 1.5f);  // flying
  EXPECT_GT(box->transform.Position().x, 1.5f);
  Seconds(4.f);
  const Vec3 p = box->transform.Position();
  EXPECT_NEAR(p.y, 0.2f, 0.02f);  // back on the floor, further along +x, never sideways
  EXPECT_GT(p.x, 8.f);
  EXPECT_NEAR(p.z, 0.f, 0.05f);
}

TEST_F(BodyTest, ForceModesScaleWithMassAsDefined) {
  struct Case {
    ForceMode mode;
    float mass;
    float expectedVelocity;  // after one step, from a push of 10 along x
  };
  const Case cases[] = {
      {ForceMode::Force, 2.f, 10.f / 2.f * 0.02f},
      {ForceMode::Acceleration, 2.f, 10.f * 0.02f},
      {ForceMode::Impulse, 2.f, 10.f / 2.f},
      {ForceMode::VelocityChange, 2.f, 10.f},
  };
  std::vector<GameObject*> bodies;
  for (const Case& c : cases) {
    GameObject* go = world.CreateObject("Body");
    go->transform.localPosition = Vec3(0.f, 10.f, float(bodies.size()) * 3.f);
    auto* rb = go->AddComponent<Rigidbody>(c.mass);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.f);
    go->AddComponent<SphereCollider>(0.2f);
    bodies.push_back(go);
  }
  world.Start();
  Frames(1);  // let them enter physics
  for (std::size_t i = 0; i < bodies.size(); ++i) Body(bodies[i]).AddForce(Vec3(10.f, 0.f, 0.f), cases[i].mode);
  physics->FixedStep(world, 0.02f);
  for (std::size_t i = 0; i < bodies.size(); ++i)
    EXPECT_NEAR(Body(bodies[i]).velocity().x, cases[i].expectedVelocity, 1e-4f) << "case " << i;
}

TEST_F(BodyTest, KinematicBodyStaysExactlyWhereItWasPutAndFollowsItsParent) {
  Floor();
  GameObject* hands = world.CreateObject("Hands");
  hands->transform.localPosition = Vec3(0.f, 1.5f, 0.f);
  GameObject* held = Box("Held", Vec3(0.f), 0.4f, true);
  held->transform.SetParent(&hands->transform, false);
  held->transform.localPosition = Vec3(0.f, 0.f, -0.5f);
  GameObject* still = Box("Still", Vec3(3.f, 2.f, 0.f), 0.4f, true);
  world.Start();
  Seconds(1.f);
  EXPECT_EQ(still->transform.Position(), Vec3(3.f, 2.f, 0.f));
  EXPECT_EQ(Body(still).position(), Vec3(3.f, 2.f, 0.f));

  // The hands walk 2 m along +x; the carried box moves with them.
  for (int i = 0; i < 60; ++i) {
    hands->transform.localPosition += Vec3(2.f / 60.f, 0.f, 0.f);
    world.Step(kFrame);
  }
  world.Step(kFrame);  // one more step so physics has read the last pose
  EXPECT_NEAR(Body(held).position().x, 2.f, 1e-4f);
  EXPECT_NEAR(Body(held).position().z, -0.5f, 1e-4f);
  EXPECT_NEAR(Body(held).position().y, 1.5f, 1e-4f);
  const auto hit = physics->Raycast(Vec3(2.f, 5.f, -0.5f), Vec3(0.f, -1.f, 0.f), 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, held);
  EXPECT_EQ(still->transform.Position(), Vec3(3.f, 2.f, 0.f));
}

TEST_F(BodyTest, MovingKinematicBodyPushesDynamicBodies) {
  Floor();
  GameObject* pusher = Box("Pusher", Vec3(-1.f, 0.5f, 0.f), 1.f, true);
  GameObject* box = Box("Box", Vec3(0.5f, 0.2f, 0.f));
  world.Start();
  Seconds(0.5f);
  for (int i = 0; i < 90; ++i) {
    pusher->transform.localPosition += Vec3(1.5f / 90.f, 0.f, 0.f);  // ends at x = 0.5
    world.Step(kFrame);
  }
  EXPECT_GT(box->transform.Position().x, 1.1f);  // pushed clear of the pusher's face at x = 1.0
}

TEST_F(BodyTest, MovingADynamicBodysTransformTeleportsIt) {
  Floor();
  GameObject* box = Box("Box", Vec3(0.f, 0.2f, 0.f));
  world.Start();
  Seconds(3.f);
  ASSERT_TRUE(Body(box).IsSleeping());
  box->transform.localPosition = Vec3(5.f, 2.f, 0.f);
  Frames(2);  // at least one step
  EXPECT_NEAR(Body(box).position().x, 5.f, 1e-4f);
  EXPECT_LT(Body(box).position().y, 2.f);  // awake and falling from there
  Seconds(3.f);
  EXPECT_NEAR(box->transform.Position().x, 5.f, 0.01f);
  EXPECT_NEAR(box->transform.Position().y, 0.2f, 0.01f);
}

// Bodies put back where they once lay (a loaded game) and asked to sleep if held up: a stack on a
// shelf and a box left in mid-air. The held ones sleep at once and stay exactly where they were
// put; the one in the air falls. Then the support goes, in each of the ways a game takes it away,
// and what stood on it falls to the floor.
TEST(BodyRest, BodiesPutBackAtRestSleepUntilTheirSupportGoes) {
  World* w = nullptr;  // the world of the case running
  struct Case {
    const char* name;
    std::function<void(GameObject* shelf, GameObject* bottom)> removeSupport;
    float topEndsBelow;  // the top box comes down onto the shelf (1.0) or the floor (0.6)
  };
  const std::vector<Case> cases = {
      {"the box below is destroyed", [&w](GameObject*, GameObject* bottom) { w->Destroy(bottom); }, 1.05f},
      {"the box below is switched off", [](GameObject*, GameObject* bottom) { bottom->SetActive(false); }, 1.05f},
      {"the box below is pushed away",
       [](GameObject*, GameObject* bottom) { bottom->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.f, 0.f, 4.f)); },
       1.2f},
      {"the shelf is destroyed", [&w](GameObject* shelf, GameObject*) { w->Destroy(shelf); }, 0.65f},
      {"the shelf is moved away",
       [](GameObject* shelf, GameObject*) { shelf->transform.localPosition += Vec3(0.f, 0.f, 3.f); }, 0.65f},
  };
  auto Body = [](GameObject* go) -> Rigidbody& { return *go->GetComponent<Rigidbody>(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owned = std::make_unique<World>(7);
    w = owned.get();
    w->AddSystem<PhysicsSystem>(*w);
    auto make = [&w](const std::string& name, Vec3 pos, Vec3 size, bool body) {
      GameObject* go = w->CreateObject(name);
      go->transform.localPosition = pos;
      if (body) go->AddComponent<Rigidbody>(1.f);
      go->AddComponent<BoxCollider>(size);
      return go;
    };
    make("Floor", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f), false);
    // A shelf whose top is at 0.8, two boxes stacked on it, a third on the floor beside it.
    GameObject* shelf = make("Shelf", Vec3(0.f, 0.75f, 0.f), Vec3(1.f, 0.1f, 1.f), false);
    GameObject* bottom = make("Bottom", Vec3(0.f, 1.f, 0.f), Vec3(0.4f), true);
    GameObject* top = make("Top", Vec3(0.f, 1.4f, 0.f), Vec3(0.4f), true);
    GameObject* beside = make("Beside", Vec3(2.f, 0.2f, 0.f), Vec3(0.4f), true);
    GameObject* floating = make("Floating", Vec3(-2.f, 1.5f, 0.f), Vec3(0.4f), true);
    for (GameObject* go : {bottom, top, beside, floating}) go->GetComponent<Rigidbody>()->SleepIfSupported();
    w->Start();
    for (int i = 0; i < 3; ++i) w->Step(kFrame);
    for (GameObject* go : {bottom, top, beside}) EXPECT_TRUE(Body(go).IsSleeping()) << go->name;
    EXPECT_FALSE(Body(floating).IsSleeping()) << "nothing holds it up";
    for (int i = 0; i < 120; ++i) w->Step(kFrame);
    EXPECT_EQ(top->transform.Position(), Vec3(0.f, 1.4f, 0.f)) << "a sleeping stack does not creep";
    EXPECT_EQ(beside->transform.Position(), Vec3(2.f, 0.2f, 0.f));
    EXPECT_NEAR(floating->transform.Position().y, 0.2f, 0.01f) << "it fell to the floor";

    c.removeSupport(shelf, bottom);
    for (int i = 0; i < 240; ++i) w->Step(kFrame);
    EXPECT_LT(top->transform.Position().y, c.topEndsBelow) << "the box on top fell once its support went";
    EXPECT_EQ(beside->transform.Position(), Vec3(2.f, 0.2f, 0.f)) << "what lies apart stays put";
    owned.reset();
  }
}

TEST_F(BodyTest, SwitchingKinematicHoldsTheBodyAndSwitchingBackLetsItFall) {
  Floor();
  GameObject* box = Box("Box", Vec3(0.f, 2.f, 0.f));
  world.Start();
  Frames(6);
  Body(box).SetVelocity(Vec3(0.f));
  Body(box).SetKinematic(true);
  const Vec3 held = box->transform.Position();
  Seconds(1.f);
  EXPECT_EQ(box->transform.Position(), held);
  EXPECT_EQ(Body(box).velocity(), Vec3(0.f));
  Body(box).SetKinematic(false);
  Seconds(2.f);
  EXPECT_NEAR(box->transform.Position().y, 0.2f, 0.01f);
}

TEST_F(BodyTest, CapsuleWithFrozenRotationDoesNotTipWhenPushed) {
  Floor();
  std::vector<GameObject*> players, balls;
  for (int i = 0; i < 2; ++i) {
    GameObject* player = world.CreateObject("Player");
    player->transform.localPosition = Vec3(float(i) * 6.f, 1.f, 0.f);
    auto* rb = player->AddComponent<Rigidbody>(70.f);
    rb->SetFreezeRotation(i == 0);
    player->AddComponent<CapsuleCollider>(0.3f, 2.f);
    players.push_back(player);
    // A heavy ball thrown at its shoulder.
    GameObject* ball = world.CreateObject("Ball");
    ball->transform.localPosition = Vec3(float(i) * 6.f - 2.f, 1.7f, 0.f);
    ball->AddComponent<Rigidbody>(60.f)->SetUseGravity(false);
    ball->AddComponent<SphereCollider>(0.25f);
    balls.push_back(ball);
  }
  world.Start();
  Frames(2);
  for (GameObject* ball : balls) Body(ball).SetVelocity(Vec3(12.f, 0.f, 0.f));
  Seconds(2.f);
  EXPECT_LT(TiltDegrees(players[0]->transform.Rotation()), 0.01f);
  EXPECT_NEAR(players[0]->transform.Position().y, 1.f, 0.02f);
  EXPECT_GT(players[0]->transform.Position().x, 0.1f);  // it was pushed, it just did not tip
  EXPECT_GT(TiltDegrees(players[1]->transform.Rotation()), 10.f);  // the same push tips a free capsule
}

TEST_F(BodyTest, GravityCanBeSwitchedOffOrScaled) {
  const float scales[] = {0.f, 1.f, 4.5f};
  std::vector<GameObject*> bodies;
  for (float s : scales) {
    GameObject* go = world.CreateObject("Body");
    go->transform.localPosition = Vec3(float(bodies.size()) * 2.f, 50.f, 0.f);
    auto* rb = go->AddComponent<Rigidbody>();
    if (s == 0.f)
      rb->SetUseGravity(false);
    else
      rb->SetGravityScale(s);
    go->AddComponent<SphereCollider>(0.2f);
    bodies.push_back(go);
  }
  world.Start();
  Frames(60);
  for (std::size_t i = 0; i < bodies.size(); ++i)
    EXPECT_NEAR(Body(bodies[i]).velocity().y, -9.81f * scales[i], 1e-3f) << "scale " << scales[i];
}

TEST_F(BodyTest, DragSlowsABodyDown) {
  GameObject* go = world.CreateObject("Body");
  go->transform.localPosition = Vec3(0.f, 10.f, 0.f);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetDrag(2.f);
  go->AddComponent<SphereCollider>(0.2f);
  world.Start();
  Frames(1);
  rb->SetVelocity(Vec3(10.f, 0.f, 0.f));
  Frames(60);  // 50 steps of v /= 1 + 0.02 * 2
  EXPECT_NEAR(rb->velocity().x, 10.f * std::pow(1.f / 1.04f, 50.f), 1e-2f);
}

TEST_F(BodyTest, InterpolatedBodiesMoveEveryFrameBetweenSteps) {
  // At 120 frames per second only every other frame has a physics step. An interpolated body's
  // transform still moves every frame; a plain one stands still on frames without a step.
  std::vector<GameObject*> bodies;
  for (int i = 0; i < 2; ++i) {
    GameObject* go = world.CreateObject("Body");
    go->transform.localPosition = Vec3(float(i) * 2.f, 50.f, 0.f);
    go->AddComponent<Rigidbody>()->SetInterpolate(i == 0);
    go->AddComponent<SphereCollider>(0.2f);
    bodies.push_back(go);
  }
  world.Start();
  for (int i = 0; i < 12; ++i) world.Step(1.f / 120.f);
  int stillFrames[2] = {0, 0};
  for (int i = 0; i < 24; ++i) {
    const float before[2] = {bodies[0]->transform.Position().y, bodies[1]->transform.Position().y};
    world.Step(1.f / 120.f);
    for (int b = 0; b < 2; ++b) {
      const float now = bodies[b]->transform.Position().y;
      EXPECT_LE(now, before[b]);
      if (now == before[b]) ++stillFrames[b];
    }
  }
  EXPECT_EQ(stillFrames[0], 0);
  EXPECT_GE(stillFrames[1], 10);
  // The interpolated transform trails the physics pose by less than a step.
  EXPECT_GE(bodies[0]->transform.Position().y, Body(bodies[0]).position().y);
  EXPECT_LT(bodies[0]->transform.Position().y - Body(bodies[0]).position().y, 0.2f);
}

TEST_F(BodyTest, BodyFallingBelowTheKillPlaneIsPutBackWhereItLastRested) {
  GameObject* floor = Floor();
  GameObject* box = Box("Box", Vec3(1.f, 0.5f, 2.f));
  int rescues = 0;
  auto sub = physics->OnBodyRescued.Scoped([&](Rigidbody& rb) {
    EXPECT_EQ(&rb, &Body(box));
    ++rescues;
    floor->SetActive(true);  // and the floor comes back
  });
  physics->SetKillPlaneHeight(-10.f);
  world.Start();
  Seconds(4.f);  // comes to rest: the safe point
  ASSERT_TRUE(Body(box).IsSleeping());
  floor->SetActive(false);  // the floor vanishes: the box falls
  Seconds(3.f);
  EXPECT_EQ(rescues, 1);
  EXPECT_NEAR(box->transform.Position().x, 1.f, 0.01f);
  EXPECT_NEAR(box->transform.Position().y, 0.2f, 0.01f);
  EXPECT_NEAR(box->transform.Position().z, 2.f, 0.01f);
  EXPECT_FALSE(Body(box).isKinematic());
}

TEST_F(BodyTest, BodyThatKeepsFallingIsFrozenAndNeverFallsForever) {
  GameObject* box = Box("Box", Vec3(0.f, 1.f, 0.f));  // no floor at all
  int rescues = 0;
  auto sub = physics->OnBodyRescued.Scoped([&](Rigidbody&) { ++rescues; });
  physics->SetKillPlaneHeight(-5.f);
  world.Start();
  Seconds(10.f);
  EXPECT_EQ(rescues, 3);
  EXPECT_TRUE(Body(box).isKinematic());
  EXPECT_EQ(box->transform.Position(), Vec3(0.f, 1.f, 0.f));  // where it entered physics
  Seconds(5.f);
  EXPECT_EQ(box->transform.Position(), Vec3(0.f, 1.f, 0.f));
}

TEST_F(BodyTest, CollidersOnChildObjectsFormOneCompoundBody) {
  Floor();
  // An L-shaped piece: a base box on the body's object and a post on a child, offset to one side.
  GameObject* piece = world.CreateObject("Piece");
  piece->transform.localPosition = Vec3(0.f, 1.f, 0.f);
  auto* rb = piece->AddComponent<Rigidbody>(5.f);
  auto* base = piece->AddComponent<BoxCollider>(Vec3(1.f, 0.2f, 1.f));
  GameObject* post = world.CreateObject("Post", &piece->transform);
  post->transform.localPosition = Vec3(0.4f, 0.5f, 0.4f);
  auto* postCollider = post->AddComponent<BoxCollider>(Vec3(0.2f, 0.8f, 0.2f));
  world.Start();
  Seconds(3.f);
  EXPECT_EQ(base->attachedRigidbody(), rb);
  EXPECT_EQ(postCollider->attachedRigidbody(), rb);
  EXPECT_EQ(physics->BodyCount(), 1);
  EXPECT_NEAR(piece->transform.Position().y, 0.1f, 0.02f);  // resting on the base
  EXPECT_LT(TiltDegrees(piece->transform.Rotation()), 2.f);
  const auto hit = physics->Raycast(Vec3(0.4f, 3.f, 0.4f), Vec3(0.f, -1.f, 0.f), 5.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, postCollider);
  EXPECT_EQ(hit->rigidbody, rb);
  EXPECT_NEAR(hit->point.y, 0.1f + 0.5f + 0.4f, 0.03f);  // the post's top
}

TEST_F(BodyTest, TheObjectsScaleAppliesToItsShape) {
  GameObject* crate = Wall("Crate", Vec3(0.f), Vec3(1.f));
  crate->transform.localScale = Vec3(2.f, 3.f, 2.f);
  world.Start();
  const auto top = physics->Raycast(Vec3(0.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), 20.f);
  ASSERT_TRUE(top);
  EXPECT_NEAR(top->point.y, 1.5f, 1e-3f);
  crate->transform.localScale = Vec3(1.f);  // scaled at run time
  physics->SyncTransforms();
  const auto after = physics->Raycast(Vec3(0.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), 20.f);
  ASSERT_TRUE(after);
  EXPECT_NEAR(after->point.y, 0.5f, 1e-3f);
}

TEST_F(BodyTest, MeshFloorHoldsABoxAndDropsBrokenTriangles) {
  GameObject* building = world.CreateObject("Building");
  const float e = 10.f;
  building->AddComponent<MeshCollider>(
      std::vector<Vec3>{{-e, 0.f, -e}, {e, 0.f, -e}, {e, 0.f, e}, {-e, 0.f, e}, {NAN, 0.f, 0.f}},
      std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2, 0, 1, 99, 4, 1, 2, 7});
  GameObject* box = Box("Box", Vec3(1.f, 1.f, 1.f));
  world.Start();
  Seconds(3.f);
  EXPECT_NEAR(box->transform.Position().y, 0.2f, 0.02f);
}

TEST_F(BodyTest, ARigidbodySwitchedOnTakesOverTheCollidersBelowIt) {
  Floor();
  GameObject* crate = Wall("Crate", Vec3(0.f, 2.f, 0.f), Vec3(0.4f));
  GameObject* lid = world.CreateObject("Lid", &crate->transform);
  lid->transform.localPosition = Vec3(0.f, 0.25f, 0.f);
  auto* lidCollider = lid->AddComponent<BoxCollider>(Vec3(0.4f, 0.1f, 0.4f));
  world.Start();
  Seconds(0.5f);
  EXPECT_EQ(crate->transform.Position().y, 2.f);  // static: it hangs in the air
  EXPECT_EQ(lidCollider->attachedRigidbody(), nullptr);

  auto* rb = crate->AddComponent<Rigidbody>();
  Seconds(3.f);
  EXPECT_EQ(lidCollider->attachedRigidbody(), rb);
  EXPECT_NEAR(crate->transform.Position().y, 0.2f, 0.02f);  // fell as one piece
  EXPECT_EQ(physics->BodyCount(), 1);

  rb->SetEnabled(false);  // the colliders stay behind, static, where the crate is
  Seconds(1.f);
  EXPECT_EQ(lidCollider->attachedRigidbody(), nullptr);
  EXPECT_EQ(physics->BodyCount(), 0);
  EXPECT_EQ(physics->ColliderCount(), 3);
  const auto hit = physics->Raycast(Vec3(0.f, 3.f, 0.f), Vec3(0.f, -1.f, 0.f), 5.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, lidCollider);
}

TEST_F(BodyTest, ReparentedCollidersMoveToTheirNewBody) {
  GameObject* cart = Box("Cart", Vec3(0.f, 1.f, 0.f), 0.4f, true);
  GameObject* other = Box("Other", Vec3(5.f, 1.f, 0.f), 0.4f, true);
  GameObject* ghost = world.CreateObject("Ghost", &cart->transform);
  auto* volume = ghost->AddComponent<BoxCollider>(Vec3(1.f));
  volume->SetTrigger(true);
  world.Start();
  Frames(2);
  EXPECT_EQ(volume->attachedRigidbody(), &Body(cart));
  ghost->transform.SetParent(nullptr);  // detached: static, and moved by hand
  ghost->transform.localPosition = Vec3(0.f, 1.f, 3.f);
  Frames(2);
  EXPECT_EQ(volume->attachedRigidbody(), nullptr);
  ASSERT_TRUE(volume->WorldBounds());
  EXPECT_NEAR(volume->WorldBounds()->Center().z, 3.f, 1e-3f);
  ghost->transform.SetParent(&other->transform, false);
  ghost->transform.localPosition = Vec3(0.f);
  Frames(2);
  EXPECT_EQ(volume->attachedRigidbody(), &Body(other));
  other->transform.localPosition = Vec3(7.f, other->transform.localPosition.y, other->transform.localPosition.z);
  Frames(2);
  EXPECT_NEAR(volume->WorldBounds()->Center().x, 7.f, 1e-3f);
}

TEST_F(BodyTest, CarryingAndThrowingABoxTheWayTheHandsDo) {
  Floor(0.f, 100.f);
  GameObject* hands = world.CreateObject("Hands");
  hands->transform.localPosition = Vec3(0.f, 0.25f, 0.f);  // carried low, at a resting box's height
  GameObject* box = Box("Box", Vec3(0.f, 0.2f, -1.f));
  GameObject* bystander = Box("Bystander", Vec3(1.f, 0.2f, -0.5f));
  auto* collider = box->GetComponent<BoxCollider>();
  world.Start();
  Seconds(1.f);

  // Pick up: still, kinematic, colliders made triggers, hung on the hands.
  Rigidbody& rb = Body(box);
  rb.SetVelocity(Vec3(0.f));
  rb.SetKinematic(true);
  rb.SetInterpolate(false);
  collider->SetTrigger(true);
  box->transform.SetParent(&hands->transform);
  for (int i = 0; i < 30; ++i) {  // eases into the carry pose
    box->transform.localPosition += (Vec3(0.f, 0.f, -0.5f) - box->transform.localPosition) * 0.3f;
    world.Step(kFrame);
  }
  for (int i = 0; i < 60; ++i) {  // walks past the bystander, right through it
    hands->transform.localPosition += Vec3(2.f / 60.f, 0.f, 0.f);
    world.Step(kFrame);
  }
  const Vec3 still = bystander->transform.Position();
  EXPECT_NEAR(still.x, 1.f, 1e-3f);
  EXPECT_NEAR(still.z, -0.5f, 1e-3f);
  EXPECT_NEAR(rb.position().x, 2.f, 0.01f);
  EXPECT_NEAR(rb.position().y, 0.25f, 0.01f);

  // Throw: let go, solid again, dynamic, interpolated, an impulse along the view and up.
  box->transform.SetParent(nullptr);
  collider->SetTrigger(false);
  rb.SetKinematic(false);
  rb.SetInterpolate(true);
  rb.AddForce(Vec3(0.f, 0.f, -4.f) + Vec3(0.f, 2.f, 0.f), ForceMode::Impulse);
  EXPECT_NEAR(rb.velocity().z, -4.f, 1e-4f);
  Seconds(3.f);
  const Vec3 p = box->transform.Position();
  EXPECT_NEAR(p.y, 0.2f, 0.02f);
  EXPECT_LT(p.z, -2.5f);
  EXPECT_NEAR(p.x, 2.f, 0.1f);
}

TEST(BodyAdoption, BodiesMadeBeforeThePhysicsSystemArePickedUp) {
  World late(3);
  GameObject* floor = late.CreateObject("Floor");
  floor->transform.localPosition = Vec3(0.f, -0.5f, 0.f);
  floor->AddComponent<BoxCollider>(Vec3(10.f, 1.f, 10.f));
  GameObject* box = late.CreateObject("Box");
  box->transform.localPosition = Vec3(0.f, 1.f, 0.f);
  box->AddComponent<Rigidbody>();
  box->AddComponent<BoxCollider>(Vec3(0.4f));
  auto* system = late.AddSystem<PhysicsSystem>(late);
  late.Start();
  for (int i = 0; i < 180; ++i) late.Step(kFrame);
  EXPECT_EQ(system->BodyCount(), 1);
  EXPECT_EQ(system->ColliderCount(), 2);
  EXPECT_NEAR(box->transform.Position().y, 0.2f, 0.01f);
}

TEST_F(BodyTest, BadInputNeverBreaksTheSimulation) {
  Floor();
  GameObject* box = Box("Box", Vec3(0.f, 0.2f, 0.f));
  GameObject* flat = Wall("Flat", Vec3(3.f, 0.5f, 0.f), Vec3(1.f));
  flat->transform.localScale = Vec3(1.f, 0.f, 1.f);  // squashed to nothing
  auto* ghost = world.CreateObject("Empty")->AddComponent<MeshCollider>();  // no triangles at all
  world.Start();
  Frames(3);
  Rigidbody& rb = Body(box);
  rb.AddForce(Vec3(NAN, 0.f, 0.f), ForceMode::Impulse);
  rb.SetVelocity(Vec3(INFINITY, 0.f, 0.f));
  rb.SetAngularVelocity(Vec3(0.f, NAN, 0.f));
  rb.SetMass(-3.f);
  rb.SetMass(NAN);
  rb.SetGravityScale(NAN);
  rb.SetDrag(NAN);
  box->GetComponent<BoxCollider>()->SetSize(Vec3(NAN));
  ghost->SetMesh({{0.f, 0.f, 0.f}}, {0, 0});
  Seconds(2.f);
  EXPECT_EQ(rb.mass(), 1.f);
  EXPECT_NEAR(box->transform.Position().y, 0.2f, 0.01f);
  EXPECT_EQ(box->GetComponent<BoxCollider>()->size(), Vec3(0.4f));
  EXPECT_FALSE(ghost->WorldBounds());
  // A box moved to a non-finite place stays where physics last had it.
  box->transform.localPosition = Vec3(NAN);
  Frames(2);
  EXPECT_NEAR(rb.position().y, 0.2f, 0.01f);
}

}  // namespace
}  // namespace tb::test
