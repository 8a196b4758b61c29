// LayoutCheck: what a player would trip over on the screen as it was last laid out, from the
// widget listing of the UISystem (UISystem::Widgets). Scripts ask it with `query layoutCheck`;
// the tour's check (scripts/tour.sh --check) asks it on every screen of the tour.
//
// The rules, on what lies above the last scrim or backdrop (a panel over the whole screen): what a
// modal screen dims or a full-screen one hides is out of play.
//   overlap    two tappable controls (buttons, sliders, tab segments, keys) overlap
//   small      a tappable control is less than kMinTapDp dp across in either direction; a dp is
//              UISystem::PixelsPerDp() pixels (a reference unit at 100 % UI scale is 1/2.625 dp),
//              so the rule holds the same at every window size; skipped below 100 % UI scale,
//              where the player chose smaller controls
//   clipped    a text does not fit its box even at the smallest size it may shrink to, spills out
//              of the panel it is drawn in, or runs off the screen (every text on screen, dimmed
//   covers     two things drawn straight on the screens (panels, buttons, texts not inside a
//              panel) overlap, unless they are of one screen and one lies wholly over the other
// Rectangles that only touch, or overlap by less than kSlackPx, do not count.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/UISystem.h"

namespace tb {

struct LayoutWidget {
  WidgetInfo info;
  bool tappable = false;
};

struct LayoutProblem {
  std::string rule;  // "overlap", "small", "clipped", "covers"
  std::string message;
};

struct LayoutCheckInput {
  std::vector<LayoutWidget> widgets;  // in drawing order
  Vec2 screen{0.f};
  float pixelsPerDp = 1.f;
  float userScale = 1.f;
};

inline constexpr float kMinTapDp = 48.f;
inline constexpr float kSlackPx = 1.5f;

std::vector<LayoutProblem> CheckLayout(const LayoutCheckInput& input);

// The last frame's widgets, with whether each is tappable.
LayoutCheckInput LayoutOf(const UISystem& ui);

// One widget as `query widgets` lists it.
nlohmann::json WidgetJson(const LayoutWidget& w, float pixelsPerDp);

}  // namespace tb
