/*
 * Gives a staff figure the parts it lacks and returns pointers to them. Each part is looked up
 * first and added only when absent, so a template's own animator, agent, collider or outline keeps
 * its settings. The right hand is looked up last because its joint may belong to a rig built in
 * the same call.
 */
#include "staff/StaffFigure.h"

#include "customers/CustomerGenerator.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Outline.h"

namespace tb::staff_figure {

namespace {
constexpr float kFigureHeight = 1.75f;
}

Parts Equip(GameObject& figure, const std::shared_ptr<const AnimatorController>& controller, float speed,
            float stoppingDistance) {
  Parts parts;
  parts.animator = figure.GetComponentInChildren<Animator>(true);
  if (!parts.animator) {
    // The hips joint stands for the whole rig: a figure that has one is not given a second
    // skeleton.
    if (!figure.transform.Find(HumanoidJointName(HumanoidJoint::Hips))) BuildHumanoidRig(figure, HumanoidDimensions::ForHeight(kFigureHeight));
    parts.animator = figure.AddComponent<Animator>();
    // The caller's controller is shared between figures; a new one is made only when none was
    // passed.
    parts.animator->SetController(controller ? controller : MakeHumanoidController());
  }
  parts.agent = figure.GetComponent<NavMeshAgent>();
  if (!parts.agent) {
    parts.agent = figure.AddComponent<NavMeshAgent>();
    // The speed and stopping distance passed in reach only an agent added here; an existing agent
    // ignores them.
    parts.agent->speed = speed;
    parts.agent->acceleration = CustomerGenerator::AGENT_ACCELERATION;
    parts.agent->stoppingDistance = stoppingDistance;
    parts.agent->radius = CustomerGenerator::AGENT_RADIUS;
    parts.agent->height = kFigureHeight;
  }
  if (!figure.GetComponent<Collider>()) {
    // The centre sits at half the height, 0.875 for 1.75, so the capsule is centred on the body
    // and not on the root at its feet.
    auto* body = figure.AddComponent<CapsuleCollider>(0.3f, kFigureHeight, Vec3(0.f, kFigureHeight * 0.5f, 0.f));
    body->SetTrigger(true);
  }
  parts.outline = figure.GetComponent<Outline>();
  if (!parts.outline) {
    parts.outline = figure.AddComponent<Outline>(Colors::White, 4.f);
    parts.outline->SetEnabled(false);
  }
  // An explicit PayPoint wins over the hand joint. With neither, rightHand stays null and callers
  // must allow for that.
  parts.rightHand = figure.transform.Find("PayPoint");
  if (!parts.rightHand) parts.rightHand = figure.transform.Find(HumanoidJointName(HumanoidJoint::HandR));
  return parts;
}

}  // namespace tb::staff_figure
