// The widgets' fonts built for metrics only must lay text out exactly as the full atlas does:
// every font's size, ascent and descent, every glyph's advance and box, the fallback and ellipsis
// glyphs, and the widths of real texts, for the game's glyph set and for ImGui's default one, at
// the sizes and oversampling the game asks for.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/UISystem.h"

namespace tb::testing {
namespace {

// The game's set: Latin-1 and the few symbols its texts use, some of which a font may lack.
constexpr ImWchar kGameRanges[] = {
    0x0020, 0x00FF, 0x2013, 0x2014, 0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC,
    0x2190, 0x2193, 0x2713, 0x2715, 0x2605, 0x2606, 0,
};

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FontCase {
  bool bold;
  float pixels;
  int oversampleH;
  bool gameRanges;
};

// Both atlases get the same fonts: copied into the atlas as ImGui does by itself, or read in place.
void AddFonts(ImFontAtlas& atlas, const std::vector<FontCase>& cases, std::vector<unsigned char> (&files)[2], bool inPlace) {
  atlas.Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoPowerOfTwoHeight;
  for (const FontCase& c : cases) {
    ImFontConfig cfg;
    cfg.OversampleH = c.oversampleH;
    cfg.OversampleV = 1;
    cfg.SizePixels = c.pixels;
    std::vector<unsigned char>& file = files[c.bold ? 1 : 0];
    const ImWchar* ranges = c.gameRanges ? kGameRanges : nullptr;
    if (inPlace) {
      ASSERT_NE(AddFontInPlace(atlas, file, c.pixels, cfg, ranges), nullptr);
      continue;
    }
    cfg.FontDataOwnedByAtlas = false;
    ASSERT_NE(atlas.AddFontFromMemoryTTF(file.data(), int(file.size()), c.pixels, &cfg, ranges), nullptr);
  }
}

TEST(FontMetrics, MetricsOnlyFontsLayTextOutAsTheFullAtlas) {
  const UISystemOptions paths;
  std::vector<unsigned char> files[2] = {ReadFile(paths.fontRegular), ReadFile(paths.fontBold)};
  ASSERT_FALSE(files[0].empty());
  ASSERT_FALSE(files[1].empty());
  // The game's sizes at UI scales from small windows to large screens (oversampled below 40 px),
  // an odd size, and ImGui's default glyph set.
  const std::vector<FontCase> cases = {
      {false, 10.f, 2, true}, {false, 24.f, 2, true}, {false, 36.f, 2, true}, {true, 52.f, 1, true},
      {true, 100.f, 1, true}, {true, 17.f, 2, true},  {false, 33.f, 3, false}, {true, 220.f, 1, true},
  };
  ImFontAtlas full, metrics;
  AddFonts(full, cases, files, false);
  AddFonts(metrics, cases, files, true);
  metrics.FontBuilderIO = MetricsOnlyFontBuilder();
  ASSERT_TRUE(full.Build());
  ASSERT_TRUE(metrics.Build());
  // Nothing was rasterised: the metrics atlas holds only ImGui's few solid pixels.
  EXPECT_LT(metrics.TexWidth * metrics.TexHeight, 100 * 100);
  EXPECT_GT(full.TexWidth * full.TexHeight, 1000 * 1000);

  const char* texts[] = {"Hello, world!", "Give $7.10", "Short by $0.40 — Over by $40.00", "Caf\xc3\xa9 \xe2\x82\xac" "3.50 \xe2\x80\xa6",
                         "tab\there", "\xe2\x98\x85\xe2\x98\x85\xe2\x98\x86 \xe2\x9c\x93 \xe2\x86\x92", "\xe4\xb8\xad?", "Two\nlines of text"};
  ASSERT_EQ(full.Fonts.Size, metrics.Fonts.Size);
  for (int i = 0; i < full.Fonts.Size; ++i) {
    SCOPED_TRACE(i);
    const ImFont& a = *full.Fonts[i];
    const ImFont& b = *metrics.Fonts[i];
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.Ascent, b.Ascent);
    EXPECT_EQ(a.Descent, b.Descent);
    EXPECT_EQ(a.FallbackChar, b.FallbackChar);
    EXPECT_EQ(a.FallbackAdvanceX, b.FallbackAdvanceX);
    EXPECT_EQ(a.EllipsisChar, b.EllipsisChar);
    EXPECT_EQ(a.DotChar, b.DotChar);
    ASSERT_EQ(a.Glyphs.Size, b.Glyphs.Size);
    for (int g = 0; g < a.Glyphs.Size; ++g) {
      const ImFontGlyph& ga = a.Glyphs[g];
      const ImFontGlyph& gb = b.Glyphs[g];
      ASSERT_EQ(ga.Codepoint, gb.Codepoint);
      EXPECT_EQ(ga.AdvanceX, gb.AdvanceX) << ga.Codepoint;
      EXPECT_EQ(ga.Visible, gb.Visible) << ga.Codepoint;
      EXPECT_EQ(ga.X0, gb.X0) << ga.Codepoint;
      EXPECT_EQ(ga.X1, gb.X1) << ga.Codepoint;
      EXPECT_EQ(ga.Y0, gb.Y0) << ga.Codepoint;
      EXPECT_EQ(ga.Y1, gb.Y1) << ga.Codepoint;
    }
    ASSERT_EQ(a.IndexAdvanceX.Size, b.IndexAdvanceX.Size);
    for (int c = 0; c < a.IndexAdvanceX.Size; ++c) EXPECT_EQ(a.IndexAdvanceX[c], b.IndexAdvanceX[c]) << c;
    for (const char* text : texts)
      for (float wrap : {0.f, 80.f}) {
        const ImVec2 sa = a.CalcTextSizeA(a.FontSize * 0.9f, FLT_MAX, wrap, text);
        const ImVec2 sb = b.CalcTextSizeA(b.FontSize * 0.9f, FLT_MAX, wrap, text);
        EXPECT_EQ(sa.x, sb.x) << text;
        EXPECT_EQ(sa.y, sb.y) << text;
      }
  }
}

// Fonts read in place share their file, which clearing the atlas leaves to its owner, and build
// the same full atlas (pixels included) as fonts the atlas copied.
TEST(FontMetrics, FontsReadInPlaceShareTheFileAndBuildTheSameAtlas) {
  const UISystemOptions paths;
  std::vector<unsigned char> files[2] = {ReadFile(paths.fontRegular), ReadFile(paths.fontBold)};
  ASSERT_FALSE(files[0].empty());
  const std::vector<unsigned char> original = files[0];
  const std::vector<FontCase> cases = {{false, 16.f, 2, true}, {false, 40.f, 1, true}, {true, 24.f, 2, true}};
  ImFontAtlas copied, shared;
  AddFonts(copied, cases, files, false);
  AddFonts(shared, cases, files, true);
  for (int i = 0; i < shared.ConfigData.Size; ++i) {
    EXPECT_EQ(shared.ConfigData[i].FontData, files[cases[std::size_t(i)].bold ? 1 : 0].data());
    EXPECT_NE(copied.ConfigData[i].FontData, files[cases[std::size_t(i)].bold ? 1 : 0].data());
  }
  unsigned char *a = nullptr, *b = nullptr;
  int aw = 0, ah = 0, bw = 0, bh = 0;
  copied.GetTexDataAsAlpha8(&a, &aw, &ah);
  shared.GetTexDataAsAlpha8(&b, &bw, &bh);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(aw, bw);
  ASSERT_EQ(ah, bh);
  EXPECT_EQ(0, memcmp(a, b, std::size_t(aw) * std::size_t(ah)));
  shared.ClearInputData();
  shared.Clear();
  EXPECT_EQ(files[0], original);
}

// A file that is not a font builds nothing rather than crashing.
TEST(FontMetrics, RefusesDataThatIsNotAFont) {
  std::vector<unsigned char> junk(4096, 0x5a);
  ImFontAtlas atlas;
  ImFontConfig cfg;
  cfg.FontDataOwnedByAtlas = false;
  atlas.AddFontFromMemoryTTF(junk.data(), int(junk.size()), 24.f, &cfg);
  atlas.FontBuilderIO = MetricsOnlyFontBuilder();
  EXPECT_FALSE(atlas.Build());
}

}  // namespace
}  // namespace tb::testing
