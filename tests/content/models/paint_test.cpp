// Painting and the content specs: text lands inside its rectangle, odd input draws nothing, and
// the catalogue's measures are read with safe fallbacks.
#include <gtest/gtest.h>

#include "content/models/ContentFixture.h"
#include "content/models/Paint.h"
#include "platform/render/Font.h"

namespace tb::test {
namespace {

// Paints in black on small white images and counts the dark pixels region by region, so the tests
// see where ink landed without comparing whole pictures. InkPixels is the measure the painting
// tests share: its ranges are half-open, it does no clipping of its own, and it reads only red,
// which is enough to tell black from white. The spec tests use no image. They hold the shipped
// measures against the built-in defaults, then parse broken JSON over a copy of those defaults and
// check what survives.
int InkPixels(const Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (img.At(x, y).r < 0.5f) ++n;
  return n;
}

TEST(PaintTest, TextStaysInsideItsRectangle) {
  auto font = Font::Load(Font::DefaultPath(true));
  ASSERT_TRUE(font);
  Image img(200, 100, Colors::White);
  const float scale = Paint::Text(img, *font, "SOUP", {50.f, 30.f, 100.f, 40.f}, Colors::Black);
  EXPECT_GT(scale, 10.f);
  EXPECT_GT(InkPixels(img, 50, 30, 150, 70), 300);
  // The rectangle is x, y, width and height, so it covers x 50 to 150 and y 30 to 70. The four
  // strips around it must stay white, with two pixels next to each edge left unchecked.
  EXPECT_EQ(InkPixels(img, 0, 0, 200, 28), 0);
  EXPECT_EQ(InkPixels(img, 0, 72, 200, 100), 0);
  EXPECT_EQ(InkPixels(img, 0, 0, 48, 100), 0);
  EXPECT_EQ(InkPixels(img, 152, 0, 200, 100), 0);
}

TEST(PaintTest, OddRectanglesAndTextsDrawNothingAndNeverFail) {
  auto font = Font::Load(Font::DefaultPath(false));
  ASSERT_TRUE(font);
  Image img(32, 32, Colors::White);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In order: no width, negative width, a NaN corner, far beyond the image, and wholly before it
  // (-100 + 10 is still below 0).
  const Paint::Rect odd[] = {{0, 0, 0, 10}, {0, 0, -5, 10}, {nan, 0, 10, 10}, {1e9f, 1e9f, 10, 10}, {-100, -100, 10, 10}};
  for (const auto& r : odd) {
    Paint::FillRect(img, r, Colors::Black);
    Paint::FillRoundedRect(img, r, 4.f, Colors::Black);
    EXPECT_EQ(Paint::Text(img, *font, "X", r, Colors::Black), 0.f);
  }
  EXPECT_EQ(Paint::Text(img, *font, "", {0, 0, 32, 32}, Colors::Black), 0.f);
  // All the calls above share one image, so a stray pixel from any of them shows here. This must
  // come before the malformed text, which does leave ink.
  EXPECT_EQ(InkPixels(img, 0, 0, 32, 32), 0);
  Paint::Text(img, *font, "\xff\xfe bad \xc3", {0, 0, 32, 32}, Colors::Black);  // malformed UTF-8 still draws
  EXPECT_GT(InkPixels(img, 0, 0, 32, 32), 0);
  Image empty;
  Paint::FillRect(empty, {0, 0, 10, 10}, Colors::Black);
  EXPECT_TRUE(empty.Empty());
}

TEST(ContentSpecsTest, DefaultsMatchTheShippedCatalogue) {
  const ContentSpecs shipped = ShippedSpecs();
  const ContentSpecs defaults = ContentSpecs::Defaults();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(shipped.warnings.empty()) << shipped.warnings.front();
  for (int i = 0; i < EnumCount<BoxSize>(); ++i) {
    EXPECT_EQ(shipped.boxes[std::size_t(i)].outer, defaults.boxes[std::size_t(i)].outer);
    EXPECT_EQ(shipped.boxes[std::size_t(i)].inner, defaults.boxes[std::size_t(i)].inner);
  }
  for (int i = 0; i < EnumCount<FurnitureType>(); ++i) {
    EXPECT_FLOAT_EQ(shipped.slots[std::size_t(i)].width, defaults.slots[std::size_t(i)].width);
    EXPECT_FLOAT_EQ(shipped.slots[std::size_t(i)].height, defaults.slots[std::size_t(i)].height);
  }
  EXPECT_EQ(shipped.furnitureSlots, defaults.furnitureSlots);
}

TEST(ContentSpecsTest, BrokenEntriesKeepTheirDefaultsAndAreReported) {
  struct Case {
    const char* json;
    bool parses;
    int warnings;
  } cases[] = {
      {"not json", false, 0},
      {"[1, 2]", false, 0},
      {"{}", true, 2},
      {R"({"boxSizes": {"_8x8x8": {"outer": [0.1, "x", 0.1], "inner": [0.09, 0.09, 0.09], "wall": 0.005}},
          "displaySlots": {"Shelf": {"width": -1, "depth": 0.4, "height": 0.38}}})",
       true, 5 + 1 + 3},
      {R"({"boxSizes": {"_8x8x8": {"outer": [0.1, 0.1, 0.1], "inner": [0.2, 0.09, 0.09], "wall": 0.005}}, "displaySlots": {},
          "furniture": [{"model": "shelf_small", "slots": ["LOW", "SIDEWAYS"]}, {"model": 3}, "junk"]})",
       true, 6 + 3 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Each case starts from fresh defaults, so nothing carries over. In the last case the outer
    // size is well formed but the inner 0.2 exceeds it, and the whole entry is dropped.
    ContentSpecs specs = ContentSpecs::Defaults();
    std::string error;
    EXPECT_EQ(ParseContentSpecs(c.json, specs, error), c.parses);
    // The sums in the table are totals (5 + 1 + 3 = 9), so a problem reported twice or not at all
    // fails the case.
    EXPECT_EQ(int(specs.warnings.size()), c.warnings);
    // Whatever was wrong, the measures are still the defaults.
    EXPECT_EQ(specs.Box(BoxSize::_8x8x8).outer, Vec3(0.08f));
    EXPECT_FLOAT_EQ(specs.Slot(FurnitureType::Shelf).width, 0.8f);
    // The last case lists two slots for this model; keeping three shows that a rejected list is
    // not taken in part.
    EXPECT_EQ(specs.furnitureSlots.at("shelf_small").size(), 3u);
  }
  ContentSpecs specs;
  std::string error;
  EXPECT_FALSE(LoadContentSpecs("/no/such/catalogue.json", specs, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tb::test
