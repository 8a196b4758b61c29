/*
 * Lays out, draws and answers touches for widgets in one pass. A call turns its Place into pixels
 * against the container on top of the stack, puts a touch rectangle in the shared context, draws,
 * and returns what the touch did. Containers push an entry carrying rectangle, clip, opacity,
 * touch rules and scale, and the returned Scope pops it, so scopes must end in reverse order and
 * before the Ui does. What has to outlive a frame, such as press animations, sits in the context
 * under the widget's id, so ids must stay the same from frame to frame.
 */
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "platform/ui/Draw.h"
#include "platform/ui/RecyclingScrollList.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiContext.h"

namespace tb::ui {

using detail::DrawGlyph;
using detail::DrawRichText;
using detail::DrawSprite;
using detail::FillRound;
using detail::Shade;
using detail::SoftShadow;
using detail::ToIm;
using detail::ToU32;

namespace {

constexpr float kPi = 3.14159265358979f;

// The part of a label that is shown: everything before "##".
std::string_view Shown(std::string_view label) {
  // A label that starts with "##" shows nothing but still makes an id.
  const std::size_t cut = label.find("##");
  return cut == std::string_view::npos ? label : label.substr(0, cut);
}

// Exponential easing that does not depend on the frame rate. At rate 14 from 0 to 1, one step of
// 0.1 s leaves exp(-1.4), about 0.25, of the way to go, and two steps of 0.05 s leave the same.
float Approach(float current, float target, float rate, float dt) {
  return target + (current - target) * std::exp(-rate * dt);
}

// Needed ahead of clamping: std::clamp hands a NaN back unchanged, because its comparisons with
// NaN are false.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// A Scope that was moved from has a null ui_, so a container is popped once however often its
// Scope is handed on.
Ui::Scope::~Scope() {
  if (ui_) ui_->Pop();
}

std::uint32_t Ui::IdSeed(std::string_view screenName) { return ImHashStr(screenName.data(), screenName.size()); }

Ui::Ui(detail::Context& context, std::string_view screenName, float alpha, bool interactable)
    : Ui(context, screenName, IdSeed(screenName), alpha, interactable) {}

// The constructor swaps this in and the destructor swaps it back, so the capacity survives from
// one Ui to the next. A second Ui alive on the same thread finds an empty vector and allocates its
// own.
std::vector<Ui::Container>& Ui::SpareStack() {
  thread_local std::vector<Container> spare;
  return spare;
}

std::string& Ui::SpareName() {
  thread_local std::string spare;
  return spare;
}

// The swapped-in storage may still hold the last Ui's containers and name, hence the clear and
// assign. The root container spans the screen in both rect and clip, and a NaN opacity makes it
// invisible. Its `blocks` follows `interactable`, so a screen that is not interactable registers
// no touch rectangles at all.
Ui::Ui(detail::Context& context, std::string_view screenName, std::uint32_t seed, float alpha, bool interactable)
    : ctx_(&context) {
  screen_.swap(SpareName());
  screen_.assign(screenName);
  stack_.swap(SpareStack());
  stack_.clear();
  stack_.reserve(8);  // panels in groups in scroll lists: rarely deeper
  const Rect screen{{0.f, 0.f}, context.screen};
  stack_.push_back({seed, screen, screen, Clamp01(Finite(alpha, 0.f)), interactable, 0u, interactable, {}, context.scale});
}

Ui::~Ui() {
  // The root entry holds the scale this Ui started with. It has to be read before the stack is
  // swapped away on the next line.
  ctx_->scale = stack_.front().scale;
  SpareStack().swap(stack_);
  SpareName().swap(screen_);
}

void Ui::Pop() {
  // The root entry stays, so Top() is valid for the whole life of the Ui.
  if (stack_.size() > 1) stack_.pop_back();
  // Each entry stores its own scale, so this undoes the shrinking a Panel may have applied.
  ctx_->scale = Top().scale;
}

float Ui::Scale() const { return ctx_->scale; }
std::int64_t Ui::Frame() const { return ctx_->frame; }
float Ui::UserScale() const { return ctx_->userScale; }
Rect Ui::ScreenRect() const { return {{0.f, 0.f}, ctx_->screen}; }
Rect Ui::CurrentRect() const { return Top().rect; }
// The ui:: qualifier reaches the free function, which this member's name would otherwise hide.
Rect Ui::Resolve(const Place& place) const { return ui::Resolve(place, Top().rect, ctx_->scale); }
float Ui::Alpha() const { return Top().alpha; }
bool Ui::Interactable() const { return Top().interactable; }
float Ui::DeltaTime() const { return ctx_->dt; }

// The container's id seeds the hash, so "OK" in two panels gives two ids, while the same key twice
// in one container gives one id shared by both. ImGui restarts the hash at "###", so "Score
// 5###score" keeps its id when the number changes.
std::uint32_t Ui::MakeId(std::string_view key) const { return ImHashStr(key.data(), key.size(), Top().id); }
std::uint32_t Ui::MakeId(std::uint64_t key) const { return ImHashData(&key, sizeof key, Top().id); }

Ui::Scope Ui::PushContainer(std::uint32_t id, const Rect& rect, const Rect& clip, float alpha, bool interactable, std::uint32_t scrollOwner) {
  // Built in full before the push, since `clip` may refer to an entry of the stack that the push
  // can move. The alpha is taken as final: callers multiply in the parent's opacity themselves.
  // Likewise `clip` is not cut to the parent's here.
  const Container next{id, rect, clip, Clamp01(Finite(alpha, 0.f)), interactable, scrollOwner, Top().blocks, Top().card, Top().scale};
  const bool visible = !rect.Intersect(clip).Empty() && next.alpha > 0.001f;
  // Pushed even when not visible, because the Scope pops one entry either way.
  stack_.push_back(next);
  return Scope(this, visible);
}

// Works from the pointer state already in the context: only the widget whose id is activeId gets a
// press, and none does while the pointer is dragging. Sliding off a pressed widget drops `held`
// but keeps `active`; sliding back restores `held`, and releasing outside gives no click.
Ui::PressState Ui::Interact(std::uint32_t id, const Rect& rect, bool interactable) {
  const Container& c = Top();
  const Rect clipped = rect.Intersect(c.clip);
  const bool live = interactable && c.interactable && c.blocks;
  // A disabled widget is registered too, marked as not live, so it still occupies its place on the
  // screen.
  if (c.blocks && !clipped.Empty()) ctx_->items.push_back({id, clipped, c.scrollOwner, live});
  PressState st;
  const detail::Pointer& p = ctx_->ptr;
  if (!live || p.activeId != id || p.dragging) return st;
  const bool over = clipped.Contains(p.pos);
  st.active = true;
  st.held = p.down && over;
  st.clicked = p.released && !p.canceled && over;
  return st;
}

void Ui::ListWidget(int kind, std::string_view text, const Rect& rect, bool interactable, std::uint32_t id) {
  if (!ctx_->listWidgets) return;
  const Container& c = Top();
  WidgetInfo w;
  w.kind = static_cast<WidgetInfo::Kind>(kind);
  w.screen = screen_;
  w.text = StripRichText(text);
  w.rect = rect;
  w.visible = rect.Intersect(c.clip);
  // An entirely clipped or transparent widget gets an empty `visible`, so that field alone tells
  // whether it can be seen.
  if (w.visible.Empty() || c.alpha <= 0.001f) w.visible = {};
  w.card = c.card;
  w.interactable = interactable && c.interactable && c.blocks;
  w.scrolled = c.scrollOwner != 0;
  // The root container is not counted: a widget placed straight on the screen has depth 0.
  w.depth = int(stack_.size()) - 1;
  w.widgetId = id;
  ctx_->widgets.push_back(std::move(w));
}

void Ui::TextIn(std::string_view text, const Rect& rect, const TextStyle& style, float alpha) {
  if (ctx_->listWidgets && !text.empty()) {
    // ListWidget appends exactly one entry while listing is on, which is why back() below is this
    // text. Nothing may be listed between the two.
    ListWidget(int(WidgetInfo::Kind::Text), text, rect, false, 0);
    if (auto extent = detail::MeasureRichText(*ctx_, text, rect, style)) {
      ctx_->widgets.back().ink = extent->ink;
      ctx_->widgets.back().fits = extent->fits;
    }
  }
  DrawRichText(*ctx_, text, rect, style, alpha);
}

Rect Ui::TouchRect(const Rect& face) const {
  // 48 dp, smaller only where the player chose a smaller UI scale (or a panel is drawn smaller to fit).
  const float least = std::min(ctx_->scale, ctx_->baseScale) * UISystem::kUnitsPerDp * UISystem::kMinTouchDp;
  // Half of what is missing goes on each side, so the centre stays put. With `least` at 48, a 30 x
  // 60 face grows by 9 left and right and not at all in height.
  const Vec2 grow = glm::max(Vec2(least) - face.Size(), Vec2(0.f)) * 0.5f;
  return {face.min - grow, face.max + grow};
}

// Fills the button list, and also the widget list when that is on. The widget entry gets the grown
// touch rectangle, while ButtonInfo::rect is the drawn face. The id keeps the full label, "##"
// part included.
void Ui::RecordButton(std::string_view label, std::uint32_t id, const Rect& rect, const Rect& touch, bool interactable) {
  ListWidget(int(WidgetInfo::Kind::Button), Shown(label), touch, interactable, id);
  const Container& c = Top();
  // The vector grows only when buttonCount has reached its end, so existing entries and their
  // strings are reused. Entries from buttonCount on are leftovers and must not be read.
  if (ctx_->buttonCount == ctx_->buttons.size()) ctx_->buttons.emplace_back();
  ButtonInfo& info = ctx_->buttons[ctx_->buttonCount++];
  StripRichText(Shown(label), info.label);
  info.id.assign(label);
  info.screen.assign(screen_);
  info.rect = rect;
  info.visible = rect.Intersect(c.clip);
  if (info.visible.Empty() || c.alpha <= 0.001f) info.visible = {};
  info.interactable = interactable && c.interactable && c.blocks;
  info.widgetId = id;
}

// --- Containers -------------------------------------------------------------------------------

namespace {

// The largest factor (at most 1) by which `rect` may be scaled about `anchor` and lie in `screen`.
float FitFactor(const Rect& rect, Vec2 anchor, const Rect& screen) {
  float k = 1.f;
  auto side = [&](float edge, float limit, float a) {
    // edge(k) = a + k * (edge - a) must stay on the inner side of limit.
    const float reach = edge - a, room = limit - a;
    // The edge lies further from the anchor than the screen's edge on the same side. With the
    // anchor at 500, the edge at 1100 and the limit at 1000, reach is 600 and room 500, so k
    // becomes 0.83 and the edge lands on 1000. The smallest k of the four sides wins.
    if (std::abs(reach) > 1e-3f && reach * room > 0.f && std::abs(reach) > std::abs(room)) k = std::min(k, room / reach);
    if (reach * room < 0.f) k = std::min(k, 0.f);
  };
  side(rect.min.x, screen.min.x, anchor.x);
  side(rect.max.x, screen.max.x, anchor.x);
  side(rect.min.y, screen.min.y, anchor.y);
  side(rect.max.y, screen.max.y, anchor.y);
  return k;
}

}  // namespace

Ui::Scope Ui::Panel(std::string_view id, const Place& place, const PanelStyle& style) {
  Rect rect = Resolve(place);
  // Only a panel directly on the root is fitted; deeper ones already inherit its reduced scale.
  if (stack_.size() == 1 && place.anchor != Anchor::Fill) {
    const Rect screen = ScreenRect();
    const Vec2 anchor = screen.min + AnchorPoint(place.anchor) * screen.Size();
    const float k = FitFactor(rect, anchor, screen);
    // At 0.2 or below the panel keeps its full size instead of becoming unreadably small.
    if (k < 1.f && k > 0.2f) {
      ctx_->scale *= k;  // restored when the panel's scope ends
      // Place values are reference units, so resolving again under the new scale shrinks both the
      // offset and the size.
      rect = Resolve(place);
    }
  }
  const std::uint32_t pid = MakeId(id);
  const Container& parent = Top();
  const float alpha = parent.alpha * Clamp01(Finite(style.alpha, 1.f));
  const bool visible = !rect.Intersect(parent.clip).Empty() && alpha > 0.001f;
  const float s = ctx_->scale;
  if (visible && (style.background.a > 0.f || style.borderWidth > 0.f)) {
    const float radius = style.radius * s;
    if (style.shadow) SoftShadow(ctx_->draw, rect, radius, alpha, 30.f * s, 10.f * s);
    FillRound(ctx_->draw, rect, style.background, alpha, radius);
    if (ctx_->draw && style.borderWidth > 0.f && style.border.a > 0.f)
      ctx_->draw->AddRect(ToIm(rect.min), ToIm(rect.max), ToU32(style.border, alpha), detail::ClampRadius(rect, radius), 0,
                          std::max(1.f, style.borderWidth * s));
    if (parent.blocks) {
      const Rect clipped = rect.Intersect(parent.clip);
      // Registered as not live: the card takes up touches but never reports a press. It goes in
      // before the items of the widgets inside it.
      if (!clipped.Empty()) ctx_->items.push_back({pid, clipped, parent.scrollOwner, false});
    }
  }
  const bool drawn = visible && (style.background.a > 0.f || style.borderWidth > 0.f);
  if (drawn) ListWidget(int(WidgetInfo::Kind::Panel), id, rect, false, pid);
  // Only `interactable` is switched off by the style. `blocks` is passed on from the parent, so a
  // panel that takes no input still registers its background.
  const bool interactable = parent.interactable && style.interactable;
  // The new entry is complete before the push can move the stack, and `parent` must not be read
  // afterwards. Opacity multiplies down the tree: a 0.5 panel in a 0.5 panel draws at 0.25.
  stack_.push_back({pid, rect, parent.clip, alpha, interactable, parent.scrollOwner, parent.blocks, drawn ? rect : parent.card, ctx_->scale});
  return Scope(this, visible);
}

// The parent's clip is passed on unchanged, so children may draw outside the group's own
// rectangle.
Ui::Scope Ui::Group(std::string_view id, const Place& place, float alpha) {
  const Rect rect = Resolve(place);
  const Container& parent = Top();
  return PushContainer(MakeId(id), rect, parent.clip, parent.alpha * Clamp01(Finite(alpha, 1.f)), parent.interactable, parent.scrollOwner);
}

bool Ui::Scrim(Color color) {
  const Rect screen = ScreenRect();
  const std::uint32_t id = MakeId(std::string_view("##scrim"));
  // A click needs the press to have begun on the scrim itself, so a touch that starts on another
  // widget and ends here does not count.
  const PressState st = Interact(id, screen, true);
  if (Top().alpha > 0.001f) ListWidget(int(WidgetInfo::Kind::Scrim), "", screen, false, id);
  FillRound(ctx_->draw, screen, color, Top().alpha, 0.f);
  return st.clicked;
}

// --- Buttons ----------------------------------------------------------------------------------

bool Ui::Button(std::string_view label, const Place& place, const ButtonStyle& style) {
  // A hidden label still makes the id and is still recorded for lookup.
  return ButtonAt(label, MakeId(label), Resolve(place), style, !style.showLabel);
}

bool Ui::IconButton(std::string_view name, Glyph glyph, const Place& place, ButtonStyle style) {
  style.glyph = glyph;
  style.showLabel = false;
  return ButtonAt(name, MakeId(name), Resolve(place), style, true);
}

bool Ui::IconButton(std::string_view name, const Sprite& icon, const Place& place, ButtonStyle style) {
  style.icon = icon;
  style.showLabel = false;
  return ButtonAt(name, MakeId(name), Resolve(place), style, true);
}

// Touch, recording and animation come before the visibility test, so the result does not depend on
// whether anything is drawn.
bool Ui::ButtonAt(std::string_view label, std::uint32_t id, const Rect& rect, const ButtonStyle& style, bool iconOnly) {
  const Rect touch = TouchRect(rect);
  const PressState st = Interact(id, touch, style.interactable);
  RecordButton(label, id, rect, touch, style.interactable);

  detail::WidgetAnim& anim = ctx_->Anim(id);
  // Going down is faster than coming up: in a frame of 1/60 s the press covers about 39 % of the
  // remaining way, the release about 21 %.
  anim.press = Approach(anim.press, st.held ? 1.f : 0.f, st.held ? 30.f : 14.f, ctx_->dt);

  const Container& c = Top();
  const float alpha = c.alpha;
  // The face is built only to be drawn or listed (its label is a text of the widget list).
  const bool shown = ctx_->draw || ctx_->listWidgets;
  if (shown && alpha > 0.001f && !rect.Intersect(c.clip).Empty() && !rect.Empty()) {
    ImDrawList* dl = ctx_->draw;
    const float s = ctx_->scale;
    const bool enabled = style.interactable && c.interactable;
    const Color face = enabled ? style.face : Palette::Disabled;
    const Color ink = enabled ? style.text : Palette::DisabledInk;
    // The channels add up to 3 for white, so 0.9 each (2.7) counts as light and gets a grey lip
    // instead of a darker shade of the face.
    const bool light = face.r + face.g + face.b > 2.6f;
    const Color lipColor = light ? Rgb(0xCDD3DA, face.a) : Shade(face, 0.74f);
    const float radius = style.radius < 0.f ? 1e6f : style.radius * s;
    // The lip is 7.5 % of the height. The extra 2 px in the upper bound keep it from falling below
    // the lower one at small scales, which std::clamp requires.
    const float lip = std::clamp(rect.Height() * 0.075f, 2.f, 12.f * s + 2.f);
    const float p = anim.press;

    SoftShadow(dl, {rect.min + Vec2(0.f, lip), rect.max}, radius, alpha * (0.75f - 0.4f * p), 12.f * s, 5.f * s);
    FillRound(dl, {rect.min + Vec2(0.f, lip), rect.max}, lipColor, alpha, radius);
    // The face slides down over the lip without changing height: with a height of 100 and a lip of
    // 7.5 it covers 0 to 92.5 at rest and 7.5 to 100 when pressed.
    const Rect faceRect{rect.min + Vec2(0.f, lip * p), rect.max - Vec2(0.f, lip * (1.f - p))};
    FillRound(dl, faceRect, face, alpha, radius);

    // Content: an icon and/or the label, centred on the face.
    const float h = faceRect.Height();
    const bool hasGlyph = style.glyph != Glyph::None;
    const bool hasIcon = style.icon.texture != 0;
    const std::string_view text = iconOnly ? std::string_view() : Shown(label);
    const float iconSize = (hasGlyph ? 0.5f : 0.66f) * h;
    const float pad = std::min(h * 0.35f, 36.f * s);
    if (text.empty()) {
      if (hasGlyph) DrawGlyph(dl, style.glyph, faceRect.Center(), iconSize, ink, alpha);
      if (hasIcon) DrawSprite(dl, style.icon, Rect::FromPosSize(faceRect.Center() - Vec2(iconSize * 0.5f), Vec2(iconSize)), Color(1.f), alpha, true);
    } else {
      TextStyle ts;
      // Text sizes are in reference units while h is in pixels, hence the division. With h at 100
      // and a scale of 2, the result is min(42, 128) / 2 = 21.
      ts.size = style.textSize > 0.f ? style.textSize : std::min(h * 0.42f, 64.f * s) / s;
      ts.color = ink;
      ts.bold = true;
      Rect textRect{faceRect.min + Vec2(pad, 0.f), faceRect.max - Vec2(pad, 0.f)};
      if (hasGlyph || hasIcon) {
        const float gap = iconSize * 0.3f;
        // The label's width is capped at what the icon and gap leave, then all three are centred
        // as one group: 50 + 15 + 135 = 200 starts 100 left of the centre.
        const float tw = std::min(detail::TextWidth(*ctx_, StripRichText(text), true, ts.size * s), textRect.Width() - iconSize - gap);
        const float total = iconSize + gap + tw;
        const float x0 = faceRect.Center().x - total * 0.5f;
        const Rect iconRect = Rect::FromPosSize({x0, faceRect.Center().y - iconSize * 0.5f}, Vec2(iconSize));
        if (hasGlyph) DrawGlyph(dl, style.glyph, iconRect.Center(), iconSize, ink, alpha);
        if (hasIcon) DrawSprite(dl, style.icon, iconRect, Color(1.f), alpha, true);
        // The rectangle is one pixel wider than the measured text, and the text is left-aligned so
        // that it stays next to the icon.
        textRect = {{iconRect.max.x + gap, faceRect.min.y}, {iconRect.max.x + gap + tw + 1.f, faceRect.max.y}};
        ts.align = Align::Left;
      }
      TextIn(text, textRect, ts, alpha);
    }
  }

  if (st.clicked && style.clickSound && ctx_->onClickSound) ctx_->onClickSound();
  return st.clicked;
}

// --- Slider -----------------------------------------------------------------------------------

bool Ui::Slider(std::string_view id, float& value, float min, float max, const Place& place, const SliderStyle& style) {
  // The range is repaired before use: a non-finite min becomes 0, a non-finite max becomes min,
  // and reversed bounds are swapped, so the clamp below has valid bounds.
  min = Finite(min, 0.f);
  max = Finite(max, min);
  if (max < min) std::swap(min, max);
  // The comparison at the end uses the clamped value, so merely pulling an out-of-range value back
  // does not count as a change: 7 in a range of 0 to 1 becomes 1 and returns false.
  const float before = std::clamp(Finite(value, min), min, max);
  value = before;

  const Rect rect = Resolve(place);
  const std::uint32_t wid = MakeId(id);
  const Rect touch = TouchRect(rect);
  const PressState st = Interact(wid, touch, style.interactable);
  ListWidget(int(WidgetInfo::Kind::Slider), id.substr(0, id.find("##")), touch, style.interactable, wid);
  const float knobR = rect.Height() * 0.42f;
  // The ends are inset by the knob's radius, so the resting knob stays inside the rectangle. At
  // 400 x 50 the radius is 21 and the centre travels from 21 to 379.
  const float x0 = rect.min.x + knobR;
  const float x1 = rect.max.x - knobR;

  const detail::Pointer& p = ctx_->ptr;
  // Tests `active` rather than `held`, so the knob follows a finger that has left the slider. The
  // release frame still counts, a cancelled touch does not, and x1 > x0 guards the division.
  if (st.active && (p.down || p.released) && !p.canceled && x1 > x0) {
    float v = min + (max - min) * Clamp01((p.pos.x - x0) / (x1 - x0));
    // Steps count from min. The clamp matters when the range is not a whole number of steps: from
    // 0 to 1 with step 0.6, the far end rounds to 1.2 and is cut back to 1.
    if (style.step > 0.f) v = std::clamp(min + std::round((v - min) / style.step) * style.step, min, max);
    value = v;
  }

  detail::WidgetAnim& anim = ctx_->Anim(wid);
  anim.press = Approach(anim.press, st.active && p.down ? 1.f : 0.f, 20.f, ctx_->dt);

  const Container& c = Top();
  if (c.alpha > 0.001f && !rect.Intersect(c.clip).Empty()) {
    ImDrawList* dl = ctx_->draw;
    const float s = ctx_->scale;
    const bool enabled = style.interactable && c.interactable;
    const float t = max > min ? (value - min) / (max - min) : 0.f;
    const float cy = rect.Center().y;
    const float th = rect.Height() * 0.26f;
    const Rect track{{x0 - th * 0.5f, cy - th * 0.5f}, {x1 + th * 0.5f, cy + th * 0.5f}};
    const float kx = x0 + (x1 - x0) * t;
    FillRound(dl, track, style.track, c.alpha, -1.f);
    FillRound(dl, {track.min, {kx, track.max.y}}, enabled ? style.fill : Palette::Disabled, c.alpha, -1.f);
    const float r = knobR * (1.f + 0.08f * anim.press);
    const Rect knob = Rect::FromPosSize({kx - r, cy - r}, Vec2(2.f * r));
    SoftShadow(dl, knob, r, c.alpha, 10.f * s, 4.f * s);
    if (dl) {
      dl->AddCircleFilled(ToIm({kx, cy}), r, ToU32(style.knob, c.alpha), 48);
      dl->AddCircleFilled(ToIm({kx, cy}), r * 0.38f, ToU32(enabled ? style.fill : Palette::Disabled, c.alpha), 32);
    }
  }
  return value != before;
}

// --- Tabs -------------------------------------------------------------------------------------

int Ui::Tabs(std::string_view id, std::span<const std::string_view> labels, int selected, const Place& place) {
  // Also keeps the later division by the number of tabs from being one by zero.
  if (labels.empty()) return -1;
  const Rect rect = Resolve(place);
  const std::uint32_t base = MakeId(id);
  const float s = ctx_->scale;
  const int n = int(labels.size());
  const Container& c = Top();
  ImDrawList* dl = ctx_->draw;

  detail::WidgetAnim& anim = ctx_->Anim(base);
  const float target = float(std::clamp(selected, 0, n - 1));
  // On first use the highlight starts at the selected tab; otherwise it would slide in from the
  // stored value.
  if (!anim.initialised) anim.value = target;
  anim.initialised = true;
  anim.value = Approach(anim.value, target, 16.f, ctx_->dt);

  const float pad = std::min(10.f * s, rect.Height() * 0.1f);
  const Rect inner = rect.Expanded(-pad);
  const float segment = inner.Width() / float(n);
  const bool drawn = c.alpha > 0.001f && !rect.Intersect(c.clip).Empty();
  if (drawn) {
    FillRound(dl, rect, Palette::Track, c.alpha, -1.f);
    if (selected >= 0 && selected < n) {
      // anim.value is a fractional tab index. Halfway from tab 0 to tab 1 it is 0.5, which puts
      // the highlight half a segment along.
      const Rect sel = Rect::FromPosSize({inner.min.x + anim.value * segment, inner.min.y}, {segment, inner.Height()});
      SoftShadow(dl, sel, 1e6f, c.alpha, 8.f * s, 3.f * s);
      FillRound(dl, sel, Palette::Primary, c.alpha, -1.f);
    }
  }

  int tapped = -1;
  for (int i = 0; i < n; ++i) {
    const Rect seg = Rect::FromPosSize({inner.min.x + float(i) * segment, inner.min.y}, {segment, inner.Height()});
    // Seeded with the strip's id because no container is pushed for the tabs. Two equal labels in
    // one strip would share an id.
    const std::uint32_t sid = ImHashStr(labels[i].data(), labels[i].size(), base);
    const Rect touch = TouchRect(seg);
    const PressState st = Interact(sid, touch, true);
    RecordButton(labels[i], sid, seg, touch, true);
    if (drawn) {
      TextStyle ts;
      ts.size = std::min(seg.Height() * 0.44f, 48.f * s) / s;
      ts.bold = true;
      const float closeness = 1.f - std::min(1.f, std::abs(anim.value - float(i)));
      // The ink follows the sliding highlight: at 0.25, tab 0 is three quarters light and tab 1
      // one quarter. With a negative selection all labels stay muted.
      ts.color = detail::MixColor(Palette::InkMuted, Palette::InkLight, selected >= 0 ? closeness : 0.f);
      const Rect textRect = seg.Expanded(-pad).Translated({0.f, st.held ? 2.f * s : 0.f});
      TextIn(Shown(labels[i]), textRect, ts, c.alpha);
    }
    if (st.clicked) {
      tapped = i;
      if (ctx_->onClickSound) ctx_->onClickSound();
    }
  }
  // Only the tap is reported; the caller has to store it and pass it as `selected` in the next
  // frame.
  return tapped;
}

// --- Keypad -----------------------------------------------------------------------------------

KeyPress Ui::Keypad(std::string_view id, const Place& place, std::string_view display, int columns) {
  const bool wide = columns == 4;
  const Rect rect = Resolve(place);
  const float s = ctx_->scale;
  const Container& parent = Top();
  // Held until the function returns, so the keys' ids are seeded by the keypad's id and two
  // keypads on one screen stay apart. `parent` must not be read after this push.
  Scope scope = PushContainer(MakeId(id), rect, parent.clip, parent.alpha, parent.interactable, parent.scrollOwner);
  const bool hasDisplay = !display.empty();
  // Three columns need five rows of keys and four columns need four; a display adds one on top,
  // and `first` moves the keys below it.
  const int rows = (hasDisplay ? 1 : 0) + (wide ? 4 : 5);
  const int first = hasDisplay ? 1 : 0;
  const float gap = std::min(18.f * s, rect.Width() * 0.03f);

  if (hasDisplay) {
    const Rect field = GridCell(rect, 1, rows, 0, 0, gap);
    FillRound(ctx_->draw, field, Palette::PanelAlt, Alpha(), 22.f * s);
    TextStyle ts;
    ts.size = std::min(field.Height() * 0.62f, 84.f * s) / s;
    ts.bold = true;
    ts.align = Align::Right;
    const float pad = std::min(28.f * s, field.Height() * 0.3f);
    TextIn(display, {field.min + Vec2(pad, 0.f), field.max - Vec2(pad, 0.f)}, ts, Alpha());
  }

  ButtonStyle digit = ButtonStyle::Secondary();
  digit.radius = 24.f;
  digit.face = Rgb(0xF7F8FA);
  const int cols = wide ? 4 : 3;
  digit.textSize = std::min(GridCell(rect, cols, rows, 0, 0, gap).Height() * 0.5f, 72.f * s) / s;
  KeyPress result;
  auto key = [&](std::string_view label, int col, int row, const ButtonStyle& style, bool iconOnly, int span = 1) {
    return ButtonAt(label, MakeId(label), GridCell(rect, cols, rows, col, first + row, gap, span), style, iconOnly);
  };
  static constexpr const char* kDigits[3][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}};
  // All keys run each frame, pressed or not, since the call is also what draws and registers them.
  // Only one id can be active at a time, so at most one key sets the result.
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col)
      if (key(kDigits[r][col], col, r, digit, false)) result = {KeyPress::Kind::Char, kDigits[r][col][0]};
  ButtonStyle del = ButtonStyle::Accent();
  del.radius = 24.f;
  del.glyph = Glyph::Backspace;
  ButtonStyle ok = ButtonStyle::Primary();
  ok.radius = 24.f;
  ok.textSize = digit.textSize;
  if (key(".", wide ? 3 : 0, wide ? 1 : 3, digit, false)) result = {KeyPress::Kind::Char, '.'};
  if (key("0", wide ? 3 : 1, wide ? 2 : 3, digit, false)) result = {KeyPress::Kind::Char, '0'};
  if (key("Del", wide ? 3 : 2, wide ? 0 : 3, del, true)) result = {KeyPress::Kind::Delete, 0};
  if (key("OK", 0, wide ? 3 : 4, ok, false, cols)) result = {KeyPress::Kind::Ok, 0};
  return result;
}

void Ui::ScrollList(RecyclingScrollList& list, const Place& place) {
  // The id comes from the list's address, so a list that is moved or recreated elsewhere counts as
  // a new one.
  list.Draw(*this, MakeId(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&list))), Resolve(place));
}

// --- Visuals ----------------------------------------------------------------------------------

void Ui::Text(std::string_view text, const Place& place, const TextStyle& style) {
  const Container& c = Top();
  const Rect rect = Resolve(place);
  // Text that is clipped away or transparent is not listed either, since listing happens in
  // TextIn.
  if (c.alpha <= 0.001f || rect.Intersect(c.clip).Empty()) return;
  TextIn(text, rect, style, c.alpha);
}

void Ui::Image(const Sprite& sprite, const Place& place, Color tint, bool preserveAspect) {
  DrawSprite(ctx_->draw, sprite, Resolve(place), tint, Top().alpha, preserveAspect);
}

void Ui::Icon(Glyph glyph, const Place& place, Color color) {
  const Rect r = Resolve(place);
  DrawGlyph(ctx_->draw, glyph, r.Center(), std::min(r.Width(), r.Height()), color, Top().alpha);
}

Ui::Scope Ui::PassThrough() {
  const Container c = Top();  // a copy: the push below may move the stack
  // With `blocks` false, Interact registers nothing inside. The id is the parent's, so a widget
  // keeps the same id whether or not it is wrapped.
  stack_.push_back({c.id, c.rect, c.clip, c.alpha, false, c.scrollOwner, false, c.card, c.scale});
  return Scope(this, c.alpha > 0.001f);
}

void Ui::Solid(const Place& place, Color color, float radius) {
  // Registers no touch rectangle, so touches are not stopped here. A negative radius is passed as
  // -1, unscaled.
  FillRound(ctx_->draw, Resolve(place), color, Top().alpha, radius < 0.f ? -1.f : radius * ctx_->scale);
}

void Ui::Polyline(std::span<const Vec2> points, Color color, float thickness) {
  const float alpha = Top().alpha;
  // The points are already pixels and are drawn as given; only the thickness is scaled, and it
  // does not go below one pixel.
  if (!ctx_->draw || points.size() < 2 || alpha <= 0.001f) return;
  std::vector<ImVec2> pts;
  pts.reserve(points.size());
  for (const Vec2& p : points) pts.emplace_back(p.x, p.y);
  ctx_->draw->AddPolyline(pts.data(), int(pts.size()), ToU32(color, alpha), ImDrawFlags_None,
                          std::max(1.f, thickness * ctx_->scale));
}

void Ui::FillBar(float amount, const Place& place, const BarStyle& style) {
  amount = Clamp01(Finite(amount, 0.f));
  const Rect rect = Resolve(place);
  const float alpha = Top().alpha;
  if (alpha <= 0.001f || rect.Empty()) return;
  const float radius = style.radius < 0.f ? -1.f : style.radius * ctx_->scale;
  FillRound(ctx_->draw, rect, style.back, alpha, radius);
  if (amount <= 0.f) return;
  const Rect fill{rect.min, {rect.min.x + rect.Width() * amount, rect.max.y}};
  if (style.image.texture != 0) {
    Sprite cropped = style.image;
    // The image is cropped along with the bar, so it is uncovered rather than squeezed: at 0.25
    // only the left quarter of its texture range is shown.
    cropped.uv1.x = style.image.uv0.x + (style.image.uv1.x - style.image.uv0.x) * amount;
    DrawSprite(ctx_->draw, cropped, fill, style.fill, alpha, false, detail::ClampRadius(fill, radius < 0.f ? 1e6f : radius));
  } else {
    FillRound(ctx_->draw, fill, style.fill, alpha, radius);
  }
}

void Ui::RadialFill(float amount, const Place& place, const RadialStyle& style) {
  amount = Clamp01(Finite(amount, 0.f));
  const Rect rect = Resolve(place);
  const float alpha = Top().alpha;
  if (alpha <= 0.001f || rect.Empty()) return;
  ImDrawList* dl = ctx_->draw;
  if (!dl) return;
  const ImVec2 c = ToIm(rect.Center());
  const float radius = std::min(rect.Width(), rect.Height()) * 0.5f;
  // Angles start at three o'clock and grow clockwise because y points down, so minus a quarter
  // turn is twelve o'clock. A clockwise 0.25 therefore ends at three o'clock.
  const float start = -kPi / 2.f;
  const float sweep = (style.clockwise ? 1.f : -1.f) * amount * 2.f * kPi;
  const int segments = std::clamp(int(radius * 0.5f), 24, 96);
  if (style.thickness > 0.f) {
    const float th = std::min(style.thickness * ctx_->scale, radius);
    // A stroke is centred on its path, so the path runs half a thickness inside: radius 100 and
    // thickness 20 give a path at 90 and a ring from 80 to 100.
    const float mid = radius - th * 0.5f;
    if (style.back.a > 0.f) dl->AddCircle(c, mid, ToU32(style.back, alpha), segments, th);
    if (amount > 0.f) {
      dl->PathArcTo(c, mid, start, start + sweep, std::max(2, int(float(segments) * amount)));
      // A full ring is closed so that its two ends join without a seam.
      dl->PathStroke(ToU32(style.fill, alpha), amount >= 1.f ? ImDrawFlags_Closed : 0, th);
    }
    return;
  }
  if (style.back.a > 0.f) dl->AddCircleFilled(c, radius, ToU32(style.back, alpha), segments);
  // A pie in wedges of at most a quarter turn, each convex.
  const int wedges = std::max(1, int(std::ceil(amount * 4.f - 1e-4f)));
  for (int w = 0; w < wedges && amount > 0.f; ++w) {
    const float a0 = start + sweep * float(w) / float(wedges);
    const float a1 = start + sweep * float(w + 1) / float(wedges);
    // Each wedge starts at the centre and then follows its arc. PathFillConvex clears the path, so
    // the next wedge begins afresh.
    dl->PathLineTo(c);
    dl->PathArcTo(c, radius, a0, a1, std::max(2, segments / 4));
    dl->PathFillConvex(ToU32(style.fill, alpha));
  }
}

}  // namespace tb::ui
