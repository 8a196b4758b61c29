#include "customers/CustomerGenerator.h"

#include <string>

#include "customers/Customer.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace tb {

namespace {

constexpr float kFigureHeight = 1.75f;

// A plain body for a figure that came without meshes: a torso, a head and the limbs.
void DressBareFigure(const HumanoidRig& rig) {
  // Static, so all bare figures share these meshes and materials; changing one at run time would
  // change every such figure.
  static const MeshPtr torso = std::make_shared<Mesh>(Primitives::RoundedBox({0.36f, 0.52f, 0.22f}, 0.08f));
  static const MeshPtr head = std::make_shared<Mesh>(Primitives::Sphere(0.12f, 14, 10));
  static const MeshPtr limb = std::make_shared<Mesh>(Primitives::Capsule(0.055f, 0.42f, 10, 4));
  static const MaterialPtr shirt = Material::Create({0.36f, 0.55f, 0.8f, 1.f});
  static const MaterialPtr skin = Material::Create({0.93f, 0.78f, 0.66f, 1.f});
  static const MaterialPtr trousers = Material::Create({0.25f, 0.27f, 0.33f, 1.f});
  auto part = [](Transform* joint, const MeshPtr& mesh, const MaterialPtr& material, Vec3 offset) {
    // A joint the rig does not have is skipped, and the rest of the body is still built.
    if (!joint) return;
    GameObject* go = joint->gameObject().world().CreateObject("Mesh", joint);
    go->transform.localPosition = offset;
    go->AddComponent<MeshRenderer>(mesh, material);
  };
  // The offsets equal half the torso's height of 0.52 and the head's radius of 0.12, so both
  // shapes stand on their joints instead of being centred on them.
  part(rig.joint(HumanoidJoint::Torso), torso, shirt, {0.f, 0.26f, 0.f});
  part(rig.joint(HumanoidJoint::Head), head, skin, {0.f, 0.12f, 0.f});
  // The limbs get negative offsets instead, so that they hang down from their joints.
  for (HumanoidJoint j : {HumanoidJoint::UpperArmL, HumanoidJoint::UpperArmR, HumanoidJoint::ForeArmL, HumanoidJoint::ForeArmR})
    part(rig.joint(j), limb, shirt, {0.f, -0.13f, 0.f});
  for (HumanoidJoint j : {HumanoidJoint::UpperLegL, HumanoidJoint::UpperLegR, HumanoidJoint::LowerLegL, HumanoidJoint::LowerLegR})
    part(rig.joint(j), limb, trousers, {0.f, -0.2f, 0.f});
}

GameObject* Prop(GameObject& figure, Transform& parent, const char* name, Vec3 size, Color color) {
  GameObject* go = figure.world().CreateObject(name, &parent);
  go->transform.localPosition = Vec3(0.f, -0.04f, -0.02f);
  go->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Box(size)), Material::Create(color));
  // Starts hidden; whoever needs the prop in the hand has to activate it.
  go->SetActive(false);
  return go;
}

// The search covers the figure, while a new point goes under `parent`. The position applies only
// to a new point; one that is found stays where the template put it.
Transform* FindOrMake(GameObject& figure, const char* name, Transform& parent, Vec3 localPosition) {
  if (Transform* t = figure.transform.Find(name)) return t;
  GameObject* go = figure.world().CreateObject(name, &parent);
  go->transform.localPosition = localPosition;
  return &go->transform;
}

}  // namespace

CustomerGenerator::CustomerGenerator(std::vector<const Prefab*> customerTemplates)
    : customerTemplateArray(std::move(customerTemplates)) {}

CustomerGenerator::~CustomerGenerator() = default;

void CustomerGenerator::Awake() { Prepare(); }

void CustomerGenerator::Prepare() {
  // Makes repeated calls harmless, since both Awake and every SpawnCustomer come through here.
  if (!prefabs_.empty()) return;
  if (!controller_) controller_ = MakeHumanoidController();
  std::vector<const Prefab*> looks;
  for (const Prefab* p : customerTemplateArray)
    if (p) looks.push_back(p);
  // One null look keeps `prefabs_` from staying empty, so the random draw in SpawnCustomer has at
  // least one entry.
  if (looks.empty()) looks.push_back(nullptr);  // the bare figure
  for (const Prefab* look : looks) {
    auto prefab = std::make_unique<Prefab>();
    prefab->name = look ? look->name : "Customer";
    // The template is captured by pointer, not copied, so it must live as long as the pool can
    // still build from this prefab. The generator itself must too, for its controller and serial
    // number.
    prefab->build = [this, look](GameObject& go) {
      if (look && look->build) look->build(go);
      Customer* customer = Equip(go, controller_);
      // The number is given when an object is built, not at each spawn. All looks share the one
      // series, starting at 1, so no two figures of this generator get the same id.
      customer->id = ++serial_;
    };
    // Held by pointer so that a prefab keeps its address when the vector grows; the pool is given
    // a reference to it.
    prefabs_.push_back(std::move(prefab));
  }
}

Customer* CustomerGenerator::SpawnCustomer(const Vec3& pos, const Quat& rot) {
  Prepare();
  // The upper bound is exclusive: with three looks the draw gives 0, 1 or 2.
  const int i = world().random().Range(0, static_cast<int>(prefabs_.size()));
  GameObject* go = world().pool().Spawn(*prefabs_[static_cast<std::size_t>(i)], pos, rot);
  return go ? go->GetComponent<Customer>() : nullptr;
}

// Each step looks for the part before adding it, so a template's own parts win and a second call
// adds nothing. The order matters at the end: the hand point must be set before the props, which
// are attached to it.
Customer* CustomerGenerator::Equip(GameObject& figure, std::shared_ptr<const AnimatorController> controller) {
  World& world = figure.world();
  const int walker = world.layers().NameToLayer(LayerNames::Walker);
  // A world without the walker layer gives a negative number, and the figure then keeps the layer
  // it has.
  if (walker >= 0) figure.SetLayer(walker);

  // The body and its poses.
  Animator* animator = figure.GetComponentInChildren<Animator>(true);
  if (!animator) {
    // A hips joint is taken as the sign of an existing rig; only a figure without one gets a rig
    // and the plain body. A figure that brings its own Animator skips this whole block and keeps
    // its controller.
    if (!figure.transform.Find(HumanoidJointName(HumanoidJoint::Hips))) {
      const HumanoidRig rig = BuildHumanoidRig(figure, HumanoidDimensions::ForHeight(kFigureHeight));
      DressBareFigure(rig);
    }
    animator = figure.AddComponent<Animator>();
    animator->SetController(controller ? controller : MakeHumanoidController());
  }

  // Walking: a path agent with the store's walker settings.
  NavMeshAgent* agent = figure.GetComponent<NavMeshAgent>();
  if (!agent) {
    agent = figure.AddComponent<NavMeshAgent>();
    agent->speed = AGENT_SPEED;
    agent->acceleration = AGENT_ACCELERATION;
    agent->stoppingDistance = AGENT_STOPPING_DISTANCE;
    agent->radius = AGENT_RADIUS;
    agent->height = kFigureHeight;
  }

  // Something to tap (the payment is taken by a tap on the customer); a trigger never pushes.
  if (!figure.GetComponent<Collider>()) {
    // The centre lies at half of 1.75, so 0.875 above the origin, which makes the capsule stand on
    // the figure's feet.
    auto* body = figure.AddComponent<CapsuleCollider>(0.3f, kFigureHeight, Vec3(0.f, kFigureHeight * 0.5f, 0.f));
    body->SetTrigger(true);
  }

  Customer* customer = figure.GetComponent<Customer>();
  if (!customer) customer = figure.AddComponent<Customer>();
  // These two are set on every call, while the points and props below are filled in only where the
  // Customer has none.
  customer->agent = agent;
  customer->animator = animator;
  if (!customer->handTransform) {
    Transform* hand = figure.transform.Find("PayPoint");
    if (!hand) hand = figure.transform.Find(HumanoidJointName(HumanoidJoint::HandR));
    customer->handTransform = hand ? hand : FindOrMake(figure, "Hand", figure.transform, {0.22f, 1.0f, -0.25f});
  }
  if (!customer->bagTransform) customer->bagTransform = FindOrMake(figure, "Bag", figure.transform, {0.f, 1.0f, -0.4f});
  if (!customer->cashObject) {
    Transform* existing = figure.transform.Find("CashProp");
    customer->cashObject = existing ? &existing->gameObject()
                                    : Prop(figure, *customer->handTransform, "CashProp", {0.15f, 0.004f, 0.07f}, {0.45f, 0.7f, 0.5f, 1.f});
  }
  if (!customer->cardObject) {
    Transform* existing = figure.transform.Find("CardProp");
    customer->cardObject = existing ? &existing->gameObject()
                                    : Prop(figure, *customer->handTransform, "CardProp", {0.086f, 0.003f, 0.054f}, {0.2f, 0.4f, 0.85f, 1.f});
  }
  return customer;
}

}  // namespace tb
