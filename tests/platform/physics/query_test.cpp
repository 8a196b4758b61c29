// Queries: rays, sphere casts, overlaps and contact tests, with layers, masks and triggers.
#include "PhysicsFixture.h"

namespace tb::test {
namespace {

using QueryTest = PhysicsTest;

// Three static boxes in a row along +x at distances 2, 4 and 6 from the origin, on layers
// A, B and A, and a trigger on layer A at distance 1.
class RowOfBoxes : public PhysicsTest {
 protected:
  // Sizes are full widths, so the faces towards the origin stand at 1.75, 3.75 and 5.75, and the
  // trigger's at 0.75. Layer C stays empty until a test moves a box onto it.
  void SetUp() override {
    a = Layer("A");
    b = Layer("B");
    c = Layer("C");
    near = Wall("Near", Vec3(2.f, 0.f, 0.f), Vec3(0.5f));
    middle = Wall("Middle", Vec3(4.f, 0.f, 0.f), Vec3(0.5f));
    far = Wall("Far", Vec3(6.f, 0.f, 0.f), Vec3(0.5f));
    trigger = Wall("Trigger", Vec3(1.f, 0.f, 0.f), Vec3(0.5f));
    trigger->GetComponent<Collider>()->SetTrigger(true);
    near->SetLayer(a);
    middle->SetLayer(b);
    far->SetLayer(a);
    trigger->SetLayer(a);
    world.Start();
  }
  // Names the first collider along +x from the origin, or "none". The returned text belongs to the
  // object that was hit, not to the local result, so it is valid only while that object lives and
  // keeps its name.
  const char* FirstHit(LayerMask mask, QueryTriggers triggers, float reach = 10.f) {
    const auto hit = physics->Raycast(Vec3(0.f), Vec3(1.f, 0.f, 0.f), reach, mask, triggers);
    return hit ? hit->gameObject->name.c_str() : "none";
  }
  int a = 0, b = 0, c = 0;
  GameObject *near = nullptr, *middle = nullptr, *far = nullptr, *trigger = nullptr;
};

TEST_F(RowOfBoxes, RayReportsTheNearestColliderOfItsMask) {
  struct Case {
    LayerMask mask;
    QueryTriggers triggers;
    float reach;
    const char* expected;
  };
  // The layer numbers are handed out in SetUp, so the masks and the table built from them have to
  // be made inside the test.
  const LayerMask A = Layers::Bit(a), B = Layers::Bit(b), C = Layers::Bit(c);
  const Case cases[] = {
      {A, QueryTriggers::Ignore, 10.f, "Near"},     {B, QueryTriggers::Ignore, 10.f, "Middle"},
      {C, QueryTriggers::Ignore, 10.f, "none"},     {A | B, QueryTriggers::Ignore, 10.f, "Near"},
      {kAllLayers, QueryTriggers::Ignore, 10.f, "Near"},
      {A, QueryTriggers::Collide, 10.f, "Trigger"},  // rays see triggers when asked to
      {B, QueryTriggers::Ignore, 3.7f, "none"},       // the middle box's face is at 3.75
      {B, QueryTriggers::Ignore, 3.8f, "Middle"},     {0u, QueryTriggers::Collide, 10.f, "none"},
  };
  for (const Case& k : cases) EXPECT_STREQ(FirstHit(k.mask, k.triggers, k.reach), k.expected) << k.mask;

  // The direction has length 2. The distance must still come out in world units, 4 - 0.25 = 3.75;
  // measured in lengths of the given direction it would be 1.875.
  const auto hit = physics->Raycast(Vec3(0.f), Vec3(2.f, 0.f, 0.f), 10.f, Layers::Bit(b));  // unnormalised
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 3.75f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 3.75f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.f, 1e-3f);
  EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(RowOfBoxes, RaycastAllListsEveryColliderNearestFirst) {
  const auto hits = physics->RaycastAll(Vec3(0.f), Vec3(1.f, 0.f, 0.f), 10.f, kAllLayers, QueryTriggers::Collide);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].gameObject, trigger);
  EXPECT_EQ(hits[1].gameObject, near);
  EXPECT_EQ(hits[2].gameObject, middle);
  EXPECT_EQ(hits[3].gameObject, far);
  EXPECT_NEAR(hits[3].distance, 5.75f, 1e-3f);
  // Three hits on layer A are Trigger, Near and Far, so with the last argument left out this query
  // includes triggers.
  EXPECT_EQ(physics->RaycastAll(Vec3(0.f), Vec3(1.f, 0.f, 0.f), 10.f, Layers::Bit(a)).size(), 3u);
}

TEST_F(RowOfBoxes, ChangingALayerChangesWhatQueriesSeeAtOnce) {
  const LayerMask A = Layers::Bit(a), C = Layers::Bit(c);
  ASSERT_STREQ(FirstHit(C, QueryTriggers::Ignore), "none");
  near->SetLayer(c);  // no step in between
  EXPECT_STREQ(FirstHit(C, QueryTriggers::Ignore), "Near");
  // With Near gone from layer A, the ray passes through it to the next box on that layer.
  EXPECT_STREQ(FirstHit(A, QueryTriggers::Ignore), "Far");
  // The sphere covers x from 1.7 to 2.3. It reaches neither the trigger, which ends at 1.25, nor
  // the middle box, so Near is the only collider that can be counted.
  EXPECT_EQ(physics->OverlapSphere(Vec3(2.f, 0.f, 0.f), 0.3f, C).size(), 1u);
  EXPECT_TRUE(physics->OverlapSphere(Vec3(2.f, 0.f, 0.f), 0.3f, A).empty());
  near->SetLayer(a);
  EXPECT_STREQ(FirstHit(C, QueryTriggers::Ignore), "none");
  EXPECT_EQ(physics->OverlapSphere(Vec3(2.f, 0.f, 0.f), 0.3f, A).size(), 1u);
}

// No step or sync follows any of these changes. Switching the collider off and deactivating its
// whole object must each take it out of queries before the next line runs.
TEST_F(RowOfBoxes, DisabledCollidersAreOutOfTheWorldAtOnce) {
  near->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_STREQ(FirstHit(Layers::Bit(a), QueryTriggers::Ignore), "Far");
  near->GetComponent<Collider>()->SetEnabled(true);
  EXPECT_STREQ(FirstHit(Layers::Bit(a), QueryTriggers::Ignore), "Near");
  near->SetActive(false);
  EXPECT_STREQ(FirstHit(Layers::Bit(a), QueryTriggers::Ignore), "Far");
}

TEST_F(RowOfBoxes, StaticColliderMovedByHandIsFoundWhereItIsNow) {
  middle->transform.localPosition = Vec3(4.f, 5.f, 0.f);
  // Brings the hand-written pose into physics without running a step, so the queries below can see
  // it in the same frame.
  physics->SyncTransforms();
  EXPECT_STREQ(FirstHit(Layers::Bit(b), QueryTriggers::Ignore), "none");
  const auto hit = physics->Raycast(Vec3(0.f, 5.f, 0.f), Vec3(1.f, 0.f, 0.f), 10.f, Layers::Bit(b));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, middle);
  // Without an explicit sync, the next frame sees the move.
  middle->transform.localPosition = Vec3(4.f, 0.f, 0.f);
  Frames(1);
  EXPECT_STREQ(FirstHit(Layers::Bit(b), QueryTriggers::Ignore), "Middle");
}

// A static box two levels down a hierarchy is found where it is after any way of moving it: its
// own pose, an ancestor's pose, rotation or scale, or a new parent; and where it was while nothing
// moved.
TEST(QueryHierarchy, ColliderDeepInAHierarchyIsFoundWhereItIsAfterAnyMove) {
  // Each case changes one thing in a small tree: root at (3, 0, 0), mid at its origin, and leaf,
  // which carries the box, at (1, 0, 0) within mid. The box therefore starts at (4, 0, 0). The
  // fourth object, at (0, 0, 5), stands apart and serves as the new parent.
  struct Case {
    const char* what;
    std::function<void(GameObject& root, GameObject& mid, GameObject& leaf, GameObject& other)> move;
    Vec3 expected;  // the box's centre afterwards
  };
  // The expected centres follow from the tree. A yaw of 90° turns the leaf's offset (1, 0, 0) into
  // (0, 0, -1), giving (3, 0, -1). A scale of 2 stretches the offset to 2, giving x = 5. Under the
  // new parent the kept offset is added to (0, 0, 5).
  const Case cases[] = {
      {"nothing moved", [](GameObject&, GameObject&, GameObject&, GameObject&) {}, Vec3(4.f, 0.f, 0.f)},
      {"own position", [](GameObject&, GameObject&, GameObject& l, GameObject&) { l.transform.localPosition = Vec3(0.f, 0.f, 2.f); },
       Vec3(3.f, 0.f, 2.f)},
      {"grandparent's position", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform.localPosition = Vec3(0.f, 0.f, -3.f); },
       Vec3(1.f, 0.f, -3.f)},
      {"parent's rotation", [](GameObject&, GameObject& m, GameObject&, GameObject&) { m.transform.localRotation = QuatFromYaw(90.f); },
       Vec3(3.f, 0.f, -1.f)},
      {"parent's scale", [](GameObject&, GameObject& m, GameObject&, GameObject&) { m.transform.localScale = Vec3(2.f); },
       Vec3(5.f, 0.f, 0.f)},
      {"a new parent, keeping the local pose", [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.transform.SetParent(&o.transform, false); },
       Vec3(1.f, 0.f, 5.f)},
  };
  for (const Case& c : cases) {
    // A new world for each case, because the moves change the tree and would otherwise add up.
    World w{3};
    PhysicsSystem* p = w.AddSystem<PhysicsSystem>(w);
    GameObject* root = w.CreateObject("root");
    GameObject* mid = w.CreateObject("mid", &root->transform);
    GameObject* leaf = w.CreateObject("leaf", &mid->transform);
    GameObject* other = w.CreateObject("other");
    root->transform.localPosition = Vec3(3.f, 0.f, 0.f);
    leaf->transform.localPosition = Vec3(1.f, 0.f, 0.f);
    other->transform.localPosition = Vec3(0.f, 0.f, 5.f);
    leaf->AddComponent<BoxCollider>(Vec3(0.5f));
    w.Start();
    // Steps once before the move, so that physics has already placed the box at its old pose.
    // Without this, the test would only show that a first placement is right, not that a later
    // move is noticed.
    w.Step(kFrame);
    ASSERT_TRUE(p->Raycast(Vec3(4.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), 10.f)) << c.what << ": found where it starts";
    c.move(*root, *mid, *leaf, *other);
    w.Step(kFrame);
    // Looks straight down from 5 above the expected centre. The boxes stay at height 0 in all
    // cases, so x and z alone decide whether the ray hits.
    const auto hit = p->Raycast(c.expected + Vec3(0.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), 10.f);
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->gameObject, leaf) << c.what;
    // The old place is checked only when the box has clearly left it. Nothing moved in the first
    // case, and the scaled box shifts by exactly 1, so both skip this; the nearest of the others,
    // the rotation, shifts by about 1.41.
    if (glm::distance(c.expected, Vec3(4.f, 0.f, 0.f)) > 1.f) {
      EXPECT_FALSE(p->Raycast(Vec3(4.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), 10.f)) << c.what << ": gone from where it was";
    }
  }
}

TEST_F(QueryTest, RaysThatCannotHitAnythingFindNothing) {
  // The block's front face is 1.5 ahead of the origin, well within a reach of 10. The rays aimed
  // at it below therefore come back empty because of a bad argument: a zero or tiny direction, or
  // a reach that is zero, negative or not a number.
  Wall("Block", Vec3(0.f, 0.f, -2.f), Vec3(1.f));
  world.Start();
  const Vec3 ahead(0.f, 0.f, -1.f);
  EXPECT_FALSE(physics->Raycast(Vec3(0.f), Vec3(0.f), 10.f));
  EXPECT_FALSE(physics->Raycast(Vec3(0.f), Vec3(0.f, 0.f, -1e-6f), 10.f));
  EXPECT_FALSE(physics->Raycast(Vec3(0.f), ahead, 0.f));
  EXPECT_FALSE(physics->Raycast(Vec3(0.f), ahead, -5.f));
  EXPECT_FALSE(physics->Raycast(Vec3(0.f), ahead, NAN));
  EXPECT_FALSE(physics->Raycast(Vec3(NAN), ahead, 10.f));
  EXPECT_FALSE(physics->Raycast(Vec3(0.f), Vec3(0.f, INFINITY, 0.f), 10.f));
  EXPECT_TRUE(physics->Raycast(Vec3(0.f), ahead, INFINITY));  // an endless reach is cut, not broken
  EXPECT_TRUE(physics->OverlapSphere(Vec3(0.f), -1.f).empty());
  EXPECT_TRUE(physics->OverlapSphere(Vec3(NAN), 1.f).empty());
  // Centred in the block, yet flat along x: a box with a zero half extent must find nothing.
  EXPECT_TRUE(physics->OverlapBox(Vec3(0.f, 0.f, -2.f), Vec3(0.f, 1.f, 1.f), Quat(1.f, 0.f, 0.f, 0.f)).empty());
  // A sphere of radius 0 does not fall back to a plain ray, which would hit the block here.
  EXPECT_FALSE(physics->SphereCast(Vec3(0.f), 0.f, ahead, 10.f));
  // The helpers on the current world answer the same.
  EXPECT_TRUE(Physics::Raycast(Vec3(0.f), ahead, 10.f));
  // The opposite direction leads away from the block, so an empty answer here is a true miss.
  EXPECT_FALSE(Physics::Raycast(Vec3(0.f), -ahead, 10.f));
}

TEST_F(QueryTest, SphereCastFindsWhatAThinRayMisses) {
  // The pole covers x from 0.25 to 0.35, so the ray along x = 0 and the 0.1 sphere pass beside it,
  // while the 0.4 sphere catches its edge.
  GameObject* pole = Wall("Pole", Vec3(0.3f, 0.f, -3.f), Vec3(0.1f, 2.f, 0.1f));
  world.Start();
  EXPECT_FALSE(physics->Raycast(Vec3(0.f), Vec3(0.f, 0.f, -1.f), 10.f));
  const auto hit = physics->SphereCast(Vec3(0.f), 0.4f, Vec3(0.f, 0.f, -1.f), 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, pole);
  // The sphere's centre is 0.25 to the side of the pole's edge, so they touch when it is sqrt(0.4²
  // - 0.25²) = 0.31 short of the face at 2.95. That is a travel of about 2.64, less than the
  // distance to the pole.
  EXPECT_GT(hit->distance, 2.4f);
  EXPECT_LT(hit->distance, 3.f);
  EXPECT_FALSE(physics->SphereCast(Vec3(0.f), 0.1f, Vec3(0.f, 0.f, -1.f), 10.f));
}

TEST_F(QueryTest, OverlapsListEachColliderOnceAndHonourTheBoxRotation) {
  const int furniture = Layer("Furniture");
  // A shelf: one body with two side panels on child objects, both inside the query.
  GameObject* shelf = world.CreateObject("Shelf");
  shelf->AddComponent<Rigidbody>(10.f, true);
  for (float x : {-0.5f, 0.5f}) {
    GameObject* side = world.CreateObject("Side", &shelf->transform);
    side->transform.localPosition = Vec3(x, 1.f, 0.f);
    side->AddComponent<BoxCollider>(Vec3(0.05f, 2.f, 0.5f));
    side->SetLayer(furniture);
  }
  GameObject* slot = world.CreateObject("Slot", &shelf->transform);
  slot->transform.localPosition = Vec3(0.f, 1.f, 0.f);
  slot->AddComponent<BoxCollider>(Vec3(0.9f, 0.3f, 0.4f))->SetTrigger(true);
  slot->SetLayer(furniture);
  Wall("Crate", Vec3(3.f, 0.5f, 0.f), Vec3(1.f))->SetLayer(furniture);
  world.Start();

  const LayerMask mask = Layers::Bit(furniture);
  // Both panels belong to one body and must still count as two, since overlaps list colliders, not
  // bodies. The slot between them is a trigger and raises the count to 3 only when triggers are
  // asked for.
  EXPECT_EQ(physics->OverlapSphere(Vec3(0.f, 1.f, 0.f), 1.f, mask, QueryTriggers::Ignore).size(), 2u);
  EXPECT_EQ(physics->OverlapSphere(Vec3(0.f, 1.f, 0.f), 1.f, mask, QueryTriggers::Collide).size(), 3u);
  EXPECT_TRUE(physics->OverlapSphere(Vec3(0.f, 1.f, 0.f), 1.f, Mask("Other")).empty());
  // A thin bar from the shelf towards the crate: along x it reaches the crate, turned 90° it does not.
  const Vec3 centre(1.5f, 0.5f, 0.f), half(1.7f, 0.05f, 0.05f);
  const auto along = physics->OverlapBox(centre, half, Quat(1.f, 0.f, 0.f, 0.f), mask, QueryTriggers::Ignore);
  const auto turned = physics->OverlapBox(centre, half, QuatFromYaw(90.f), mask, QueryTriggers::Ignore);
  EXPECT_EQ(along.size(), 2u);  // the right side panel and the crate
  EXPECT_TRUE(turned.empty());
}

TEST_F(QueryTest, IsTouchingReportsContactsButNotTheBodysOwnColliders) {
  Floor();
  Wall("Wall", Vec3(0.f, 1.f, -1.f), Vec3(4.f, 2.f, 0.2f));
  // A carried box: kinematic, its solid collider plus a trigger child of the same body.
  GameObject* held = Box("Held", Vec3(0.f, 1.f, 0.f), 0.4f, true);
  GameObject* handle = world.CreateObject("Handle", &held->transform);
  // The handle is larger than the held box and encloses it, so the two overlap in every pose; any
  // answer that counted the body's own colliders would be wrong throughout the test.
  handle->AddComponent<BoxCollider>(Vec3(0.5f))->SetTrigger(true);
  world.Start();
  Frames(2);
  auto* collider = held->GetComponent<BoxCollider>();
  EXPECT_FALSE(physics->IsTouching(*collider));
  EXPECT_FALSE(physics->IsTouching(*collider, kAllLayers, QueryTriggers::Collide));  // its own trigger

  // The box's back face lands at -0.95, which is 0.05 inside the wall. Its underside is at 0.8,
  // clear of the floor, so the wall is the only collider to list.
  held->transform.localPosition = Vec3(0.f, 1.f, -0.75f);  // against the wall's face at -0.9
  physics->SyncTransforms();
  EXPECT_TRUE(physics->IsTouching(*collider));
  const auto touching = physics->TouchingColliders(*collider);
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_EQ(touching[0]->gameObject().name, "Wall");
  EXPECT_FALSE(physics->IsTouching(*collider, Mask("Unused")));

  // The underside is at 0.19 - 0.2 = -0.01, a centimetre into the floor, and z = 0.5 keeps the box
  // away from the wall.
  held->transform.localPosition = Vec3(0.f, 0.19f, 0.5f);  // resting on the floor
  physics->SyncTransforms();
  EXPECT_TRUE(physics->IsTouching(*collider));
  collider->SetEnabled(false);
  // The pose has not changed since the contact above; a collider that is switched off touches
  // nothing.
  EXPECT_FALSE(physics->IsTouching(*collider));
}

}  // namespace
}  // namespace tb::test
