#include "player/InstructionPointer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "kit/HudLayout.h"
#include "kit/NotificationUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Ui.h"
#include "player/InstructionArrow.h"
#include "player/InteractionController.h"

namespace tb {

PointerPlacement PlacePointer(const CameraView& view, Vec2 screen, const Vec3& target, PointerInsets insets,
                              float behindHeight) {
  PointerPlacement out;
  if (!(screen.x >= 1.f && screen.y >= 1.f)) return out;
  const Vec3 c = glm::conjugate(glm::normalize(view.rotation)) * (target - view.position);
  const float depth = -c.z;
  const float t = std::tan(glm::radians(std::clamp(view.fieldOfView, 1.f, 179.f)) * 0.5f);
  const float aspect = screen.x / screen.y;
  // The pointer keeps inside this rectangle and is placed from this centre.
  const Vec2 lo{insets.side, std::min(insets.top, screen.y * 0.5f)};
  const Vec2 hi = glm::max(screen - Vec2(insets.side), lo);
  Vec2 centre = (lo + hi) * 0.5f;
  Vec2 d{0.f};
  if (depth > view.nearClip) {
    const Vec2 onScreen{(c.x / (depth * t * aspect) * 0.5f + 0.5f) * screen.x,
                        (0.5f - c.y / (depth * t) * 0.5f) * screen.y};
    if (onScreen.x >= 0.f && onScreen.x <= screen.x && onScreen.y >= 0.f && onScreen.y <= screen.y) return out;
    d = onScreen - centre;
  } else {
    // Behind the view (or level with it): turning left or right brings it round.
    centre.y = std::clamp(screen.y * behindHeight, lo.y, hi.y);
    d = Vec2(c.x < 0.f ? -1.f : 1.f, 0.f);
  }
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || glm::length(d) < 1e-6f) d = Vec2(1.f, 0.f);
  const Vec2 half = glm::max(glm::min(centre - lo, hi - centre), Vec2(0.f));
  const float kx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY;
  const float ky = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY;
  out.shown = true;
  out.position = centre + d * std::min(kx, ky);
  out.angle = std::atan2(d.y, d.x);
  if (kx <= ky)
    out.edge = d.x < 0.f ? ScreenEdge::Left : ScreenEdge::Right;
  else
    out.edge = d.y < 0.f ? ScreenEdge::Top : ScreenEdge::Bottom;
  return out;
}

Vec2 PointerClearOfHud(Vec2 at, const hud::HudLayout& layout, float columnReach, float radius, float gap, bool messageShown) {
  auto overlaps = [&](const ui::Rect& r) {
    return at.x + radius > r.min.x && at.x - radius < r.max.x && at.y + radius > r.min.y && at.y - radius < r.max.y;
  };
  const float bottom = layout.canvas.y - radius - gap;
  const ui::Rect band = layout.notification.Expanded(gap);
  const ui::Rect card = layout.objective.Expanded(gap);
  const ui::Rect column{{layout.columnX - gap, 0.f}, {layout.canvas.x, columnReach + gap}};
  // Each move goes only down or right, so a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    const Vec2 was = at;
    // Along the top the disc would pass under a message: while one shows it comes down below the
    // band, on the same line across, so it still shows which way to turn.
    if (messageShown && overlaps(band)) at.y = std::min(band.max.y + radius, bottom);
    // On the objective card it would hide the step's words: it waits just right of the card.
    if (overlaps(card)) at.x = card.max.x + radius;
    // Under the right column's buttons it waits below them.
    if (overlaps(column)) at.y = std::min(column.max.y + radius, bottom);
    if (at == was) break;
  }
  return at;
}

const char* ScreenEdgeName(ScreenEdge edge) {
  switch (edge) {
    case ScreenEdge::Left: return "left";
    case ScreenEdge::Right: return "right";
    case ScreenEdge::Top: return "top";
    case ScreenEdge::Bottom: return "bottom";
  }
  return "";
}

InstructionPointerUI::InstructionPointerUI() { SetSortOrder(SORT_ORDER); }

void InstructionPointerUI::Start() {
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("instructionPointer", [this](const std::vector<std::string>&) {
      const PointerPlacement& p = placement_;
      if (!p.shown) return nlohmann::json();
      return nlohmann::json{
          {"x", p.position.x}, {"y", p.position.y}, {"angle", glm::degrees(p.angle)}, {"edge", ScreenEdgeName(p.edge)}};
    }));
  }
}

void InstructionPointerUI::OnDestroy() {
  script_.clear();
  Screen::OnDestroy();
}

void InstructionPointerUI::OnGUI(ui::Ui& ui) {
  // Hints over the view: touches go through.
  auto through = ui.PassThrough();
  Place(ui);
  Draw(ui);
}

void InstructionPointerUI::Place(ui::Ui& ui) {
  placement_ = {};
  const std::vector<InstructionArrow*> arrows = InstructionArrow::Shown(world());
  if (arrows.empty()) return;
  if (const InteractionController* c = InteractionController::Instance; c && c->InInteraction()) {
    // Carrying a box or a piece the player walks on and the arrow still leads; the other screens
    // take the view.
    const Interaction* active = c->ActiveInteraction();
    const InteractionType kind = active ? active->GetInteractionType() : InteractionType::Computer;
    if (kind != InteractionType::Box && kind != InteractionType::Furniture) return;
  }
  const RenderSystem* render = world().GetSystem<RenderSystem>();
  if (!render) return;
  const ui::Rect screen = ui.ScreenRect();
  const float scale = ui.Scale() > 0.f ? ui.Scale() : 1.f;
  const PointerInsets insets{(RADIUS + EDGE_GAP) * scale, (TOP_ROW + RADIUS + EDGE_GAP) * scale};
  placement_ =
      PlacePointer(render->CurrentView(), screen.Size(), arrows.front()->transform().Position(), insets, BEHIND_HEIGHT);
  if (placement_.shown)
    placement_.position =
        PointerClearOfHud(placement_.position / scale, hud::LayoutFor(ui), hud::ColumnReach(ui), RADIUS, EDGE_GAP,
                          NotificationUI::Instance && NotificationUI::Instance->MessageVisible()) *
        scale;
  placement_.position += screen.min;
}

void InstructionPointerUI::Draw(ui::Ui& ui) const {
  if (!placement_.shown) return;
  const ui::Rect screen = ui.ScreenRect();
  const float scale = ui.Scale() > 0.f ? ui.Scale() : 1.f;
  const Vec2 fromBottomLeft{(placement_.position.x - screen.min.x) / scale,
                            (screen.max.y - placement_.position.y) / scale};
  const ui::Place disc{ui::Anchor::BottomLeft, fromBottomLeft, {2.f * RADIUS, 2.f * RADIUS}, {0.5f, 0.5f}};
  ui.Solid(disc.Moved({0.f, -5.f}), Color(0.f, 0.f, 0.f, 0.35f), -1.f);  // a soft drop under it
  ui.Solid(disc, ui::Palette::Accent, -1.f);
  // A chevron pointing the way, drawn in pixels about the disc's centre.
  const Vec2 at = placement_.position;
  const Vec2 f{std::cos(placement_.angle), std::sin(placement_.angle)};
  const Vec2 side{-f.y, f.x};
  const float r = RADIUS * scale;
  const std::array<Vec2, 3> chevron = {at - f * (r * 0.2f) + side * (r * 0.45f), at + f * (r * 0.38f),
                                       at - f * (r * 0.2f) - side * (r * 0.45f)};
  ui.Polyline(chevron, ui::Palette::InkLight, 12.f);
}

}  // namespace tb
