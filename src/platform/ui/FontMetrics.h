// A font builder for the widgets' atlas that makes the glyphs' metrics and nothing else: every
// font gets the same sizes, ascent, descent, glyphs and advances as ImGui's own stb_truetype
// builder gives it, but no glyph is rasterised and no texture is packed. Text lays out exactly as
// with the full atlas; it just cannot be drawn. Used where nothing is drawn (headless).
//
//   atlas->FontBuilderIO = MetricsOnlyFontBuilder();
//   atlas->Build();
#pragma once

struct ImFontBuilderIO;

namespace tb {

const ImFontBuilderIO* MetricsOnlyFontBuilder();

}  // namespace tb
