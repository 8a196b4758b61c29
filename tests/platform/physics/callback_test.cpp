// Contact and trigger callbacks: when they come, whom they name, and what a callback may do.
#include "PhysicsFixture.h"

namespace tb::test {
namespace {

using CallbackTest = PhysicsTest;

// The box is 0.4 wide, so its lower face starts 1 m above the floor's top at y = 0, and that drop
// gives the impact speed checked below. Both logs must equal a single entry after three seconds,
// so the small bounces may not report another hit.
TEST_F(CallbackTest, CollisionEnterNamesTheOtherObjectOnBothSidesOnce) {
  GameObject* floor = Floor();
  GameObject* box = Box("Box", Vec3(0.f, 1.2f, 0.f));
  auto* onFloor = floor->AddComponent<Recorder>();
  auto* onBox = box->AddComponent<Recorder>();
  world.Start();
  Seconds(3.f);  // falls, bounces a little, rests
  EXPECT_EQ(onBox->log, std::vector<std::string>{"hit:Floor"});
  EXPECT_EQ(onFloor->log, std::vector<std::string>{"hit:Box"});
  ASSERT_EQ(onBox->collisions.size(), 1u);
  const Collision& c = onBox->collisions[0];
  EXPECT_EQ(c.rigidbody, nullptr);  // the floor is static
  EXPECT_EQ(c.thisCollider, box->GetComponent<Collider>());
  EXPECT_NEAR(c.normal.y, 1.f, 1e-3f);  // from the floor towards the box
  EXPECT_NEAR(c.point.y, 0.f, 0.1f);  // at the floor, give or take the first step's overlap
  // Positive although the box moves down: on the box's side the relative velocity is the floor's
  // minus its own, 0 - (-4.43). The tolerance covers the fixed step, which rarely ends just at the
  // moment of contact.
  EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2.f * 9.81f * 1.f), 0.3f);  // it met the floor at about 4.4 m/s
  ASSERT_EQ(onFloor->collisions.size(), 1u);
  // The floor's record mirrors the box's: here the other side does have a body, and the normal is
  // flipped because it points towards the receiver.
  EXPECT_EQ(onFloor->collisions[0].rigidbody, &Body(box));
  EXPECT_NEAR(onFloor->collisions[0].normal.y, -1.f, 1e-3f);
}

TEST_F(CallbackTest, CollidersOnLayersThatDoNotCollidePassThroughEachOther) {
  const int ghostLayer = Layer("Ghost");
  GameObject* floor = Floor();
  floor->SetLayer(Layer("Floor"));
  GameObject* ghost = Box("Ghost", Vec3(0.f, 1.f, 0.f));
  ghost->SetLayer(ghostLayer);
  // The control: it stays off the ghost's layer and must land, which proves that the floor is
  // there and that only the ghost's pair of layers was switched off. It stands 2 m aside so that
  // the two boxes cannot meet.
  GameObject* solid = Box("Solid", Vec3(2.f, 1.f, 0.f));
  world.layers().SetCollides(ghostLayer, Layer("Floor"), false);
  auto* rec = ghost->AddComponent<Recorder>();
  world.Start();
  Seconds(1.f);
  // One second of free fall is about 4.9 m, so from y = 1 the ghost ends near -3.9, well past this
  // bound.
  EXPECT_LT(ghost->transform.Position().y, -1.f);
  EXPECT_NEAR(solid->transform.Position().y, 0.2f, 0.01f);
  EXPECT_TRUE(rec->log.empty());
}

// A kinematic probe that moves along x through a static trigger volume at x = 0.
class TriggerTest : public PhysicsTest {
 protected:
  // The volume covers x from -0.5 to 0.5 and the probe's leading face starts at -2.8, so the two
  // frames after Start pass without contact and both logs are still empty when a test begins.
  // Whatever a test creates itself joins a world that is already running.
  void SetUp() override {
    volume = Wall("Volume", Vec3(0.f, 1.f, 0.f), Vec3(1.f));
    volume->GetComponent<Collider>()->SetTrigger(true);
    onVolume = volume->AddComponent<Recorder>();
    probe = Box("Probe", Vec3(-3.f, 1.f, 0.f), 0.4f, true);
    onProbe = probe->AddComponent<Recorder>();
    world.Start();
    Frames(2);
  }
  // Slides the probe in a straight line, one physics step per frame, so that it passes through the
  // places in between instead of jumping. From -3 to 0 in one second it moves 0.05 per frame. The
  // start is read once, because the loop overwrites the position; a duration under one frame gives
  // no frames and no move.
  void MoveProbeTo(float x, float seconds = 1.f) {
    const int frames = int(seconds * 60.f);
    const float start = probe->transform.localPosition.x;
    for (int i = 1; i <= frames; ++i) {
      probe->transform.localPosition = Vec3(start + (x - start) * float(i) / float(frames), probe->transform.localPosition.y, probe->transform.localPosition.z);
      world.Step(kFrame);
    }
  }
  GameObject *volume = nullptr, *probe = nullptr;
  Recorder *onVolume = nullptr, *onProbe = nullptr;
};

TEST_F(TriggerTest, EnterAndExitFireOnceEachOnBothSides) {
  MoveProbeTo(0.f);
  EXPECT_EQ(onVolume->log, std::vector<std::string>{"enter:Probe"});
  EXPECT_EQ(onProbe->log, std::vector<std::string>{"enter:Volume"});
  Seconds(1.f);  // staying inside reports nothing more
  // At x = 0.3 the probe covers 0.1 to 0.5, still within the volume, so moving inside it must not
  // add an entry.
  MoveProbeTo(0.3f);
  EXPECT_EQ(onVolume->log.size(), 1u);
  MoveProbeTo(3.f);
  EXPECT_EQ(onVolume->log, (std::vector<std::string>{"enter:Probe", "exit:Probe"}));
  EXPECT_EQ(onProbe->log, (std::vector<std::string>{"enter:Volume", "exit:Volume"}));
}

// Nothing lies below the volume here. In 1.5 s the box falls about 11 m, from y = 3 to about -8,
// while a volume that pushed back would have held it near its top at 1.5.
TEST_F(TriggerTest, TriggersNeverPush) {
  GameObject* box = Box("Falling", Vec3(0.f, 3.f, 0.f));
  Seconds(1.5f);
  EXPECT_LT(box->transform.Position().y, -2.f);  // fell straight through the volume
  EXPECT_EQ(onVolume->Count("enter:Falling"), 1);
  EXPECT_EQ(onVolume->Count("exit:Falling"), 1);
}

// Each case takes an overlapping object out of physics in another way, without moving it out of
// the volume, and the volume must still hear one exit. The body is kinematic so that gravity
// cannot end the overlap first.
TEST_F(TriggerTest, ExitFiresWhenTheOverlappingColliderGoesAway) {
  struct Case {
    const char* name;
    std::function<void(World&, GameObject*)> leave;
  };
  Prefab probePrefab{"PooledProbe", [](GameObject& go) {
                       go.AddComponent<Rigidbody>(1.f, true);
                       go.AddComponent<BoxCollider>(Vec3(0.4f));
                     }};
  const Case cases[] = {
      {"collider disabled", [](World&, GameObject* p) { p->GetComponent<Collider>()->SetEnabled(false); }},
      {"object deactivated", [](World&, GameObject* p) { p->SetActive(false); }},
      {"returned to the pool", [](World& w, GameObject* p) { w.pool().Return(p); }},
      {"destroyed", [](World& w, GameObject* p) { w.Destroy(p); }},
      {"destroyed at once", [](World& w, GameObject* p) { w.DestroyImmediate(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* p = world.pool().Spawn(probePrefab, Vec3(0.f, 1.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
    // Drops the entries of the case before, so the comparisons below see this object alone. It has
    // to come before the frames that deliver the new enter.
    onVolume->log.clear();
    Frames(3);
    ASSERT_EQ(onVolume->log, std::vector<std::string>{"enter:PooledProbe"});
    c.leave(world, p);
    // The exit may come during the call above or in one of these frames; the comparison accepts
    // either, but not a missing or a doubled one.
    Frames(3);
    EXPECT_EQ(onVolume->log, (std::vector<std::string>{"enter:PooledProbe", "exit:PooledProbe"}));
  }
  // The volume itself going away ends the probe's overlap too.
  MoveProbeTo(0.f);
  ASSERT_EQ(onProbe->Count("enter:Volume"), 1);
  volume->SetActive(false);
  // No frame runs in between, so the exit has to be delivered inside SetActive itself.
  EXPECT_EQ(onProbe->Count("exit:Volume"), 1);
}

TEST_F(TriggerTest, TriggerOnAStaticVolumeSeesStaticColliders) {
  // A placement ghost moved by hand (no body) over a static wall turns "occupied".
  Wall("Wall", Vec3(0.f, 1.f, 5.f), Vec3(1.f));
  // The wall covers z from 4.5 to 5.5 and the volume now covers 4 to 5, so they share half a
  // metre. Moved back to z = 0, the volume ends 4 m short of the wall.
  volume->transform.localPosition = Vec3(0.f, 1.f, 4.5f);
  Frames(2);
  EXPECT_EQ(onVolume->Count("enter:Wall"), 1);
  volume->transform.localPosition = Vec3(0.f, 1.f, 0.f);
  Frames(2);
  EXPECT_EQ(onVolume->Count("exit:Wall"), 1);
}

TEST_F(TriggerTest, AnObjectMayDisablePoolOrDestroyItselfOrChangeLayerInItsOwnCallback) {
  struct Case {
    const char* name;
    std::function<void(World&, Recorder&)> act;
    // True where the actor keeps its collider in the world and still overlaps the volume after
    // acting, so that no exit may follow.
    bool staysInPhysics;
  };
  const Case cases[] = {
      {"deactivate", [](World&, Recorder& r) { r.gameObject().SetActive(false); }, false},
      {"disable collider", [](World&, Recorder& r) { r.gameObject().GetComponent<Collider>()->SetEnabled(false); },
       false},
      {"return to pool", [](World& w, Recorder& r) { w.pool().Return(&r.gameObject()); }, false},
      {"destroy", [](World& w, Recorder& r) { w.Destroy(&r.gameObject()); }, false},
      {"destroy at once", [](World& w, Recorder& r) { w.DestroyImmediate(&r.gameObject()); }, false},
      {"change layer", [](World& w, Recorder& r) { r.gameObject().SetLayer(w.layers().Define("Elsewhere")); }, true},
  };
  Prefab prefab{"Actor", [](GameObject& go) {
                  go.AddComponent<Rigidbody>(1.f, true);
                  go.AddComponent<BoxCollider>(Vec3(0.4f))->SetTrigger(true);
                  go.AddComponent<Recorder>();
                }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onVolume->log.clear();
    // Counted before the spawn and anew for each case, so the check below measures this actor's
    // collider alone.
    const int before = physics->ColliderCount();
    GameObject* actor = world.pool().Spawn(prefab, Vec3(0.f, 1.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
    Recorder* rec = actor->GetComponent<Recorder>();
    rec->log.clear();
    rec->action = [&](Recorder& r) {
      r.action = nullptr;
      c.act(world, r);
    };
    Frames(6);
    EXPECT_EQ(onVolume->Count("enter:Actor"), 1);
    // A change of layer must not look like leaving and coming back: the enter count stays at 1 and
    // no exit is logged. The other cases end the overlap and owe exactly one exit.
    EXPECT_EQ(onVolume->Count("exit:Actor"), c.staysInPhysics ? 0 : 1);
    EXPECT_EQ(physics->ColliderCount(), before + (c.staysInPhysics ? 1 : 0));
    if (c.staysInPhysics) world.Destroy(actor);
    Frames(1);
  }
}

// Destroys whatever leaves it from inside the exit callback: at once, or at the end of the frame.
struct Shredder : Component {
  bool immediate = true;
  int exits = 0;
  // Counts before it destroys, so a second exit set off by the destruction itself would show up as
  // one too many in the test. The other collider may be gone after the immediate branch and must
  // not be used there.
  void OnTriggerExit(Collider& other) override {
    ++exits;
    if (immediate)
      world().DestroyImmediate(&other.gameObject());
    else
      world().Destroy(&other.gameObject());
  }
};

TEST_F(TriggerTest, AnExitCallbackMayDestroyTheColliderThatIsLeaving) {
  auto* shredder = volume->AddComponent<Shredder>();
  // A covers z from 0.1 to 0.3 and B from -0.3 to -0.1: both are inside the volume but do not
  // touch, so each has its own overlap to end.
  GameObject* a = Box("A", Vec3(0.f, 1.f, 0.2f), 0.2f, true);
  GameObject* b = Box("B", Vec3(0.f, 1.f, -0.2f), 0.2f, true);
  Frames(3);
  ASSERT_EQ(onVolume->Count("enter:A"), 1);
  a->GetComponent<Collider>()->SetEnabled(false);  // its exit comes at once and destroys it
  EXPECT_EQ(shredder->exits, 1);
  EXPECT_EQ(world.Find("A"), nullptr);
  // Deactivating an object runs its exits inside SetActive: only a deferred destroy is safe
  // there, and it is deferred only inside a frame, as in the game.
  shredder->immediate = false;
  // The zero delay makes the call run within the next frame, which is what defers the destroy that
  // the exit callback asks for.
  world.tweens().DelayedCall(0.f, [b] { b->SetActive(false); });
  Frames(1);
  EXPECT_EQ(shredder->exits, 2);
  Frames(3);
  EXPECT_EQ(world.Find("B"), nullptr);
  EXPECT_EQ(onVolume->Count("exit:A"), 1);
  EXPECT_EQ(onVolume->Count("exit:B"), 1);
  EXPECT_EQ(physics->BodyCount(), 1);  // the probe
}

TEST_F(CallbackTest, ABoxMayPoolItselfInItsOwnCollisionCallback) {
  Floor();
  Prefab prefab{"Crate", [](GameObject& go) {
                  go.AddComponent<Rigidbody>();
                  go.AddComponent<BoxCollider>(Vec3(0.4f));
                  go.AddComponent<Recorder>();
                }};
  // Several crates land in the same step; each returns itself to the pool on impact.
  std::vector<GameObject*> crates;
  // The crates are 0.4 wide and 0.5 apart, so they fall side by side without touching, and their
  // equal height brings them down in the same step.
  for (int i = 0; i < 4; ++i) {
    GameObject* crate = world.pool().Spawn(prefab, Vec3(float(i) * 0.5f, 1.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
    // Set on the instance, not in the prefab. It is not set again for the second round, so the
    // crates must come back from the pool with their recorders as they were.
    crate->GetComponent<Recorder>()->action = [this](Recorder& r) { world.pool().Return(&r.gameObject()); };
    crates.push_back(crate);
  }
  world.Start();
  Seconds(1.f);
  for (GameObject* crate : crates) {
    EXPECT_FALSE(crate->activeInHierarchy());
    EXPECT_EQ(crate->GetComponent<Recorder>()->Count("hit:Floor"), 1);
  }
  EXPECT_EQ(physics->BodyCount(), 0);
  // Spawned again, they fall and land again.
  for (int i = 0; i < 4; ++i) world.pool().Spawn(prefab, Vec3(float(i) * 0.5f, 1.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
  Seconds(1.f);
  EXPECT_EQ(physics->BodyCount(), 0);
  // Reads the pointers from the first round: the count reaches 2 only if the pool hands out the
  // same four objects and their logs live on.
  for (GameObject* crate : crates) EXPECT_EQ(crate->GetComponent<Recorder>()->Count("hit:Floor"), 2);
}

// The collider sits on the child and the body on the parent. Each of the two objects must be told
// once: the child as owner of the collider, the parent as owner of the body.
TEST_F(CallbackTest, TheCallbackOfAChildColliderReachesTheBodysObjectToo) {
  Floor();
  GameObject* piece = world.CreateObject("Piece");
  piece->transform.localPosition = Vec3(0.f, 1.f, 0.f);
  piece->AddComponent<Rigidbody>();
  GameObject* leg = world.CreateObject("Leg", &piece->transform);
  leg->AddComponent<BoxCollider>(Vec3(0.5f));
  auto* onPiece = piece->AddComponent<Recorder>();
  auto* onLeg = leg->AddComponent<Recorder>();
  world.Start();
  Seconds(2.f);
  EXPECT_EQ(onPiece->log, std::vector<std::string>{"hit:Floor"});
  EXPECT_EQ(onLeg->log, std::vector<std::string>{"hit:Floor"});
}

}  // namespace
}  // namespace tb::test
