/*
 * Turns the widgets' shapes, icons and texts into ImGui draw list commands, in pixels with y
 * pointing down. Text takes the longest path: a request made of text, style and the box sizes that
 * matter goes to ctx.texts, and for a new one the tagged text is parsed into runs, broken into
 * lines and shrunk if asked. MeasureRichText and DrawRichText both start from that layout and
 * repeat the same spacing and alignment arithmetic, so a change in one must be made in the other.
 * The shape functions draw nothing without a draw list.
 */
#include "platform/ui/Draw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <imgui_internal.h>

#include "platform/ui/RichText.h"

namespace tb::ui::detail {
namespace {

constexpr float kPi = 3.14159265358979f;

// Glyphs are described in fractions of their size around the center: with c = (100, 50) and s =
// 20, the point (-0.3, 0.3) lands on (94, 56).
ImVec2 At(Vec2 c, float s, float x, float y) { return {c.x + x * s, c.y + y * s}; }

void Polyline(ImDrawList* dl, std::initializer_list<ImVec2> pts, ImU32 col, float thickness, bool closed = false) {
  for (const ImVec2& p : pts) dl->PathLineTo(p);
  // PathStroke also clears the path, so the next shape starts from an empty one.
  dl->PathStroke(col, closed ? ImDrawFlags_Closed : 0, thickness);
}

}  // namespace

Color Shade(const Color& c, float factor) {
  // Clamping keeps a lightened channel in range (0.8 * 1.5 gives 1, not 1.2); alpha is passed
  // through unchanged.
  return {std::clamp(c.r * factor, 0.f, 1.f), std::clamp(c.g * factor, 0.f, 1.f), std::clamp(c.b * factor, 0.f, 1.f), c.a};
}

Color MixColor(const Color& a, const Color& b, float t) { return a + (b - a) * Clamp01(t); }

// A negative radius asks for the roundest shape possible. For a 40 x 20 rectangle the limit is 10,
// so 4 stays 4, while 16 and -1 both become 10.
float ClampRadius(const Rect& r, float radius) {
  const float limit = std::max(0.f, std::min(r.Width(), r.Height()) * 0.5f);
  return radius < 0.f ? limit : std::min(radius, limit);
}

void FillRound(ImDrawList* dl, const Rect& r, Color color, float alpha, float radius, ImDrawFlags flags) {
  if (!dl || r.Empty() || color.a * alpha <= 0.f) return;
  dl->AddRectFilled(ToIm(r.min), ToIm(r.max), ToU32(color, alpha), ClampRadius(r, radius), flags);
}

void SoftShadow(ImDrawList* dl, const Rect& r, float radius, float alpha, float spread, float offsetY) {
  const float a0 = Palette::Shadow.a * alpha;
  if (!dl || r.Empty() || a0 <= 0.f || spread <= 0.f) return;
  // Two gradient bands around the rectangle (dropped by offsetY), from under its edge out to
  // `spread`: only the ring is drawn, never the area the card covers.
  constexpr int kPerCorner = 8;
  // Each corner has both of its end points, 9 in all, so a ring has 36 points.
  constexpr int kPoints = 4 * (kPerCorner + 1);
  const Rect base = r.Translated({0.f, offsetY});
  const float rad = ClampRadius(base, radius);
  // The order follows the angles in kDirections: with y down, 0 to 90 degrees is the bottom right
  // corner, then bottom left, top left and top right. Reordering one without the other would twist
  // the rings.
  const Vec2 centers[4] = {{base.max.x - rad, base.max.y - rad}, {base.min.x + rad, base.max.y - rad},
                           {base.min.x + rad, base.min.y + rad}, {base.max.x - rad, base.min.y + rad}};
  // The inner ring is pulled in by the drop, which puts its bottom back on the card's edge: with
  // the card ending at 100 and a drop of 4, the base ends at 104 and the ring at 100. No gap opens
  // below the card, and at the other sides the ring starts beneath it.
  const float expand[3] = {-offsetY, spread * 0.35f, spread};
  const float alphas[3] = {a0, a0 * 0.45f, 0.f};
  // Computed once and shared by every shadow. Neighbouring corners repeat the same direction (the
  // last of corner 0 and the first of corner 1 are both 90 degrees) around different centers, and
  // that pair forms the straight edge between them.
  static const std::array<Vec2, kPoints> kDirections = [] {
    std::array<Vec2, kPoints> d{};
    for (int corner = 0; corner < 4; ++corner)
      for (int k = 0; k <= kPerCorner; ++k) {
        const float a = (float(corner) + float(k) / float(kPerCorner)) * kPi * 0.5f;
        d[std::size_t(corner * (kPerCorner + 1) + k)] = {std::cos(a), std::sin(a)};
      }
    return d;
  }();
  const ImVec2 uv = dl->_Data->TexUvWhitePixel;
  // The reservation must match what is written below exactly: 432 indices and 108 vertices.
  // Changing the number of rings or bands means changing it too.
  dl->PrimReserve(2 * kPoints * 6, 3 * kPoints);
  // Read after PrimReserve, which may restart the vertex numbering when 16-bit indices run out,
  // and before PrimWriteVtx moves it on.
  const auto first = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  for (int ring = 0; ring < 3; ++ring) {
    // Stopping at zero keeps a small radius from turning negative and flipping the corner through
    // its center.
    const float rr = std::max(0.f, rad + expand[ring]);
    const ImU32 col = ToU32({0.f, 0.f, 0.f, 1.f}, alphas[ring]);
    for (int i = 0; i < kPoints; ++i) {
      const Vec2 c = centers[i / (kPerCorner + 1)] + kDirections[std::size_t(i)] * rr;
      dl->PrimWriteVtx({c.x, c.y}, uv, col);
    }
  }
  for (int band = 0; band < 2; ++band)
    for (int i = 0; i < kPoints; ++i) {
      // The modulo closes the ring. For band 0 and i = 35, j is 0, so the quad joins vertices 35
      // and 0 of the inner ring to 71 and 36, counted from first.
      const int j = (i + 1) % kPoints;
      const auto in0 = static_cast<ImDrawIdx>(first + band * kPoints + i), in1 = static_cast<ImDrawIdx>(first + band * kPoints + j);
      const auto out0 = static_cast<ImDrawIdx>(in0 + kPoints), out1 = static_cast<ImDrawIdx>(in1 + kPoints);
      dl->PrimWriteIdx(in0);
      dl->PrimWriteIdx(out0);
      dl->PrimWriteIdx(out1);
      dl->PrimWriteIdx(in0);
      dl->PrimWriteIdx(out1);
      dl->PrimWriteIdx(in1);
    }
}

void DrawGlyph(ImDrawList* dl, Glyph glyph, Vec2 c, float s, Color color, float alpha) {
  if (!dl || glyph == Glyph::None || s <= 0.f) return;
  const ImU32 col = ToU32(color, alpha);
  // Strokes are 12% of the size but at least 1.5 pixels, so small glyphs stay visible: size 10
  // gives 1.5, size 40 gives 4.8.
  const float t = std::max(1.5f, s * 0.12f);
  switch (glyph) {
    case Glyph::None: break;
    case Glyph::Close:
      dl->AddLine(At(c, s, -0.3f, -0.3f), At(c, s, 0.3f, 0.3f), col, t);
      dl->AddLine(At(c, s, 0.3f, -0.3f), At(c, s, -0.3f, 0.3f), col, t);
      break;
    case Glyph::Plus:
      dl->AddLine(At(c, s, -0.34f, 0.f), At(c, s, 0.34f, 0.f), col, t);
      dl->AddLine(At(c, s, 0.f, -0.34f), At(c, s, 0.f, 0.34f), col, t);
      break;
    case Glyph::Minus: dl->AddLine(At(c, s, -0.34f, 0.f), At(c, s, 0.34f, 0.f), col, t); break;
    case Glyph::Left: Polyline(dl, {At(c, s, 0.12f, -0.32f), At(c, s, -0.2f, 0.f), At(c, s, 0.12f, 0.32f)}, col, t); break;
    case Glyph::Right: Polyline(dl, {At(c, s, -0.12f, -0.32f), At(c, s, 0.2f, 0.f), At(c, s, -0.12f, 0.32f)}, col, t); break;
    case Glyph::Up: Polyline(dl, {At(c, s, -0.32f, 0.12f), At(c, s, 0.f, -0.2f), At(c, s, 0.32f, 0.12f)}, col, t); break;
    case Glyph::Down: Polyline(dl, {At(c, s, -0.32f, -0.12f), At(c, s, 0.f, 0.2f), At(c, s, 0.32f, -0.12f)}, col, t); break;
    case Glyph::Check: Polyline(dl, {At(c, s, -0.32f, 0.02f), At(c, s, -0.1f, 0.24f), At(c, s, 0.34f, -0.22f)}, col, t); break;
    case Glyph::Backspace:
      Polyline(dl, {At(c, s, -0.46f, 0.f), At(c, s, -0.2f, -0.3f), At(c, s, 0.44f, -0.3f), At(c, s, 0.44f, 0.3f), At(c, s, -0.2f, 0.3f)}, col,
               t * 0.8f, true);
      dl->AddLine(At(c, s, 0.02f, -0.12f), At(c, s, 0.26f, 0.12f), col, t * 0.8f);
      dl->AddLine(At(c, s, 0.26f, -0.12f), At(c, s, 0.02f, 0.12f), col, t * 0.8f);
      break;
    case Glyph::Gear: {
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi / 4.f;
        dl->AddLine(At(c, s, std::cos(a) * 0.2f, std::sin(a) * 0.2f), At(c, s, std::cos(a) * 0.44f, std::sin(a) * 0.44f), col, s * 0.15f);
      }
      // This ring covers radii 0.17 to 0.33 of the size, hiding the inner ends of the teeth, which
      // start at 0.2.
      dl->AddCircle(ToIm(c), s * 0.25f, col, 0, s * 0.16f);
      break;
    }
    case Glyph::Lock:
      dl->AddRectFilled(At(c, s, -0.32f, -0.04f), At(c, s, 0.32f, 0.42f), col, s * 0.08f);
      dl->PathLineTo(At(c, s, -0.2f, 0.f));
      // With y down, going from pi to 2 pi passes over the top. The arc joins the current path, so
      // both legs and the bow become one stroke.
      dl->PathArcTo(At(c, s, 0.f, -0.1f), s * 0.2f, kPi, 2.f * kPi);
      dl->PathLineTo(At(c, s, 0.2f, 0.f));
      dl->PathStroke(col, 0, t);
      break;
    case Glyph::Cart:
      Polyline(dl, {At(c, s, -0.46f, -0.32f), At(c, s, -0.3f, -0.32f), At(c, s, -0.18f, 0.16f), At(c, s, 0.3f, 0.16f), At(c, s, 0.42f, -0.18f),
                    At(c, s, -0.25f, -0.18f)},
               col, t * 0.85f);
      dl->AddCircleFilled(At(c, s, -0.12f, 0.33f), s * 0.075f, col);
      dl->AddCircleFilled(At(c, s, 0.24f, 0.33f), s * 0.075f, col);
      break;
    case Glyph::Menu:
      for (float y : {-0.26f, 0.f, 0.26f}) dl->AddLine(At(c, s, -0.34f, y), At(c, s, 0.34f, y), col, t);
      break;
    case Glyph::Star: {
      // A star is not convex, so it is filled as an inner pentagon plus five tips. The 0.04 shift
      // centers it vertically: the top tip reaches 0.46 above the middle but the lower ones only
      // about 0.37 below.
      ImVec2 outer[5], inner[5];
      for (int i = 0; i < 5; ++i) {
        const float a = -kPi / 2.f + float(i) * 2.f * kPi / 5.f;
        const float b = a + kPi / 5.f;
        outer[i] = At(c, s, std::cos(a) * 0.46f, std::sin(a) * 0.46f + 0.04f);
        inner[i] = At(c, s, std::cos(b) * 0.19f, std::sin(b) * 0.19f + 0.04f);
      }
      dl->AddConvexPolyFilled(inner, 5, col);
      // Tip i stands between inner points i - 1 and i; adding 4 instead of subtracting 1 keeps the
      // index from going negative for the first tip.
      for (int i = 0; i < 5; ++i) dl->AddTriangleFilled(inner[(i + 4) % 5], outer[i], inner[i], col);
      break;
    }
  }
}

void DrawSprite(ImDrawList* dl, const Sprite& sprite, const Rect& r, Color tint, float alpha, bool preserveAspect, float radius) {
  if (!dl || sprite.texture == 0 || r.Empty() || tint.a * alpha <= 0.f) return;
  Rect target = r;
  if (preserveAspect && sprite.size.x > 0.f && sprite.size.y > 0.f) {
    // The smaller ratio wins so that both sides fit: a 200 x 100 sprite in a 100 x 100 box is
    // scaled by 0.5 to 100 x 50, leaving 25 pixels free above and below.
    const float k = std::min(r.Width() / sprite.size.x, r.Height() / sprite.size.y);
    const Vec2 size = sprite.size * k;
    target = Rect::FromPosSize(r.Center() - size * 0.5f, size);
  }
  const ImTextureID tex = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(sprite.texture));
  if (radius > 0.f)
    dl->AddImageRounded(tex, ToIm(target.min), ToIm(target.max), ToIm(sprite.uv0), ToIm(sprite.uv1), ToU32(tint, alpha), ClampRadius(target, radius));
  else
    dl->AddImage(tex, ToIm(target.min), ToIm(target.max), ToIm(sprite.uv0), ToIm(sprite.uv1), ToU32(tint, alpha));
}

float TextWidth(Context& ctx, std::string_view text, bool bold, float pixelSize) {
  ImFont* font = ctx.Font(bold, pixelSize);
  if (!font || text.empty()) return 0.f;
  return font->CalcTextSizeA(pixelSize, FLT_MAX, 0.f, text.data(), text.data() + text.size()).x;
}

namespace {

using Piece = TextPiece;
using Line = TextLine;

// Breaks the runs into lines no wider than maxWidth (breaking only at spaces and newlines).
std::vector<Line> LayOut(const std::vector<TextRun>& runs, ImFont* font, float px, float maxWidth, float& widest) {
  // Tokens and the resulting pieces are views into the runs' text, so the runs must outlive the
  // returned lines.
  auto width = [&](std::string_view s) { return s.empty() ? 0.f : font->CalcTextSizeA(px, FLT_MAX, 0.f, s.data(), s.data() + s.size()).x; };
  auto trimmed = [](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };

  // Tokens: stretches of one run that end at a space, a newline or the run's end.
  struct Token {
    std::string_view text;
    Color color;
    bool breakAfter;  // ends with a space: a line may break after it
    bool newline;     // a hard break (text is empty)
  };
  std::vector<Token> tokens;
  for (const TextRun& run : runs) {
    std::string_view s = run.text;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\n') {
        if (i > start) tokens.push_back({s.substr(start, i - start), run.color, s[i - 1] == ' ', false});
        tokens.push_back({{}, run.color, true, true});
        // Only the last of several spaces ends a token, so the whole gap stays with the word
        // before it: "a  b" becomes "a  " and "b".
        start = i + 1;
      } else if (s[i] == ' ' && (i + 1 == s.size() || s[i + 1] != ' ')) {
        tokens.push_back({s.substr(start, i + 1 - start), run.color, true, false});
        start = i + 1;
      }
    }
    // A tail without a space is no place to break, which keeps a word whole across a color change:
    // runs "Har" and "vest now" give "Har", "vest " and "now", and the first two stay together.
    if (start < s.size()) tokens.push_back({s.substr(start), run.color, false, false});
  }

  // There is at least one line even for no tokens, and a trailing newline leaves an empty last
  // line that counts towards the height.
  std::vector<Line> lines(1);
  float x = 0.f;
  std::size_t i = 0;
  while (i < tokens.size()) {
    if (tokens[i].newline) {
      lines.emplace_back();
      x = 0.f;
      ++i;
      continue;
    }
    // A group: tokens glued together up to a break opportunity.
    std::size_t end = i;
    float groupWidth = 0.f;
    float groupVisible = 0.f;
    while (end < tokens.size() && !tokens[end].newline) {
      const float w = width(tokens[end].text);
      // Spaces at the group's end are left out of the visible width, so they may hang over the
      // edge. With 100 available, x = 60 and a word of 40 plus a space of 4, the word still stays
      // on the line.
      groupVisible = groupWidth + width(trimmed(tokens[end].text));
      groupWidth += w;
      ++end;
      if (tokens[end - 1].breakAfter) break;
    }
    // A group wider than the whole line is not split: it gets a line to itself and sticks out,
    // which the caller can see from widest.
    if (x > 0.f && x + groupVisible > maxWidth) {
      lines.emplace_back();
      x = 0.f;
    }
    for (std::size_t k = i; k < end; ++k) {
      const float w = width(tokens[k].text);
      lines.back().pieces.push_back({tokens[k].text, tokens[k].color, x});
      // Trailing spaces do not count here, so centered and right-aligned lines are placed by what
      // is visible.
      lines.back().width = x + width(trimmed(tokens[k].text));
      x += w;
    }
    i = end;
  }
  widest = 0.f;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  return lines;
}

}  // namespace

namespace {

using Fitted = TextLayout;

// The lines of `runs` at the size they are drawn at in `r`: shrunk (down to half) until they fit
// when the style asks for it.
bool FitText(Context& ctx, const std::vector<TextRun>& runs, const Rect& r, const TextStyle& style, Fitted& out) {
  const float wanted = std::max(1.f, style.size * ctx.scale);
  float px = wanted;
  // Each round lays out at px and records that size, so lines and px agree however the loop ends.
  // Wrapped text shrinks by 0.9 a round, which brings the eighth round to the floor of half the
  // wanted size.
  for (int attempt = 0; attempt < 8; ++attempt) {
    out.font = ctx.Font(style.bold, px);
    if (!out.font) return false;
    out.lines = LayOut(runs, out.font, px, style.wrap ? std::max(1.f, r.Width()) : FLT_MAX, out.widest);
    out.px = px;
    const float height = px * 1.15f * float(out.lines.size());
    if (!style.fit) break;
    const bool fitsW = out.widest <= r.Width() + 0.5f;
    const bool fitsH = height <= r.Height() + 0.5f;
    if ((fitsW && fitsH) || px <= wanted * 0.5f) break;
    float k = 0.9f;
    // Without wrapping, the width grows about in proportion to the size, so the ratio leads almost
    // straight to the answer: 200 wide in a box of 100 gives 0.5. Wrapped text breaks differently
    // at each size and has to be stepped. The 0.98 cap below guarantees progress when the ratio is
    // close to 1.
    if (!style.wrap) k = std::min(fitsW ? 1.f : r.Width() / out.widest, fitsH ? 1.f : r.Height() / height);
    px = std::max(wanted * 0.5f, px * std::min(k, 0.98f));
  }
  return true;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// Hashing and comparing use the same bit patterns, so requests that Same() accepts also hash
// alike.
std::uint64_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The layout of `text` in a box of r's size, kept from an earlier frame when there is one.
const Fitted* LaidOut(Context& ctx, std::string_view text, const Rect& r, const TextStyle& style) {
  TextLayoutCache::Request q;
  q.text = text;
  q.color = style.color;
  q.px = style.size * ctx.scale;
  q.bold = style.bold;
  q.wrap = style.wrap;
  q.fit = style.fit;
  // Sizes that cannot affect the layout are set to zero, so a plain label keeps its layout while
  // its box is resized. Position and drawing alpha are left out for the same reason.
  q.width = q.wrap || q.fit ? r.Width() : 0.f;
  q.height = q.fit ? r.Height() : 0.f;
  return ctx.texts.Get(q, ctx.frame, [&](std::vector<TextRun>& runs, Fitted& out) {
    // The runs go into storage supplied with the layout because its pieces point into their text;
    // the two have to be kept together.
    runs = ParseRichText(text, style.color);
    return FitText(ctx, runs, r, style, out);
  });
}

}  // namespace

std::uint64_t TextLayoutCache::Hash(const Request& r) {
  std::uint64_t h = std::hash<std::string_view>{}(r.text);
  for (float f : {r.color.r, r.color.g, r.color.b, r.color.a, r.px, r.width, r.height}) h = Mix(h, Bits(f));
  // The three switches take one bit each, so no two combinations coincide: bold and fit give 5.
  return Mix(h, (r.bold ? 1u : 0u) | (r.wrap ? 2u : 0u) | (r.fit ? 4u : 0u));
}

bool TextLayoutCache::Same(const Request& a, const Request& b) {
  // Bit for bit, so that a NaN size matches itself and -0 and +0 are told apart as the layout would.
  auto same = [](float x, float y) { return Bits(x) == Bits(y); };
  return a.text == b.text && same(a.color.r, b.color.r) && same(a.color.g, b.color.g) && same(a.color.b, b.color.b) &&
         same(a.color.a, b.color.a) && same(a.px, b.px) && same(a.width, b.width) && same(a.height, b.height) &&
         a.bold == b.bold && a.wrap == b.wrap && a.fit == b.fit;
}

void TextLayoutCache::Prune(std::int64_t oldestKept) {
  // An entry last used exactly in oldestKept stays: with 100, frame 99 goes and frame 100 is kept.
  std::erase_if(entries_, [&](const auto& kv) { return kv.second.lastFrame < oldestKept; });
}

std::optional<TextExtent> MeasureRichText(Context& ctx, std::string_view text, const Rect& r, const TextStyle& style) {
  if (text.empty()) return std::nullopt;
  const Fitted* laid = LaidOut(ctx, text, r, style);
  if (!laid) return std::nullopt;
  const Fitted& f = *laid;
  const float lineHeight = f.px * 1.15f;
  const float blockHeight = lineHeight * float(f.lines.size());
  float y = r.min.y;
  // A block taller than the box makes this offset negative, so it sticks out equally above and
  // below.
  if (style.valign == VAlign::Middle) y = r.min.y + (r.Height() - blockHeight) * 0.5f;
  if (style.valign == VAlign::Bottom) y = r.max.y - blockHeight;
  float x = r.min.x;
  if (style.align == Align::Center) x = r.min.x + (r.Width() - f.widest) * 0.5f;
  if (style.align == Align::Right) x = r.max.x - f.widest;
  TextExtent e;
  e.px = f.px;
  // The glyphs' own height (px) rather than the line spacing counts for the block's last line.
  e.ink = {{x, y + (lineHeight - f.px) * 0.5f}, {x + f.widest, y + blockHeight - (lineHeight - f.px) * 0.5f}};
  e.fits = f.widest <= r.Width() + 1.f && blockHeight - (lineHeight - f.px) <= r.Height() + 1.f;
  return e;
}

void DrawRichText(Context& ctx, std::string_view text, const Rect& r, const TextStyle& style, float alpha) {
  // Headless there is no draw list and so nothing to lay out for (MeasureRichText answers where
  // a text lands).
  if (!ctx.draw || text.empty() || alpha <= 0.f) return;
  const Fitted* laid = LaidOut(ctx, text, r, style);
  if (!laid) return;
  const Fitted& fitted = *laid;
  ImFont* font = fitted.font;
  const float px = fitted.px;
  const std::vector<Line>& lines = fitted.lines;

  const float lineHeight = px * 1.15f;
  const float blockHeight = lineHeight * float(lines.size());
  float y = r.min.y;
  if (style.valign == VAlign::Middle) y = r.min.y + (r.Height() - blockHeight) * 0.5f;
  if (style.valign == VAlign::Bottom) y = r.max.y - blockHeight;
  // From here y is the top of the first line's glyphs, with half of the spare line spacing above
  // it; the backing takes that step back to find the block's top.
  y += (lineHeight - px) * 0.5f;

  if (style.backing.a > 0.f && !lines.empty()) {
    // As wide as the widest line, whatever the alignment, with a margin of about half a letter.
    float left = r.max.x, right = r.min.x;
    for (const Line& line : lines) {
      float x = r.min.x;
      if (style.align == Align::Center) x = r.min.x + (r.Width() - line.width) * 0.5f;
      if (style.align == Align::Right) x = r.max.x - line.width;
      left = std::min(left, x);
      right = std::max(right, x + line.width);
    }
    const float padX = px * 0.5f, padY = px * 0.18f;
    const float top = y - (lineHeight - px) * 0.5f;
    const Rect back{{left - padX, top - padY}, {right + padX, top + blockHeight + padY}};
    // Half the height as radius gives round ends; this is drawn first so that it lies under the
    // text.
    FillRound(ctx.draw, back, style.backing, alpha, (blockHeight + 2.f * padY) * 0.5f);
  }

  const float shadowOffset = std::max(1.f, px * 0.06f);
  // All shadows are drawn in pass 0, before any text, so one line's shadow cannot darken the
  // glyphs of another. Without a shadow the loop starts at pass 1.
  for (int pass = style.shadow ? 0 : 1; pass < 2 && ctx.draw; ++pass) {
    float ly = y;
    for (const Line& line : lines) {
      float x = r.min.x;
      if (style.align == Align::Center) x = r.min.x + (r.Width() - line.width) * 0.5f;
      if (style.align == Align::Right) x = r.max.x - line.width;
      for (const Piece& p : line.pieces) {
        const ImVec2 pos(std::round(x + p.x) + (pass == 0 ? shadowOffset * 0.5f : 0.f), std::round(ly) + (pass == 0 ? shadowOffset : 0.f));
        // The shadow follows the piece's own alpha, so faded text does not keep a strong shadow.
        const ImU32 col = pass == 0 ? ToU32({0.f, 0.f, 0.f, 0.45f * p.color.a}, alpha) : ToU32(p.color, alpha);
        ctx.draw->AddText(font, px, pos, col, p.text.data(), p.text.data() + p.text.size());
      }
      ly += lineHeight;
    }
  }
}

}  // namespace tb::ui::detail
