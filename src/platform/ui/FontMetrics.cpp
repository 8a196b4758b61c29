#include "platform/ui/FontMetrics.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

// ImGui's own copy of stb_truetype, kept private to this file: the metrics are read exactly as
// ImGui's builder reads them.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <imstb_truetype.h>
#pragma GCC diagnostic pop

namespace tb {
namespace {

// The phase shift stb_truetype's box prefilter gives an oversampled glyph.
float OversampleShift(int oversample) {
  return oversample ? float(-(oversample - 1)) / (2.f * float(oversample)) : 0.f;
}

bool BuildMetrics(ImFontAtlas* atlas) {
  atlas->TexID = nullptr;
  atlas->ClearTexData();
  ImFontAtlasBuildInit(atlas);

  // One set of code points per destination font (fonts merged into one share it).
  std::vector<std::vector<bool>> taken(std::size_t(atlas->Fonts.Size));
  for (ImFontConfig& cfg : atlas->ConfigData) {
    ImFont* font = cfg.DstFont;
    int fontIndex = -1;
    for (int i = 0; i < atlas->Fonts.Size; ++i)
      if (atlas->Fonts[i] == font) fontIndex = i;
    if (fontIndex < 0 || !cfg.FontData) return false;

    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(static_cast<const unsigned char*>(cfg.FontData), cfg.FontNo);
    if (offset < 0 || !stbtt_InitFont(&info, static_cast<const unsigned char*>(cfg.FontData), offset)) return false;

    const float fontScale = stbtt_ScaleForPixelHeight(&info, cfg.SizePixels);
    int unscaledAscent = 0, unscaledDescent = 0, unscaledLineGap = 0;
    stbtt_GetFontVMetrics(&info, &unscaledAscent, &unscaledDescent, &unscaledLineGap);
    const float ascent = ImFloor(float(unscaledAscent) * fontScale + (unscaledAscent > 0 ? 1.f : -1.f));
    const float descent = ImFloor(float(unscaledDescent) * fontScale + (unscaledDescent > 0 ? 1.f : -1.f));
    ImFontAtlasBuildSetupFont(atlas, font, &cfg, ascent, descent);
    const float offX = cfg.GlyphOffset.x;
    const float offY = cfg.GlyphOffset.y + IM_ROUND(font->Ascent);

    // The glyphs the font has among the ranges asked for, in code point order.
    std::vector<bool>& seen = taken[std::size_t(fontIndex)];
    std::vector<bool> wanted;
    for (const ImWchar* r = cfg.GlyphRanges ? cfg.GlyphRanges : atlas->GetGlyphRangesDefault(); r[0] && r[1]; r += 2)
      for (unsigned c = r[0]; c <= r[1] && c <= IM_UNICODE_CODEPOINT_MAX; ++c) {
        if (c >= wanted.size()) wanted.resize(c + 1, false);
        if (c < seen.size() && seen[c]) continue;
        if (!stbtt_FindGlyphIndex(&info, int(c))) continue;
        wanted[c] = true;
      }
    if (seen.size() < wanted.size()) seen.resize(wanted.size(), false);

    const float scale = cfg.SizePixels > 0 ? stbtt_ScaleForPixelHeight(&info, cfg.SizePixels)
                                           : stbtt_ScaleForMappingEmToPixels(&info, -cfg.SizePixels);
    const int overH = cfg.OversampleH, overV = cfg.OversampleV;
    const float recipH = 1.f / float(overH), recipV = 1.f / float(overV);
    const float subX = OversampleShift(overH), subY = OversampleShift(overV);
    for (unsigned c = 0; c < wanted.size(); ++c) {
      if (!wanted[c]) continue;
      seen[c] = true;
      const int glyph = stbtt_FindGlyphIndex(&info, int(c));
      int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
      stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale * float(overH), scale * float(overV), 0.f, 0.f, &x0, &y0, &x1, &y1);
      // The packed rectangle's size once its padding is taken off, as the rasteriser sees it.
      const int w = x1 - x0 + overH - 1, h = y1 - y0 + overV - 1;
      const float qx0 = float(x0) * recipH + subX, qy0 = float(y0) * recipV + subY;
      const float qx1 = float(x0 + w) * recipH + subX, qy1 = float(y0 + h) * recipV + subY;
      font->AddGlyph(&cfg, ImWchar(c), qx0 + offX, qy0 + offY, qx1 + offX, qy1 + offY, 0.f, 0.f, 0.f, 0.f,
                     scale * float(advance));
    }
  }

  // The atlas's own small rectangles (the white pixel, the line strips) side by side in a tiny
  // texture, so ImGui's finishing step (lookup tables, fallback and ellipsis glyphs) runs as ever.
  int x = 0, height = 1;
  for (ImFontAtlasCustomRect& r : atlas->CustomRects) {
    r.X = static_cast<unsigned short>(x);
    r.Y = 0;
    x += r.Width + 1;
    height = ImMax(height, int(r.Height));
  }
  atlas->TexWidth = ImMax(x, 1);
  atlas->TexHeight = height;
  atlas->TexUvScale = ImVec2(1.f / float(atlas->TexWidth), 1.f / float(atlas->TexHeight));
  atlas->TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(std::size_t(atlas->TexWidth) * std::size_t(atlas->TexHeight)));
  memset(atlas->TexPixelsAlpha8, 0, std::size_t(atlas->TexWidth) * std::size_t(atlas->TexHeight));
  ImFontAtlasBuildFinish(atlas);
  return true;
}

const ImFontBuilderIO kMetricsOnly{BuildMetrics};

}  // namespace

const ImFontBuilderIO* MetricsOnlyFontBuilder() { return &kMetricsOnly; }

ImFont* AddFontInPlace(ImFontAtlas& atlas, std::vector<unsigned char>& file, float pixels, ImFontConfig cfg,
                       const unsigned short* ranges) {
  if (file.empty()) return nullptr;
  // Handed over as the atlas's own, which it keeps without copying; then marked as not its own,
  // so that clearing the atlas leaves the bytes to their owner.
  cfg.FontDataOwnedByAtlas = true;
  ImFont* font = atlas.AddFontFromMemoryTTF(file.data(), int(file.size()), pixels, &cfg, ranges);
  if (font) atlas.ConfigData.back().FontDataOwnedByAtlas = false;
  return font;
}

}  // namespace tb
