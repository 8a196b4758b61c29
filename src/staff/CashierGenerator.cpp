/*
 * Builds cashier figures on demand and hands them out through the world's object pool. Awake gives
 * CheckoutManager a callback that leads to SpawnCashier, which has Prepare build the shared prefab
 * on first use and then asks the pool for a figure. The callback captures this object, so
 * OnDestroy takes it back. CheckoutManager has to exist before Awake runs, or no callback is set.
 */
#include "staff/CashierGenerator.h"

#include "checkout/CheckoutManager.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "staff/Cashier.h"
#include "staff/StaffFigure.h"

namespace tb {

namespace {
// Makes a thin coloured box under the given parent, hidden until something activates it.
GameObject* Prop(GameObject& figure, Transform& parent, const char* name, Vec3 size, Color color) {
  GameObject* go = figure.world().CreateObject(name, &parent);
  go->transform.localPosition = Vec3(0.f, -0.04f, -0.02f);
  go->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Box(size)), Material::Create(color));
  go->SetActive(false);
  return go;
}
}  // namespace

CashierGenerator::CashierGenerator(const Prefab* cashierTemplate) : cashierTemplate(cashierTemplate) {}
CashierGenerator::~CashierGenerator() = default;

void CashierGenerator::Awake() {
  if (CheckoutManager* m = CheckoutManager::Instance)
    m->cashierSpawner = [this](const Vec3& pos, const Quat& rot) -> CheckoutCashier* { return SpawnCashier(pos, rot); };
}

void CashierGenerator::OnDestroy() {
  if (CheckoutManager* m = CheckoutManager::Instance) m->cashierSpawner = nullptr;
}

void CashierGenerator::Prepare() {
  // Every spawn passes the pool this same prefab, so it is built once and kept.
  if (prefab_) return;
  controller_ = MakeHumanoidController();
  prefab_ = std::make_unique<Prefab>();
  prefab_->name = cashierTemplate ? cashierTemplate->name : "Cashier";
  const Prefab* look = cashierTemplate;
  // The build function captures this object and the template pointer, so both must outlive its
  // last run.
  prefab_->build = [this, look](GameObject& go) {
    if (look && look->build) look->build(go);
    const staff_figure::Parts parts = staff_figure::Equip(go, controller_, AGENT_SPEED, AGENT_STOPPING_DISTANCE);
    Cashier* c = go.GetComponent<Cashier>();
    if (!c) c = go.AddComponent<Cashier>();
    c->agent = parts.agent;
    c->animator = parts.animator;
    c->outline = parts.outline;
    // A rig without a right hand carries its props on the figure's root.
    Transform* hand = parts.rightHand ? parts.rightHand : &go.transform;
    if (!c->cashObject) {
      // A prop the template brings under this name is used before a new one is made.
      Transform* t = go.transform.Find("CashProp");
      c->cashObject = t ? &t->gameObject() : Prop(go, *hand, "CashProp", {0.15f, 0.004f, 0.07f}, {0.45f, 0.7f, 0.5f, 1.f});
    }
    if (!c->cardObject) {
      Transform* t = go.transform.Find("CardProp");
      c->cardObject = t ? &t->gameObject() : Prop(go, *hand, "CardProp", {0.086f, 0.003f, 0.054f}, {0.2f, 0.4f, 0.85f, 1.f});
    }
    c->id = ++serial_;
  };
}

Cashier* CashierGenerator::SpawnCashier(const Vec3& pos, const Quat& rot) {
  Prepare();
  GameObject* go = world().pool().Spawn(*prefab_, pos, rot);
  return go ? go->GetComponent<Cashier>() : nullptr;
}

}  // namespace tb
