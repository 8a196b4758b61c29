// Cardboard boxes: one model per BoxSize, with four hinged lid flaps and the "Open" and "Close"
// clips that swing them.
//
// The box is centred on the origin and fits its outer size exactly while closed. Its product area
// lies on the inner floor: box-grid positions of a product are local to it. The flaps are children
// named "FlapFront", "FlapBack", "FlapLeft" and "FlapRight", each at its hinge; "Open" swings the
// top flaps out and down, then the side flaps; "Close" folds them back in the other order. The sides
// are printed with the store's mark and the box size, so sizes read at a glance.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "content/models/ContentSpecs.h"
#include "core/Enums.h"
#include "platform/render/Texture.h"

namespace tb {

class Animation;
class AnimationClip;
class GameObject;
class ModelLibrary;
class Transform;

struct BoxAnchors {
  Transform* productArea = nullptr;   // "ProductArea": the inner floor's centre
  std::array<Transform*, 4> flaps{};  // front, back, left, right
  Animation* animation = nullptr;     // on the box's root, with "Open" and "Close"
  Vec3 colliderSize{0.f};             // the closed box, centred on the origin
  BoxSizeSpec size;
};

// Seconds the lid clips take.
inline constexpr float kBoxLidSeconds = 0.45f;

// Adds the model, the flaps and an Animation with both clips to `root`.
BoxAnchors BuildBoxModel(GameObject& root, BoxSize size, ModelLibrary& library);

// The clips every box shares (they address the flaps by name).
std::shared_ptr<const AnimationClip> BoxOpenClip(ModelLibrary& library);
std::shared_ptr<const AnimationClip> BoxCloseClip(ModelLibrary& library);

// "20×20×10" for _20x20x10.
std::string BoxSizeText(BoxSize size);

}  // namespace tb
