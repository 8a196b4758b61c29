/*
 * Drives the engine core from outside: tests build a World, hang small probe components on its
 * objects, run Start and Step by hand and compare what the probes saw with the expected order,
 * counts or poses. Probes report through a shared log of "name.Callback" strings, through
 * counters, or through pointers handed to them at creation. The usual path is CreateObject,
 * AddComponent, world.Start, then one Step per simulated frame, with the frame's seconds as its
 * argument. Singleton tests also depend on a static Instance, which outlives a single World, so
 * they check that it is null again at the end. Events, Euler angles, random numbers and layers are
 * tested without a World.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace tb;

namespace {

// Records every lifecycle call into a shared log, tagged with its name.
struct Recorder : Component {
  // Borrowed, not owned. OnDisable and OnDestroy write through it too, so the vector has to live
  // longer than the last callback.
  std::vector<std::string>* log;
  std::string id;
  Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
  void Awake() override { log->push_back(id + ".Awake"); }
  void OnEnable() override { log->push_back(id + ".OnEnable"); }
  void Start() override { log->push_back(id + ".Start"); }
  void Update() override { log->push_back(id + ".Update"); }
  void LateUpdate() override { log->push_back(id + ".LateUpdate"); }
  void FixedUpdate() override { log->push_back(id + ".FixedUpdate"); }
  void OnDisable() override { log->push_back(id + ".OnDisable"); }
  void OnDestroy() override { log->push_back(id + ".OnDestroy"); }
};

// Passing itself as the template argument gives Manager an Instance of its own, apart from that of
// SecondBaseManager below.
struct Manager : SingletonComponent<Manager> {};

// Compares whole entries, so "v.Update" does not also count "v.LateUpdate" or "v.FixedUpdate".
int Count(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

}  // namespace

TEST(WorldLifecycle, CreationThenStartStepThenFramesInOrder) {
  std::vector<std::string> log;
  World world;
  world.CreateObject("a")->AddComponent<Recorder>(&log, "a");
  world.CreateObject("b")->AddComponent<Recorder>(&log, "b");
  // Awake and OnEnable run inside AddComponent, before world.Start, which is why a has finished
  // both before b begins.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  log.clear();
  world.Start();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start"}));
  log.clear();
  world.Step(0.02f);
  // A frame runs phase by phase across the objects, not object by object: both Updates come before
  // the first LateUpdate. The 0.02 s frame is exactly one fixed step long, and that step comes
  // last.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.FixedUpdate",
                                           "b.FixedUpdate"}));
}

// Adding a component to an inactive object must not call it at all, so neither Start nor a full
// Step may leave anything in the log until the object is switched on.
TEST(WorldLifecycle, InactiveObjectDefersAwakeUntilActivated) {
  std::vector<std::string> log;
  World world;
  GameObject* go = world.CreateObject("x");
  go->SetActive(false);
  go->AddComponent<Recorder>(&log, "x");
  world.Start();
  world.Step(0.02f);
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  world.Step(0.02f);
  EXPECT_EQ(log.front(), "x.Awake");
  // The start step comes before the updates within a Step, so one Step after activation is enough
  // for both Start and the first Update.
  EXPECT_EQ(Count(log, "x.Start"), 1);
  EXPECT_EQ(Count(log, "x.Update"), 1);
}

// A component whose object is switched on and off again before the start step is not started then;
// it starts, once, in the step after its object is active again, and never twice.
TEST(WorldLifecycle, ComponentStartsOnlyOnceItsObjectIsActiveAtTheStartStep) {
  std::vector<std::string> log;
  World world;
  GameObject* x = world.CreateObject("x");
  x->SetActive(false);
  x->AddComponent<Recorder>(&log, "x");
  // Switches its target on and off within a single Update, after that frame's start step has
  // passed. The target therefore wakes up, but is inactive again when the next start step looks at
  // it.
  struct Flicker : Component {
    GameObject* target = nullptr;
    // Limits the flicker to the first Update; otherwise it would switch x off again in the later
    // steps, where the test needs x to stay active.
    bool armed = true;
    void Update() override {
      if (!armed) return;
      armed = false;
      target->SetActive(true);
      target->SetActive(false);
    }
  };
  world.CreateObject("flicker")->AddComponent<Flicker>()->target = x;
  world.Start();
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_EQ(Count(log, "x.Awake"), 1);
  EXPECT_EQ(Count(log, "x.Start"), 0) << "it was never active at a start step";
  log.clear();
  x->SetActive(true);
  world.Step(0.02f);
  // Asserted rather than expected because the next lines index the log and would read past its end
  // if it were shorter.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "x.OnEnable");
  EXPECT_EQ(log[1], "x.Start");
  x->SetActive(false);
  x->SetActive(true);
  world.Step(0.02f);
  // Another round of disabling and enabling does not bring Start back. The two Updates are one
  // from each Step since the log was cleared.
  EXPECT_EQ(Count(log, "x.Start"), 1);
  EXPECT_EQ(Count(log, "x.Update"), 2);
}

TEST(WorldLifecycle, ParentDeactivationDisablesChildrenAndReactivationEnables) {
  std::vector<std::string> log;
  World world;
  GameObject* parent = world.CreateObject("p");
  GameObject* child = world.CreateObject("c", &parent->transform);
  child->AddComponent<Recorder>(&log, "c");
  world.Start();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag stays true while its parent is off. That flag is what lets the parent's
  // reactivation bring the child back without touching it.
  EXPECT_TRUE(child->activeSelf());
  world.Step(0.02f);
  EXPECT_EQ(Count(log, "c.Update"), 0);
  parent->SetActive(true);
  world.Step(0.02f);
  EXPECT_EQ(Count(log, "c.OnDisable"), 1);
  // The first OnEnable came from AddComponent, the second from the parent's return. Only the
  // second of the two Steps found the child active, hence a single Update.
  EXPECT_EQ(Count(log, "c.OnEnable"), 2);
  EXPECT_EQ(Count(log, "c.Update"), 1);
}

TEST(WorldLifecycle, DestroyDuringFrameIsDeferredToItsEnd) {
  std::vector<std::string> log;
  World world;
  GameObject* victim = world.CreateObject("victim");
  victim->AddComponent<Recorder>(&log, "v");
  // Queues its target for destruction from inside Update. The victim was created first, so it has
  // already had its Update this frame and still has its LateUpdate to come.
  struct Killer : Component {
    GameObject* target;
    explicit Killer(GameObject* t) : target(t) {}
    void Update() override {
      if (target) world().Destroy(target);
      target = nullptr;  // gone after this frame: never touched again
    }
  };
  world.CreateObject("killer")->AddComponent<Killer>(victim);
  world.Start();
  world.Step(0.02f);
  // Still updated in the frame it was destroyed in, then gone.
  EXPECT_EQ(Count(log, "v.LateUpdate"), 1);
  EXPECT_EQ(Count(log, "v.OnDestroy"), 1);
  EXPECT_EQ(world.Find("victim"), nullptr);
  world.Step(0.02f);
  // Still the one Update from the first frame: the second Step no longer reaches the component.
  EXPECT_EQ(Count(log, "v.Update"), 1);
}

TEST(WorldLifecycle, AnObjectDestroyedByAnEarlierStartOfTheSameStepIsNeverStarted) {
  std::vector<std::string> log;
  World world;
  struct Killer : Component {
    GameObject* target = nullptr;
    // Runs while the victim's Start is still waiting in the same batch, so the batch must notice
    // that an entry has died before reaching it.
    void Start() override { world().DestroyImmediate(target); }
  };
  auto* killer = world.CreateObject("killer")->AddComponent<Killer>();  // first in the start batch
  GameObject* victim = world.CreateObject("victim");
  victim->AddComponent<Recorder>(&log, "v");
  // Set afterwards because the victim has to be created after the killer; the other way round, its
  // Start would run before the killer's.
  killer->target = victim;
  world.Start();
  EXPECT_EQ(Count(log, "v.Start"), 0);
  // OnDestroy is owed to a component that was awake, even if it was never started.
  EXPECT_EQ(Count(log, "v.OnDestroy"), 1);
  world.Step(0.02f);
  EXPECT_EQ(Count(log, "v.Update"), 0);
}

// SetActive(false) on the parent walks down to the children and raises OnDisable in each. Freeing
// a child or taking it out of the parent's list during that walk would pull the list from under
// the loop, so even DestroyImmediate has to hold back until the walk is over.
TEST(WorldLifecycle, DestroyingAnObjectFromItsOwnDisableWaitsForTheActivationToFinish) {
  World world;
  struct SelfDestruct : Component {
    void OnDisable() override { world().DestroyImmediate(&gameObject()); }
  };
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", &parent->transform);
  child->AddComponent<SelfDestruct>();
  world.CreateObject("sibling", &parent->transform)->AddComponent<SelfDestruct>();
  world.Start();
  parent->SetActive(false);  // both children destroy themselves from inside the cascade
  // The wait lasts only until SetActive returns: both are gone before any Step has run.
  EXPECT_EQ(world.Find("child"), nullptr);
  EXPECT_EQ(world.Find("sibling"), nullptr);
  EXPECT_EQ(parent->transform.ChildCount(), 0u);
  // A last frame, to show that no list still holds a pointer to the destroyed children.
  world.Step(0.02f);
}

// Destroying leaves gaps in the world's lists that are closed later; whatever order objects go in
// (at once between frames, past the point where the gaps are closed, queued in a frame, queued
// then destroyed at once, children before parents, some never started) every survivor keeps
// being found, started once and updated once a frame, and nothing destroyed is called again.
TEST(WorldLifecycle, ManyObjectsDestroyedInEveryOrderLeaveTheRestIntact) {
  struct Counter : Component {
    int starts = 0, updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
  };
  World world;
  GameObject* root = world.CreateObject("root");
  std::vector<GameObject*> objects;
  for (int i = 0; i < 300; ++i) {
    // A quarter of the objects, 75 of 300, hang under the root, so destroying them must also keep
    // its child list right.
    GameObject* o = world.CreateObject("o" + std::to_string(i), i % 4 == 0 ? &root->transform : nullptr);
    o->AddComponent<Counter>();
    // Switched off after AddComponent, so these have had their Awake but not their Start.
    if (i % 5 == 0) o->SetActive(false);  // stays on the pending starts
    objects.push_back(o);
  }
  world.Start();
  std::vector<bool> gone(objects.size(), false);
  // Destroys object i and notes it in gone, the record the final loop checks the world against. An
  // index is also the number in the object's name.
  auto kill = [&](int i, bool immediate) {
    if (immediate)
      world.DestroyImmediate(objects[std::size_t(i)]);
    else
      world.Destroy(objects[std::size_t(i)]);
    gone[std::size_t(i)] = true;
  };
  // Between frames, at once: more than half, so the gaps are closed outside a frame too.
  for (int i = 0; i < 300; ++i)
    if (i % 3 != 0) kill(i, true);
  // Of 300 objects the 200 whose number is not a multiple of 3 are gone.
  EXPECT_EQ(world.ObjectCount(), 101u);  // the root and the hundred left
  // In a frame: queued, one of them destroyed at once meanwhile, then all gone at the frame's end.
  struct Killer : Component {
    std::function<void()> act;
    void Update() override {
      if (act) act();
      // Cleared after its first run: a second run would hand the world pointers to objects that no
      // longer exist.
      act = nullptr;
    }
  };
  // Of the five victims, 12 is a child of the root and 15 was never started, so the queue meets
  // both kinds.
  world.CreateObject("killer")->AddComponent<Killer>()->act = [&] {
    for (int i : {3, 6, 9, 12, 15}) kill(i, false);
    // 9 is already queued here, so the end of the frame must not destroy it a second time.
    kill(9, true);
    kill(3, false);  // twice queued is once destroyed
  };
  world.Step(0.02f);
  // Activated late: started once, then updated with the rest.
  objects[30]->SetActive(true);
  world.Step(0.02f);
  world.Step(0.02f);
  // Recounted from the survivors rather than taken from the world. It comes to 95 alive (100 less
  // 5), 77 active (76 never switched off, plus 30) and 24 under the root (the 25 multiples of 12,
  // less 12 itself).
  std::size_t alive = 0, active = 0, underRoot = 0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const std::string name = "o" + std::to_string(i);
    if (gone[i]) {
      EXPECT_EQ(world.Find(name), nullptr) << name;
      continue;
    }
    ++alive;
    underRoot += i % 4 == 0 ? 1 : 0;
    GameObject* o = world.Find(name);
    ASSERT_EQ(o, objects[i]) << name;
    const auto* c = o->GetComponent<Counter>();
    // Multiples of 5 were switched off before world.Start and stayed so, except 30, so their Start
    // is still pending.
    if (i % 5 == 0 && i != 30) {
      EXPECT_EQ(c->starts, 0) << name;
      continue;
    }
    ++active;
    EXPECT_EQ(c->starts, 1) << name;
    // Three Steps have run since world.Start. Object 30 was activated after the first of them and
    // so has had two Updates.
    EXPECT_EQ(c->updates, i == 30 ? 2 : 3) << name;
  }
  // FindAll leaves out components on inactive objects: it must give 77 here, not the 95 that are
  // alive.
  EXPECT_EQ(world.FindAll<Counter>().size(), active);
  EXPECT_EQ(world.ObjectCount(), alive + 2);  // and the root and the killer
  EXPECT_EQ(root->transform.ChildCount(), underRoot);
}

TEST(WorldLifecycle, SingletonInstanceLivesWithItsComponent) {
  World world;
  GameObject* go = world.CreateObject("m");
  Manager* m = go->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance, m);
  world.DestroyImmediate(go);
  EXPECT_EQ(Manager::Instance, nullptr);
}

// A manager whose singleton base is not its first base: Instance must point at the whole object.
struct Listener {
  virtual ~Listener() = default;
  int heard = 7;
};
// Listener has a vtable and a field, so the singleton part does not begin where the object does.
// An Instance taken from that part's address without adjusting it would read heard and own from
// the wrong place; the values 7 and 3 would show it.
struct SecondBaseManager : Listener, SingletonComponent<SecondBaseManager> {
  int own = 3;
  void Awake() override { seenInAwake = Instance; }
  // What Instance held while Awake ran, kept so the test can check it afterwards.
  SecondBaseManager* seenInAwake = nullptr;
};

TEST(WorldLifecycle, SingletonInstanceIsTheWholeObjectAndTheLastOneAddedWins) {
  World world;
  GameObject* first = world.CreateObject("first");
  auto* a = first->AddComponent<SecondBaseManager>();
  EXPECT_EQ(SecondBaseManager::Instance, a);
  EXPECT_EQ(a->seenInAwake, a);  // set before Awake runs
  EXPECT_EQ(SecondBaseManager::Instance->heard, 7);
  EXPECT_EQ(SecondBaseManager::Instance->own, 3);
  GameObject* second = world.CreateObject("second");
  auto* b = second->AddComponent<SecondBaseManager>();
  // A second component takes Instance over from the first without an error, although the first is
  // still alive.
  EXPECT_EQ(SecondBaseManager::Instance, b);
  world.DestroyImmediate(first);  // not the current instance: it stays
  EXPECT_EQ(SecondBaseManager::Instance, b);
  world.DestroyImmediate(second);
  EXPECT_EQ(SecondBaseManager::Instance, nullptr);
}

// A component with nothing to do puts its LateUpdate to rest after one call; woken (also while
// its object is inactive) it is called again in its own place in the order.
struct Napper : Component {
  std::vector<std::string>* log;
  explicit Napper(std::vector<std::string>* l) : log(l) {}
  void LateUpdate() override {
    log->push_back("nap.LateUpdate");
    // Called from within the very callback it puts to rest: the current call finishes, and the
    // skipping begins with the next frame.
    RestCallbacks(kLateUpdateCall, true);
  }
  // Takes the rest off for one more call, since LateUpdate puts it back on when it runs.
  void Wake() { RestCallbacks(kLateUpdateCall, false); }
};

TEST(WorldLoop, ARestingCallbackIsSkippedUntilWokenAndKeepsItsPlace) {
  std::vector<std::string> log;  // outlives the world: its objects still log as it is torn down
  World world;
  world.CreateObject("a")->AddComponent<Recorder>(&log, "a");
  GameObject* napping = world.CreateObject("nap");
  auto* nap = napping->AddComponent<Napper>(&log);
  world.CreateObject("b")->AddComponent<Recorder>(&log, "b");
  world.Start();
  // Runs one frame and returns just its LateUpdate entries. Every call moves the world on, so the
  // order of the checks below is part of the test and a call can't be repeated freely.
  const auto lateCalls = [&] {
    log.clear();
    world.Step(1.f / 60.f);
    std::vector<std::string> late;
    for (const std::string& e : log)
      if (e.find("LateUpdate") != std::string::npos) late.push_back(e);
    return late;
  };
  const std::vector<std::string> all{"a.LateUpdate", "nap.LateUpdate", "b.LateUpdate"};
  const std::vector<std::string> without{"a.LateUpdate", "b.LateUpdate"};
  EXPECT_EQ(lateCalls(), all);
  EXPECT_EQ(lateCalls(), without);
  EXPECT_EQ(lateCalls(), without);
  // Earns nap exactly one call, and in its old place between a and b rather than at the end.
  nap->Wake();
  EXPECT_EQ(lateCalls(), all);
  // Woken while its object is inactive: called once the object is back.
  napping->SetActive(false);
  nap->Wake();
  // Being awake is not enough, as the object is inactive. The pending call must wait, not be lost.
  EXPECT_EQ(lateCalls(), without);
  napping->SetActive(true);
  EXPECT_EQ(lateCalls(), all);
  // Resting survives a deactivation.
  napping->SetActive(false);
  napping->SetActive(true);
  // The previous frame put nap back to rest, and switching its object off and on does not wake it.
  EXPECT_EQ(lateCalls(), without);
}

TEST(WorldLoop, FixedStepsFollowScaledTime) {
  World world;
  int steps = 0;
  struct Counter : Component {
    int* n;
    explicit Counter(int* c) : n(c) {}
    void FixedUpdate() override { ++*n; }
  };
  world.CreateObject("c")->AddComponent<Counter>(&steps);
  world.Start();
  for (int i = 0; i < 60; ++i) world.Step(1.f / 60.f);
  // Sixty frames of 1/60 s make one second of game time. Fifty fixed steps in it means 0.02 s for
  // each, less often than once a frame.
  EXPECT_EQ(steps, 50);
  world.time().timeScale = 2.f;
  steps = 0;
  for (int i = 0; i < 60; ++i) world.Step(1.f / 60.f);
  // At double speed the same sixty frames cover two seconds of game time. The fixed step keeps its
  // length, so there are twice as many.
  EXPECT_EQ(steps, 100);
}

TEST(WorldLoop, SlowFrameIsCappedAndDropsTheBacklog) {
  World world;
  int steps = 0;
  struct Counter : Component {
    int* n;
    explicit Counter(int* c) : n(c) {}
    void FixedUpdate() override { ++*n; }
  };
  world.CreateObject("c")->AddComponent<Counter>(&steps);
  world.Start();
  world.Step(5.f);
  // Five seconds would call for about 250 fixed steps at 0.02 s each; the cap stops the frame well
  // before that.
  EXPECT_EQ(steps, world.time().maxFixedStepsPerFrame);
  steps = 0;
  world.Step(0.02f);
  // A 0.02 s frame owes one step, and one more is allowed for a remainder. Had the rest of the
  // five seconds been carried over, this frame would hit the cap again.
  EXPECT_LE(steps, 2);
}

TEST(TransformHierarchy, ReparentingKeepsTheWorldPose) {
  World world;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b");
  a->transform.localPosition = {1, 2, 3};
  a->transform.localRotation = QuatFromYaw(90.f);
  a->transform.localScale = Vec3(2.f);
  b->transform.localPosition = {5, 0, 0};
  // The true asks for the world pose to be kept, so the local one has to change. With a at (1, 2,
  // 3), turned by 90 degrees and scaled by 2, b's world position (5, 0, 0) becomes (1.5, -1, 2)
  // locally.
  b->transform.SetParent(&a->transform, true);
  EXPECT_NEAR(glm::distance(b->transform.Position(), Vec3(5, 0, 0)), 0.f, 1e-5f);
  b->transform.SetParent(nullptr, true);
  EXPECT_NEAR(glm::distance(b->transform.localPosition, Vec3(5, 0, 0)), 0.f, 1e-5f);
  // Whatever was done to the scale to offset a's factor of 2 has to be undone on the way out.
  EXPECT_NEAR(b->transform.localScale.x, 1.f, 1e-5f);
}

TEST(TransformHierarchy, ChildFollowsParentAndFindWalksPaths) {
  World world;
  GameObject* root = world.CreateObject("root");
  GameObject* arm = world.CreateObject("arm", &root->transform);
  GameObject* hand = world.CreateObject("hand", &arm->transform);
  hand->transform.localPosition = {0, 0, -1};
  root->transform.localRotation = QuatFromYaw(90.f);  // forward -Z turns to -X
  EXPECT_NEAR(glm::distance(hand->transform.Position(), Vec3(-1, 0, 0)), 0.f, 1e-5f);
  EXPECT_EQ(root->transform.Find("arm/hand"), &hand->transform);
  // A bare name is looked for below the direct children too: hand is a grandchild of root.
  EXPECT_EQ(root->transform.Find("hand"), &hand->transform);
  EXPECT_EQ(root->transform.Find("leg"), nullptr);
  // A cycle is refused.
  root->transform.SetParent(&hand->transform);
  EXPECT_EQ(root->transform.Parent(), nullptr);
}

// A transform's version changes with anything that can move it in the world: its own local pose,
// an ancestor's, its parent. Nothing else does, not even assigning the same value again.
TEST(TransformHierarchy, VersionChangesExactlyWhenTheWorldPoseMayHaveChanged) {
  World world;
  GameObject* root = world.CreateObject("root");
  GameObject* mid = world.CreateObject("mid", &root->transform);
  GameObject* leaf = world.CreateObject("leaf", &mid->transform);
  GameObject* other = world.CreateObject("other");
  GameObject* sibling = world.CreateObject("sibling", &root->transform);
  // One change to the hierarchy: a label for failure messages, the change itself, and whether
  // leaf's version has to rise.
  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  // The cases share one hierarchy and run in order, each on what the last one left. Mid has to be
  // back under root before the unrelated object moves, or other would be an ancestor of leaf and
  // its move would count.
  const Case cases[] = {
      {"own position", [&] { leaf->transform.localPosition = Vec3(1.f, 0.f, 0.f); }, true},
      {"own position added to", [&] { leaf->transform.localPosition += Vec3(0.f, 1.f, 0.f); }, true},
      {"own rotation", [&] { leaf->transform.localRotation = QuatFromYaw(30.f); }, true},
      {"parent's scale", [&] { mid->transform.localScale = Vec3(2.f); }, true},
      {"grandparent's position", [&] { root->transform.localPosition = Vec3(0.f, 0.f, 4.f); }, true},
      {"grandparent's rotation multiplied", [&] { root->transform.localRotation *= QuatFromYaw(10.f); }, true},
      {"world pose set", [&] { leaf->transform.SetPosition(Vec3(3.f, 3.f, 3.f)); }, true},
      {"parent changed in place", [&] { mid->transform.SetParent(&other->transform, false); }, true},
      {"parent changed back", [&] { mid->transform.SetParent(&root->transform, true); }, true},
      {"the same position again", [&] { leaf->transform.localPosition = Vec3(leaf->transform.localPosition); }, false},
      {"a sibling of the parent moved", [&] { sibling->transform.localPosition = Vec3(9.f); }, false},
      {"an unrelated object moved", [&] { other->transform.localRotation = QuatFromYaw(45.f); }, false},
      {"a copy of the position changed", [&] {
         // Reading the position into a plain Vec3 must give an independent value; changing it has
         // to leave both the transform and its version alone.
         Vec3 copy = leaf->transform.localPosition;
         copy.x += 5.f;
         (void)copy;
       }, false},
  };
  for (const Case& c : cases) {
    const std::uint64_t before = leaf->transform.Version();
    c.change();
    EXPECT_EQ(leaf->transform.Version() > before, c.moves) << c.what;
    // LatestVersion is shared by the transforms and is an upper bound for them, which is what
    // makes it usable as a stamp in the next test.
    EXPECT_LE(leaf->transform.Version(), Transform::LatestVersion()) << c.what;
  }
}

// Readers keep either a transform's own version or the latest version as their stamp. However
// moves and reads interleave (a branch moved again before anyone looked, a skeleton posed joint by
// joint, a look at an unrelated object in between), the leaf is newer than a reader's stamp
// exactly when the leaf or one of its ancestors moved after the reader looked.
TEST(TransformHierarchy, VersionsTellEveryReaderOfEveryMoveSinceItLooked) {
  // Each word is one step: a move of that object, a look at its version, a reader stamped with the
  // latest version, or mid changing its parent. In "leaf, mid, stamp, mid" the reader comes after
  // two moves, and the third must still show as newer.
  const std::vector<std::string> sequences[] = {
      {"leaf", "mid", "read leaf", "root"},
      {"stamp", "leaf", "mid", "read leaf", "root"},
      {"stamp", "leaf", "mid", "read other", "root", "read leaf", "mid"},
      {"leaf", "mid", "stamp", "mid"},
      {"stamp", "leaf", "read other", "mid", "read leaf", "leaf"},
      {"read leaf", "root", "mid", "leaf", "mid", "root", "stamp", "other"},
      {"mid", "read other", "leaf", "root", "read leaf", "stamp", "reparent", "read leaf", "mid"},
      {"root", "leaf", "stamp", "read leaf", "reparent"},
      {"read leaf", "other", "read other", "stamp"},
  };
  for (const auto& steps : sequences) {
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* mid = world.CreateObject("mid", &root->transform);
    GameObject* leaf = world.CreateObject("leaf", &mid->transform);
    GameObject* other = world.CreateObject("other");
    struct Reader {
      std::uint64_t stamp;
      bool moved = false;  // the leaf's world pose may have changed since
    };
    std::vector<Reader> readers;
    std::string trail;
    // Grows by one with each step so that every move writes a new value; writing the same value
    // again would not change the version.
    float x = 0.f;
    for (const std::string& step : steps) {
      trail += step + "; ";
      x += 1.f;
      // True unless a branch below clears it. The comma in those branches ties the clearing to the
      // branch, so it needs no braces.
      bool leafMoves = true;  // the step moves the leaf's world pose
      if (step == "root") root->transform.localPosition = Vec3(x, 0.f, 0.f);
      else if (step == "mid") mid->transform.localRotation = QuatFromYaw(x);
      else if (step == "leaf") leaf->transform.localScale = Vec3(x);
      else if (step == "reparent") mid->transform.SetParent(mid->transform.Parent() ? nullptr : &root->transform);
      else if (step == "other") other->transform.localPosition = Vec3(x), leafMoves = false;
      else if (step == "read leaf") readers.push_back({leaf->transform.Version()}), leafMoves = false;
      else if (step == "read other") (void)other->transform.Version(), leafMoves = false;
      else if (step == "stamp") readers.push_back({Transform::LatestVersion()}), leafMoves = false;
      // Marks the readers present so far. One added in this very step stays unmarked, because the
      // steps that add readers do not move the leaf.
      for (Reader& r : readers)
        if (leafMoves) r.moved = true;
    }
    // Looked at only now: a look in between is itself a read.
    const std::uint64_t now = leaf->transform.Version();
    // Checked in both directions: a missed move would leave a reader with a stale pose, and a
    // false one would make it do its work again for nothing.
    for (const Reader& r : readers) EXPECT_EQ(now > r.stamp, r.moved) << trail;
  }
}

TEST(EulerAngles, RoundTrip) {
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(-45, 170, 0), Vec3(0, -90, 5)}) {
    const Vec3 back = EulerFromQuat(QuatFromEuler(e));
    // Rotations are compared, not angles, because different angle triples can describe the same
    // rotation. A quaternion and its negative do as well, hence the absolute value of the dot
    // product.
    const Quat q1 = QuatFromEuler(e), q2 = QuatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(EventTest, HandlerMayUnsubscribeItselfAndOthersWhileRaising) {
  Event<int> ev;
  std::vector<int> calls;
  // Declared before the first handler, which captures it by reference, and filled in later. Both
  // tokens are set by the time an event is raised.
  EventToken second = 0;
  EventToken first = ev.Subscribe([&](int v) {
    calls.push_back(1);
    ev.Unsubscribe(first);
    ev.Unsubscribe(second);
  });
  second = ev.Subscribe([&](int) { calls.push_back(2); });
  ev.Subscribe([&](int) {
    calls.push_back(3);
    ev.Subscribe([&](int) { calls.push_back(4); });  // first called by the next raise
  });
  ev.Raise(7);
  // The first handler removes itself and the second before the second's turn comes, so the second
  // is never called. The third still runs, although the list changed under the raise.
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  calls.clear();
  ev.Raise(7);
  // The third handler adds another subscriber that records 4 during this raise too, but only the
  // one from the first raise is called.
  EXPECT_EQ(calls, (std::vector<int>{3, 4}));
}

TEST(EventTest, ScopedSubscriptionOutlivingItsEventIsSafe) {
  Subscription sub;
  int hits = 0;
  {
    // The inner block ends the event's life while sub still holds its subscription, so the later
    // Reset must not reach into the event.
    Event<> ev;
    sub = ev.Scoped([&] { ++hits; });
    ev.Raise();
  }
  sub.Reset();  // the event is gone: nothing happens
  EXPECT_EQ(hits, 1);
}

TEST(Tweens, DelayedCallRunsOnceAfterScaledTimeAndCancelDrops) {
  World world;
  world.Start();
  int fired = 0, dropped = 0;
  world.tweens().DelayedCall(0.5f, [&] { ++fired; });
  const int id = world.tweens().DelayedCall(0.5f, [&] { ++dropped; });
  world.tweens().Cancel(id);
  world.time().timeScale = 2.f;
  for (int i = 0; i < 14; ++i) world.Step(1.f / 60.f);  // 0.466 s of game time
  EXPECT_EQ(fired, 0);
  // The fifteenth frame at double speed brings game time to 0.5 s, when the call is due.
  world.Step(1.f / 60.f);
  EXPECT_EQ(fired, 1);
  // Two more seconds of game time, long enough to show a repeated call or a cancelled one that
  // still fires.
  for (int i = 0; i < 60; ++i) world.Step(1.f / 60.f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(dropped, 0);
}

TEST(Tweens, CancelWithCompleteJumpsToTheEndAndCompletes) {
  World world;
  GameObject* go = world.CreateObject("x");
  bool done = false;
  const int id = world.tweens().MoveLocal(go->transform, {0, 2, 0}, 1.f).OnComplete([&] { done = true; });
  world.Step(0.25f);
  // Checked between the ends and not against an exact value, so the test does not depend on the
  // default easing.
  EXPECT_GT(go->transform.localPosition.y, 0.f);
  EXPECT_LT(go->transform.localPosition.y, 2.f);
  // The true makes the cancel finish the tween: the target jumps to its end value and OnComplete
  // runs, all before Cancel returns and without another Step.
  world.tweens().Cancel(id, true);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(go->transform.localPosition.y, 2.f);
  EXPECT_FALSE(world.tweens().IsActive(id));
}

TEST(Tweens, EasingsFromValuesPingPongAndRealTime) {
  World world;
  // Starts outside the tween's 0 to 10, so a callback that never ran can't pass for a real value.
  float v = -1.f;
  world.tweens().Value(0.f, 10.f, 1.f, [&](float x) { v = x; }).SetEase(Ease::OutCubic);
  world.Step(0.5f);
  // OutCubic is 1 - (1 - t)^3: halfway through, 1 - 0.125 = 0.875 of the range, so 8.75.
  EXPECT_NEAR(v, 10.f * (1.f - 0.125f), 1e-4f);

  float alpha = 0.f;
  // SetFrom replaces the current value 0 as the start, so half a second leads from 0.5 to 0.75.
  // The tween writes to alpha itself and loops on, so alpha must stay alive through the steps that
  // follow.
  world.tweens().Alpha(alpha, 1.f, 1.f).SetFrom(0.5f).SetLoopPingPong();
  world.Step(0.5f);
  EXPECT_NEAR(alpha, 0.75f, 1e-4f);
  // The way back has covered a quarter of the range from 1 to 0.5: 1 - 0.25 * 0.5 = 0.875.
  world.Step(0.75f);  // 1.25 s: back down from 1 towards 0.5
  EXPECT_NEAR(alpha, 0.875f, 1e-4f);

  float real = 0.f;
  // Stops game time altogether, so the next tween can advance only by the unscaled seconds given
  // to Step.
  world.time().timeScale = 0.f;
  world.tweens().Value(0.f, 1.f, 1.f, [&](float x) { real = x; }).SetRealTime();
  world.Step(0.5f);
  EXPECT_NEAR(real, 0.5f, 1e-4f);

  // The Back easings leave the range 0 to 1 in between, but like the others they must begin at 0
  // and end at 1, or a tween would miss its target.
  for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutCubic, Ease::InBack,
                 Ease::OutBack, Ease::InOutBack}) {
    EXPECT_NEAR(EaseValue(e, 0.f), 0.f, 1e-5f);
    EXPECT_NEAR(EaseValue(e, 1.f), 1.f, 1e-5f);
  }
}

TEST(Tweens, DestroyingTheTargetCancelsItsTweens) {
  World world;
  GameObject* go = world.CreateObject("x");
  bool done = false;
  world.tweens().MoveLocal(go->transform, {1, 0, 0}, 1.f).OnComplete([&] { done = true; });
  world.DestroyImmediate(go);
  // Two seconds, twice the tween's length: it would have written to the destroyed transform and
  // completed by now had it survived.
  for (int i = 0; i < 120; ++i) world.Step(1.f / 60.f);
  EXPECT_FALSE(done);
  EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST(Pool, ReuseRaisesDisableAndEnableAndNeverDestroys) {
  std::vector<std::string> log;
  World world;
  // The function builds the object's components. It runs when the pool has to make a new object,
  // not when it hands out a returned one.
  Prefab prefab{"crate", [&](GameObject& go) { go.AddComponent<Recorder>(&log, "crate"); }};
  GameObject* a = world.pool().Spawn(prefab, {1, 2, 3}, Quat(1, 0, 0, 0));
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->transform.Position(), Vec3(1, 2, 3));
  world.pool().Return(a);
  EXPECT_FALSE(a->activeSelf());
  GameObject* b = world.pool().Spawn(prefab, {4, 5, 6}, Quat(1, 0, 0, 0));
  // The returned object itself comes back, so a pointer kept from before the Return now refers to
  // the new use.
  EXPECT_EQ(a, b);
  EXPECT_EQ(world.pool().CreatedCount(prefab), 1u);
  // Reuse passes through OnDisable and OnEnable without a second Awake, so a pooled component that
  // needs a fresh state has to reset it in one of those two.
  EXPECT_EQ(Count(log, "crate.Awake"), 1);
  EXPECT_EQ(Count(log, "crate.OnDisable"), 1);
  EXPECT_EQ(Count(log, "crate.OnEnable"), 2);
  EXPECT_EQ(Count(log, "crate.OnDestroy"), 0);
}

TEST(Pool, DelayedReturnAndDoubleReturn) {
  World world;
  // A prefab without a build function is allowed and gives an object with no components added.
  Prefab prefab{"note", nullptr};
  GameObject* a = world.pool().Spawn(prefab, {0, 0, 0}, Quat(1, 0, 0, 0));
  world.pool().Return(a, 0.5f);
  world.Step(0.25f);
  EXPECT_TRUE(a->activeSelf());
  // Brings the total to 0.55 s, past the 0.5 s delay.
  world.Step(0.3f);
  EXPECT_FALSE(a->activeSelf());
  world.pool().Return(a);
  // The second Return is ignored. Listed twice, the same object could be handed to two users at
  // once.
  EXPECT_EQ(world.pool().FreeCount(prefab), 1u);
}

TEST(RandomSource, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 10);
    EXPECT_EQ(x, b.Range(0, 10));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 10);
    // One differing draw in a hundred is enough; two seeds may well agree on single values from 0
    // to 9.
    differs |= x != c.Range(0, 10);
    const float f = a.Value();
    // Drawn and thrown away to keep b in step with a; without it the next Range calls would no
    // longer match.
    b.Value();
    EXPECT_GE(f, 0.f);
    EXPECT_LT(f, 1.f);
  }
  EXPECT_TRUE(differs);
  // An empty range gives its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(LayerNames, MasksAndLimits) {
  Layers layers;
  const int box = layers.NameToLayer("Box");
  ASSERT_GE(box, 0);
  // An unknown name adds no bit to the mask and does not spoil the known ones.
  EXPECT_EQ(layers.Mask({"Box", "Nope"}), Layers::Bit(box));
  int defined = 0;
  for (int i = 0; i < 40; ++i) defined += layers.Define("extra" + std::to_string(i)) >= 0 ? 1 : 0;
  // Forty is more than there is room for, and Define answers the surplus with a negative number.
  // Twelve slots are taken from the start, so a change to the built-in layers has to change this
  // number too.
  EXPECT_EQ(defined + 12, Layers::kMaxLayers);
  layers.SetCollides(box, 0, false);
  // Set as (box, 0) and asked as (0, box): the setting holds for the pair in either order.
  EXPECT_FALSE(layers.Collides(0, box));
}
