/*
 * Wraps the given template in a prefab of its own and spawns restockers from it through the
 * world's object pool. The first spawn creates the wrapper and later ones reuse it. Its build step
 * runs the template's look, has staff_figure::Equip supply the absent parts, then hands those
 * parts to the Restocker component.
 */
#include "staff/RestockerGenerator.h"

#include "platform/animation/HumanoidRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "staff/Restocker.h"
#include "staff/StaffFigure.h"

namespace tb {

namespace {
// In front of the chest, where a carried box sits.
constexpr Vec3 kHoldPoint{0.f, 1.05f, -0.45f};
}  // namespace

RestockerGenerator::RestockerGenerator(const Prefab* restockerTemplate) : restockerTemplate(restockerTemplate) {}
RestockerGenerator::~RestockerGenerator() = default;

void RestockerGenerator::Prepare() {
  // The wrapper is made once, so changing restockerTemplate after the first spawn has no effect.
  if (prefab_) return;
  controller_ = MakeHumanoidController();
  prefab_ = std::make_unique<Prefab>();
  prefab_->name = restockerTemplate ? restockerTemplate->name : "Restocker";
  const Prefab* look = restockerTemplate;
  // The build step keeps `this` and the template pointer, so both must outlive any build made from
  // this prefab.
  prefab_->build = [this, look](GameObject& go) {
    if (look && look->build) look->build(go);
    const staff_figure::Parts parts = staff_figure::Equip(go, controller_, AGENT_SPEED, AGENT_STOPPING_DISTANCE);
    Restocker* r = go.GetComponent<Restocker>();
    if (!r) r = go.AddComponent<Restocker>();
    r->agent = parts.agent;
    r->animator = parts.animator;
    r->outline = parts.outline;
    // A hold transform equal to the figure's root counts as unset, since a box held there would
    // sit at the root instead of the chest.
    if (!r->holdTransform || r->holdTransform == &go.transform) {
      Transform* hold = go.transform.Find("HoldPoint");
      if (!hold) {
        GameObject* point = go.world().CreateObject("HoldPoint", &go.transform);
        point->transform.localPosition = kHoldPoint;
        hold = &point->transform;
      }
      r->holdTransform = hold;
    }
    // Numbered when the figure is built, starting at 1.
    r->id = ++serial_;
  };
}

Restocker* RestockerGenerator::SpawnRestocker(const Vec3& pos, const Quat& rot) {
  Prepare();
  GameObject* go = world().pool().Spawn(*prefab_, pos, rot);
  return go ? go->GetComponent<Restocker>() : nullptr;
}

}  // namespace tb
