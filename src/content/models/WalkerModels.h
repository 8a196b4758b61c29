// Walker figures: customers and staff on the animation module's humanoid rig.
//
//   WalkerParts w = BuildWalkerModel(*customer, CustomerLooks()[2], library);
//   animator->SetController(MakeHumanoidController());   // drives w.rig's joints
//
// Each joint carries the meshes of its own body part (pelvis, chest, head, upper and lower arms and
// legs, hands, feet), shared by every walker of the same look. Looks differ in height, build, skin,
// hair, clothes and shoes; staff wear the store's teal with an orange apron (restockers, with a cap)
// or a waistcoat and name badge (cashiers).
#pragma once

#include <string>
#include <vector>

#include "platform/animation/HumanoidRig.h"
#include "platform/core/Math.h"

namespace tb {

class GameObject;
class ModelLibrary;
class Transform;

enum class HairStyle { Short, Long, Bun, Bald, Cap };

struct WalkerLook {
  std::string name;  // keys the shared meshes; give every different look its own name
  float height = 1.75f;
  float build = 1.f;  // width of shoulders and hips, about 0.85 .. 1.2
  Color skin{0.92f, 0.74f, 0.6f, 1.f};
  Color hair{0.3f, 0.2f, 0.12f, 1.f};
  HairStyle hairStyle = HairStyle::Short;
  Color top{0.3f, 0.45f, 0.7f, 1.f};
  bool longSleeves = false;
  Color bottom{0.22f, 0.26f, 0.36f, 1.f};
  bool skirt = false;
  Color shoes{0.2f, 0.18f, 0.16f, 1.f};
  bool apron = false;
  bool waistcoat = false;
  Color uniform{0.f};  // apron / waistcoat / cap colour
};

// Everyday shoppers, all different.
std::vector<WalkerLook> CustomerLooks();
WalkerLook RestockerLook();
WalkerLook CashierLook();

struct WalkerParts {
  HumanoidRig rig;
  Transform* holdPoint = nullptr;  // "HoldPoint": in front of the chest, where a carried box sits
  Transform* payPoint = nullptr;   // "PayPoint": in the right hand, where a card or cash is held out
  Transform* headTop = nullptr;    // "HeadTop": above the head, for speech bubbles
};

// Builds the rig under `root` (which stands at the feet, facing -Z) with the look's meshes.
WalkerParts BuildWalkerModel(GameObject& root, const WalkerLook& look, ModelLibrary& library);

}  // namespace tb
