#include "platform/render/Font.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/render/TextMesh.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace tb {

namespace {
constexpr int kPadding = 6;        // distance field reach, pixels
constexpr int kAtlasWidth = 1024;
constexpr int kSolid = 8;          // solid block for cards and underlines

std::vector<char32_t> GlyphSet() {
  std::vector<char32_t> set;
  for (char32_t c = 32; c < 127; ++c) set.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) set.push_back(c);
  for (char32_t c : {U'€', U'…', U'•', U'–', U'—', U'‘', U'’', U'“', U'”', U'→', U'←', U'↑', U'↓', U'✓', U'\uFFFD'})
    set.push_back(c);
  return set;
}
}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(c);
    i += std::size_t(len);
  }
  return out;
}

std::string Font::DefaultPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

namespace {
std::map<std::pair<std::string, float>, std::unique_ptr<const Font>>& Bakes() {
  static std::map<std::pair<std::string, float>, std::unique_ptr<const Font>> bakes;
  return bakes;
}
}  // namespace

void Font::ForgetBakes() { Bakes().clear(); }

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error, float pixelHeight) {
  // Baking is the slow part (a distance field per glyph), and the game asks for the same font at
  // the same size more than once: the first bake of each is kept for the life of the process and
  // later loads are copies of it.
  auto& baked = Bakes();
  const auto key = std::make_pair(path, std::clamp(pixelHeight, 8.f, 256.f));
  auto it = baked.find(key);
  if (it == baked.end()) {
    std::unique_ptr<Font> fresh = Bake(path, error, pixelHeight);
    if (!fresh) return nullptr;
    it = baked.emplace(key, std::move(fresh)).first;
  }
  return std::unique_ptr<Font>(new Font(*it->second));  // shares the file data and glyph info
}

std::unique_ptr<Font> Font::Bake(const std::string& path, std::string* error, float pixelHeight) {
  auto fail = [&](std::string why) -> std::unique_ptr<Font> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open font " + path);
  std::unique_ptr<Font> font(new Font());
  auto data = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data->size() < 12) return fail("font file too short: " + path);
  font->fontData_ = data;

  auto info = std::make_shared<stbtt_fontinfo>();
  const int offset = stbtt_GetFontOffsetForIndex(data->data(), 0);
  if (offset < 0 || !stbtt_InitFont(info.get(), data->data(), offset))
    return fail("not a TrueType font: " + path);
  pixelHeight = std::clamp(pixelHeight, 8.f, 256.f);
  font->scale_ = stbtt_ScaleForPixelHeight(info.get(), pixelHeight);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
  font->ascent_ = float(asc) * font->scale_;
  font->descent_ = float(desc) * font->scale_;
  font->lineGap_ = float(gap) * font->scale_;

  // Bake every glyph's distance field and pack them in rows.
  struct Baked {
    char32_t c;
    int w, h, xo, yo;
    float advance;
    unsigned char* bits;
  };
  std::vector<Baked> baked;
  const float distScale = 128.f / float(kPadding);
  for (char32_t c : GlyphSet()) {
    const int index = stbtt_FindGlyphIndex(info.get(), int(c));
    if (index == 0 && c != U' ') continue;  // the font lacks it
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info.get(), index, &adv, &lsb);
    Baked b{c, 0, 0, 0, 0, float(adv) * font->scale_, nullptr};
    b.bits = stbtt_GetGlyphSDF(info.get(), font->scale_, index, kPadding, 128, distScale, &b.w, &b.h, &b.xo, &b.yo);
    baked.push_back(b);
  }
  int x = kSolid + 1, y = 0, rowH = kSolid;
  std::vector<std::pair<int, int>> at(baked.size());
  for (std::size_t i = 0; i < baked.size(); ++i) {
    if (x + baked[i].w + 1 > kAtlasWidth) {
      x = 0;
      y += rowH + 1;
      rowH = 0;
    }
    at[i] = {x, y};
    x += baked[i].w + 1;
    rowH = std::max(rowH, baked[i].h);
  }
  int height = 64;
  while (height < y + rowH + 1) height *= 2;
  font->atlasW_ = kAtlasWidth;
  font->atlasH_ = height;
  font->atlas_.assign(std::size_t(kAtlasWidth) * height, 0);
  for (int sy = 0; sy < kSolid; ++sy)
    for (int sx = 0; sx < kSolid; ++sx) font->atlas_[std::size_t(sy) * kAtlasWidth + sx] = 255;
  font->solidUv_ = Vec2(kSolid * 0.5f / kAtlasWidth, kSolid * 0.5f / height);

  for (std::size_t i = 0; i < baked.size(); ++i) {
    const Baked& b = baked[i];
    const auto [gx, gy] = at[i];
    for (int row = 0; row < b.h; ++row)
      std::copy(b.bits + std::size_t(row) * b.w, b.bits + std::size_t(row + 1) * b.w,
                font->atlas_.begin() + std::ptrdiff_t(std::size_t(gy + row) * kAtlasWidth + gx));
    Glyph g;
    g.uvMin = Vec2(float(gx) / kAtlasWidth, float(gy) / height);
    g.uvMax = Vec2(float(gx + b.w) / kAtlasWidth, float(gy + b.h) / height);
    g.offset = Vec2(float(b.xo), float(b.yo));
    g.size = Vec2(float(b.w), float(b.h));
    g.advance = b.advance;
    font->glyphs_[b.c] = g;
    if (b.bits) stbtt_FreeSDF(b.bits, nullptr);
  }
  font->info_ = info;
  return font;
}

const Font::Glyph* Font::Find(char32_t c) const {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find(U'?');
  return it != glyphs_.end() ? &it->second : nullptr;
}

TextLayout Font::Layout(std::string_view utf8, TextAlignment align, TextVerticalAlignment valign) const {
  TextLayout out;
  const std::u32string text = DecodeUtf8(utf8);
  const float box = std::max(ascent_ - descent_, 1.f);     // one line unit, pixels
  const float lineStep = (ascent_ - descent_ + lineGap_);
  auto* info = static_cast<const stbtt_fontinfo*>(info_.get());

  struct Line {
    std::size_t first, count;
    float width;
  };
  std::vector<Line> lines;
  std::size_t lineStart = out.quads.size();
  float pen = 0.f, baseline = -ascent_;
  char32_t prev = 0;
  auto endLine = [&] {
    lines.push_back({lineStart, out.quads.size() - lineStart, pen});
    lineStart = out.quads.size();
    pen = 0.f;
    prev = 0;
    baseline -= lineStep;
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      endLine();
      continue;
    }
    if (c == U'\r') continue;
    if (c == U'\t') {
      if (const Glyph* sp = Find(U' ')) pen += sp->advance * 4.f;
      prev = 0;
      continue;
    }
    const Glyph* g = Find(c);
    if (!g) continue;
    if (prev && info) pen += float(stbtt_GetCodepointKernAdvance(info, int(prev), int(c))) * scale_;
    if (g->size.x > 0.f && g->size.y > 0.f) {
      GlyphQuad q;
      q.min = Vec2(pen + g->offset.x, baseline - g->offset.y - g->size.y);
      q.max = Vec2(pen + g->offset.x + g->size.x, baseline - g->offset.y);
      // The atlas's first row is its top: the quad's top edge samples uvMin.y.
      q.uvMin = Vec2(g->uvMin.x, g->uvMax.y);
      q.uvMax = Vec2(g->uvMax.x, g->uvMin.y);
      out.quads.push_back(q);
    }
    pen += g->advance;
    prev = c;
  }
  endLine();
  out.lines = int(lines.size());

  const float blockHeight = (ascent_ - descent_) + float(lines.size() - 1) * lineStep;
  const float shiftY = valign == TextVerticalAlignment::Top ? 0.f
                       : valign == TextVerticalAlignment::Middle ? blockHeight * 0.5f
                                                                 : blockHeight;
  float maxWidth = 0.f;
  for (const Line& l : lines) maxWidth = std::max(maxWidth, l.width);
  auto shiftFor = [&](float w) {
    return align == TextAlignment::Left ? 0.f : align == TextAlignment::Center ? -w * 0.5f : -w;
  };
  for (const Line& l : lines) {
    const float sx = shiftFor(l.width);
    for (std::size_t i = l.first; i < l.first + l.count; ++i) {
      out.quads[i].min = (out.quads[i].min + Vec2(sx, shiftY)) / box;
      out.quads[i].max = (out.quads[i].max + Vec2(sx, shiftY)) / box;
    }
  }
  const float left = shiftFor(maxWidth);
  out.min = Vec2(left, shiftY - blockHeight) / box;
  out.max = Vec2(left + maxWidth, shiftY) / box;
  return out;
}

}  // namespace tb
