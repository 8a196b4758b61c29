// A font builder for the widgets' atlas that makes the glyphs' metrics and nothing else: every
// font gets the same sizes, ascent, descent, glyphs and advances as ImGui's own stb_truetype
// builder gives it, but no glyph is rasterised and no texture is packed. Text lays out exactly as
// with the full atlas; it just cannot be drawn. Used where nothing is drawn (headless).
//
//   atlas->FontBuilderIO = MetricsOnlyFontBuilder();
//   atlas->Build();
#pragma once

#include <vector>

struct ImFont;
struct ImFontAtlas;
struct ImFontBuilderIO;
struct ImFontConfig;

namespace tb {

const ImFontBuilderIO* MetricsOnlyFontBuilder();

// Adds a font read from `file` in place: ImGui copies the data of a font it does not own, once
// per size, so several sizes of one file would hold that many copies. `file` must stay as it is
// while the atlas holds its input data (until ClearInputData or Clear); it is never freed by ImGui.
ImFont* AddFontInPlace(ImFontAtlas& atlas, std::vector<unsigned char>& file, float pixels, ImFontConfig cfg,
                       const unsigned short* ranges);

}  // namespace tb
