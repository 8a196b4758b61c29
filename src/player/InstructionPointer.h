// InstructionPointer: the marker at the edge of the screen that leads the player to the tutorial's
// arrow while the arrow is out of view (behind the player or beside the view). It stands on the
// screen's border, inset by its own size, on the line from the centre toward the arrow, and points
// that way; an arrow behind the view is pointed to from the left or right edge (turn that way). It
// is hidden while the arrow is on screen, and while the player is in a screen that takes the view
// (the computer, the checkout, the price screen). It keeps below the HUD's top row, off the
// objective card and the right column, and off the band of a one-line message while one shows; it
// draws over the HUD's panels. InteractionUI makes its screen (InstructionPointerUI) beside itself.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Screen.h"

namespace tb {

class World;

namespace ui {
class Ui;
}

enum class ScreenEdge { Left, Right, Top, Bottom };

struct PointerPlacement {
  bool shown = false;
  Vec2 position{0.f};                   // window pixels, y down
  float angle = 0.f;                    // radians, the way it points on the screen: 0 right, pi/2 down
  ScreenEdge edge = ScreenEdge::Right;  // the border it stands on (left or right in a corner)
};

const char* ScreenEdgeName(ScreenEdge edge);

// How far inside the screen's border the pointer's centre stays, pixels.
struct PointerInsets {
  float side = 0.f;  // left, right and bottom
  float top = 0.f;   // below the HUD's top row
};

// Where the pointer toward `target` stands on a screen of `screen` pixels seen through `view`;
// not shown while the target is in front of the view and inside the screen. A target behind the
// view is pointed to from the left or right edge, `behindHeight` (a fraction of the screen's
// height) down.
PointerPlacement PlacePointer(const CameraView& view, Vec2 screen, const Vec3& target, PointerInsets insets,
                              float behindHeight = 0.5f);

namespace hud {
struct HudLayout;
}

// Where the pointer's disc of `radius` (centre `at`, canvas units) stands clear of the HUD: off the
// one-line message's band at the top while a message shows (it comes down below it), off the
// objective card (it waits right of it) and off the right column reaching `columnReach` down (it
// waits below it), `gap` apart, and on the canvas.
Vec2 PointerClearOfHud(Vec2 at, const hud::HudLayout& layout, float columnReach, float radius, float gap, bool messageShown);

class InstructionPointerUI : public SingletonComponent<InstructionPointerUI, Screen> {
 public:
  // Over the HUD and the tutorial's panels, under the screens that take the view.
  static constexpr int SORT_ORDER = 155;
  // The pointer's radius and its gap to the screen's edge, reference units; the HUD's top row it
  // keeps below; how far down it stands for an arrow behind the player.
  static constexpr float RADIUS = 58.f;
  static constexpr float EDGE_GAP = 28.f;
  static constexpr float TOP_ROW = 130.f;
  static constexpr float BEHIND_HEIGHT = 0.6f;

  InstructionPointerUI();

  const PointerPlacement& Placement() const { return placement_; }

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void Place(ui::Ui& ui);
  void Draw(ui::Ui& ui) const;

  PointerPlacement placement_;
  std::vector<Subscription> script_;
};

}  // namespace tb
