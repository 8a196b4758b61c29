// The store's fixed props: the computer desk, the radio, the newspaper stand, the open/closed sign,
// the trash bin with its lid, and the tutorial's instruction arrow.
//
// Every prop stands with its pivot on the floor (the arrow: at its tip), its front towards +Z.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace tb {

class Font;
class GameObject;
class MeshRenderer;
class ModelLibrary;
class Transform;

struct PropAnchors {
  std::vector<Bounds> colliders;  // solid parts, local
  Bounds bounds;
};

struct ComputerAnchors : PropAnchors {
  GameObject* monitor = nullptr;  // the part to outline and tap
  Transform* screen = nullptr;    // the screen's centre, facing +Z
  Transform* view = nullptr;      // "ComputerView": the computer camera's pose, looking at the screen
};
// A desk with the monitor, keyboard, tower and a chair in front.
ComputerAnchors BuildComputerDesk(GameObject& root, ModelLibrary& library);

// A small radio (for a desk or a counter); pivot at its base.
PropAnchors BuildRadio(GameObject& root, ModelLibrary& library);

struct NewspaperAnchors : PropAnchors {
  MeshRenderer* frontPage = nullptr;   // shows one of `frontPages`
  std::vector<MaterialPtr> frontPages; // the papers' front pages (their textures are the pages)
};
NewspaperAnchors BuildNewspaperStand(GameObject& root, ModelLibrary& library);

// The newspaper's front pages, drawn by the game: `scale` times 256 x 320 pixels (the stand uses
// 2, the pop-up screen 4). Index is taken modulo kFrontPageCount.
inline constexpr int kFrontPageCount = 3;
TexturePtr PaintFrontPage(int index, const Font* font, int scale);

struct StoreSignAnchors : PropAnchors {
  Transform* board = nullptr;  // "Board": the two-faced sign, "CLOSED" towards +Z, "OPEN" towards -Z
};
StoreSignAnchors BuildStoreSign(GameObject& root, ModelLibrary& library);

struct TrashBinAnchors : PropAnchors {
  Transform* cap = nullptr;      // "Cap": the lid, resting at local height 0.78, raised to 1
  Transform* discard = nullptr;  // "DiscardPosition": above the opening
  Transform* trash = nullptr;    // "TrashPosition": inside the bin
};
TrashBinAnchors BuildTrashBin(GameObject& root, ModelLibrary& library);
inline constexpr float kBinCapClosedHeight = 0.78f;

// A bright arrow pointing down, its tip at the origin, readable from +Z.
MeshRenderer* BuildInstructionArrow(GameObject& root, ModelLibrary& library);

}  // namespace tb
