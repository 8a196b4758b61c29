// Private to the ui module: the state the widgets share within a frame and from the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "platform/ui/Layout.h"
#include "platform/ui/RichText.h"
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

// One stretch of a laid-out line in one colour, and where it starts along the line.
struct TextPiece {
  std::string_view text;
  Color color;
  float x = 0.f;
};
struct TextLine {
  std::vector<TextPiece> pieces;
  float width = 0.f;  // without trailing spaces
};
// Tagged text fitted into a box: the font and pixel size it is drawn at, and its lines.
struct TextLayout {
  ImFont* font = nullptr;
  float px = 0.f;
  std::vector<TextLine> lines;
  float widest = 0.f;
};

// The texts laid out in recent frames. A layout depends only on the string, its base colour, the
// pixel size asked for, the weight, wrapping and fitting, and the size of its box (where the box
// lies does not matter), so it is reused while those stay the same: most texts on screen do from
// one frame to the next.
class TextLayoutCache {
 public:
  struct Request {
    std::string_view text;
    Color color;
    float px = 0.f;      // the size asked for, before any fitting
    float width = 0.f;   // the box's width, when wrapping or fitting depends on it (else 0)
    float height = 0.f;  // the box's height, when fitting depends on it (else 0)
    bool bold = false, wrap = false, fit = false;
  };
  // The layout for `request`, made by `layOut` (which fills the runs it is given and the layout
  // pointing into them, and says whether there was a font) when not kept from an earlier frame.
  // Null when there was no font.
  template <class LayOut>
  const TextLayout* Get(const Request& request, std::int64_t frame, LayOut&& layOut);
  // Forgets layouts not used since `frame` (and, past a bound, every layout not used this frame).
  void Prune(std::int64_t oldestKept);
  // Forgets every layout (the fonts they point at were rebuilt).
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string text;
    Request request;  // its text views `text`
    std::vector<TextRun> runs;  // the layout's pieces point into these
    TextLayout layout;
    bool ok = false;
    std::int64_t lastFrame = 0;
  };
  static std::uint64_t Hash(const Request& r);
  static bool Same(const Request& a, const Request& b);
  static constexpr std::size_t kMaxEntries = 4096;
  std::unordered_map<std::uint64_t, Entry> entries_;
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
  std::array<std::vector<unsigned char>, 2> fontFiles;  // the font files' bytes while the atlas reads them

  Pointer ptr;
  std::vector<Item> items, lastItems;
  // This frame's buttons are the first `buttonCount` of `buttons`; the slots past them are kept
  // from an earlier frame so that their strings are refilled rather than made anew.
  std::vector<ButtonInfo> buttons, lastButtons;
  std::size_t buttonCount = 0;
  bool listWidgets = false;
  std::vector<WidgetInfo> widgets, lastWidgets;
  float baseScale = 1.f;  // the window's own scale, before the player's factor
  float userScale = 1.f;
  std::unordered_map<std::uint32_t, WidgetAnim> anims;
  std::function<void()> onClickSound;
  bool renderer = false;
  TextLayoutCache texts;

  // The loaded font that best draws text `pixelSize` tall.
  ImFont* Font(bool bold, float pixelSize) const;
  // The widget on top at `p` in the last frame (0 when none or when that rectangle only blocks).
  const Item* TopmostAt(Vec2 p) const;
  bool Blocks(Vec2 p) const;
  WidgetAnim& Anim(std::uint32_t id);
};

template <class LayOut>
const TextLayout* TextLayoutCache::Get(const Request& request, std::int64_t frame, LayOut&& layOut) {
  const std::uint64_t key = Hash(request);
  auto it = entries_.find(key);
  if (it != entries_.end() && Same(it->second.request, request)) {
    it->second.lastFrame = frame;
    return it->second.ok ? &it->second.layout : nullptr;
  }
  if (it == entries_.end()) {
    if (entries_.size() >= kMaxEntries) Prune(frame);
    it = entries_.try_emplace(key).first;
  }
  // New, or another request with the same hash: laid out afresh in place (entries never move, so
  // the pieces' views into the entry's own runs stay valid).
  Entry& e = it->second;
  e.text.assign(request.text);
  e.request = request;
  e.request.text = e.text;
  e.layout = TextLayout{};
  e.ok = layOut(e.runs, e.layout);
  e.lastFrame = frame;
  return e.ok ? &e.layout : nullptr;
}

inline ImVec2 ToIm(Vec2 v) { return {v.x, v.y}; }
inline ImU32 ToU32(const Color& c, float alpha = 1.f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

}  // namespace tb::ui::detail
