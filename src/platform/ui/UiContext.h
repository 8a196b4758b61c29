// Private to the ui module: the state the widgets share within a frame and from the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "platform/ui/Layout.h"
#include "platform/ui/Style.h"
#include "platform/ui/UISystem.h"

namespace tb::ui::detail {

struct FontEntry {
  ImFont* font = nullptr;
  float pixelSize = 0.f;
};

// A rectangle that keeps touches off the world (a panel, a widget), in drawing order.
struct Item {
  std::uint32_t id = 0;
  Rect rect;                     // window pixels, clipped
  std::uint32_t scrollOwner = 0; // the scroll list it sits in, 0 when none
  bool interactive = false;      // can be pressed (a greyed button or a panel only blocks)
};

// The touch that drives the widgets.
struct Pointer {
  int finger = -1;          // fingerId of the touch being followed, -1 when none
  bool down = false;        // held this frame
  bool pressed = false;     // went down this frame
  bool released = false;    // went up this frame (also when cancelled)
  bool canceled = false;    // went away without a release: nothing fires
  Vec2 pos{-1e9f};
  Vec2 pressPos{0.f};
  Vec2 delta{0.f};          // movement since the last frame
  std::uint32_t activeId = 0;    // the widget the touch went down on
  std::uint32_t pressOwner = 0;  // the scroll list that widget sits in
  bool dragging = false;    // a scroll list took the touch over
};

// Small per-widget animation state, kept while the widget is drawn.
struct WidgetAnim {
  float press = 0.f;  // 0..1, eases toward 1 while held
  float value = 0.f;  // widget-specific (a tab strip's selection position)
  bool initialised = false;
  std::int64_t lastFrame = 0;
};

struct Context {
  ImGuiContext* imgui = nullptr;
  ImDrawList* draw = nullptr;
  float scale = 1.f;
  Vec2 screen{1280.f, 720.f};
  Vec2 framebufferScale{1.f};
  float dt = 1.f / 60.f;
  std::int64_t frame = 0;

  std::array<std::vector<FontEntry>, 2> fonts;  // [0] regular, [1] bold; ascending sizes
  float fontScale = 0.f;                         // the scale the fonts were built for

  Pointer ptr;
  std::vector<Item> items, lastItems;
  std::vector<ButtonInfo> buttons, lastButtons;
  bool listWidgets = false;
  std::vector<WidgetInfo> widgets, lastWidgets;
  float baseScale = 1.f;  // the window's own scale, before the player's factor
  float userScale = 1.f;
  std::unordered_map<std::uint32_t, WidgetAnim> anims;
  std::function<void()> onClickSound;
  bool renderer = false;

  // The loaded font that best draws text `pixelSize` tall.
  ImFont* Font(bool bold, float pixelSize) const;
  // The widget on top at `p` in the last frame (0 when none or when that rectangle only blocks).
  const Item* TopmostAt(Vec2 p) const;
  bool Blocks(Vec2 p) const;
  WidgetAnim& Anim(std::uint32_t id);
};

inline ImVec2 ToIm(Vec2 v) { return {v.x, v.y}; }
inline ImU32 ToU32(const Color& c, float alpha = 1.f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

}  // namespace tb::ui::detail
