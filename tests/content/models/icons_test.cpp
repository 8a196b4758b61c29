// Icons: rendered from the models off screen, painted without a window, one per product and box size.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/models/ContentFixture.h"
#include "content/models/Icons.h"
#include "kit/HudStyle.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace tb::test {
namespace {

// Alpha of the corners (background) and the share of opaque pixels.
struct Coverage {
  // The defaults are the failing answers, a solid corner and no shape, until Measure fills in
  // both.
  float cornerAlpha = 1.f;
  float opaque = 0.f;
};
// Needs an image of at least 2 x 2 pixels: the corners are read one pixel in from the edges, and
// the share is divided by the area. The largest of the four alphas is kept, so a single painted
// corner is enough to show.
Coverage Measure(const Image& img) {
  Coverage c;
  c.cornerAlpha = std::max({img.At(1, 1).a, img.At(img.width - 2, 1).a, img.At(1, img.height - 2).a,
                            img.At(img.width - 2, img.height - 2).a});
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y).a > 0.9f) ++n;
  // Only pixels above 0.9 alpha were counted, so soft edges are left out. In a 64 x 64 image, 1024
  // such pixels give 0.25.
  c.opaque = float(n) / float(img.width * img.height);
  return c;
}

// Does nothing unless TB_SHOTS_DIR is set. The result of the write is not checked, so a failed
// write does not fail a test.
void MaybeWrite(const Image& img, const std::string& name) {
  if (const char* dir = std::getenv("TB_SHOTS_DIR")) img.WritePng(std::string(dir) + "/" + name + ".png");
}

// All pictures side by side on grey, for looking at them (only with TB_SHOTS_DIR set).
void MaybeWriteSheet(const std::vector<TexturePtr>& pictures, const std::string& name) {
  const char* dir = std::getenv("TB_SHOTS_DIR");
  if (!dir || pictures.empty()) return;
  const int cols = 10, cell = kIconSize;
  // Rounds up so that a part-filled last row still gets its space: 23 pictures make (23 + 9) / 10
  // = 3 rows.
  const int rows = (int(pictures.size()) + cols - 1) / cols;
  Image sheet(cols * cell, rows * cell, Color(0.55f, 0.57f, 0.6f, 1.f));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Image& img = pictures[i]->image();
    // Fills the sheet row by row: picture 23 goes to column 3 of row 2, both counted from 0.
    const int ox = int(i % cols) * cell, oy = int(i / cols) * cell;
    for (int y = 0; y < img.height && y < cell; ++y)
      for (int x = 0; x < img.width && x < cell; ++x) {
        const Color c = img.At(x, y), back = sheet.At(ox + x, oy + y);
        // Blends by the picture's alpha over the grey already there, and writes the result opaque
        // so the sheet itself has no clear parts.
        sheet.Set(ox + x, oy + y, Color(glm::mix(Vec3(back), Vec3(c), c.a), 1.f));
      }
  }
  sheet.WritePng(std::string(dir) + "/" + name + ".png");
}

TEST(IconsTest, RenderedIconsShowTheModelOnAClearBackground) {
  WindowDesc desc;
  desc.width = 64;
  desc.height = 64;
  // The window is there for its GL context, which the renders and the texture read-back need;
  // nothing has to appear on the desktop.
  desc.hidden = true;
  std::string error;
  auto window = Window::Create(desc, &error);
  ASSERT_NE(window, nullptr) << error;
  {
    // The world lives in an inner scope so that the render system, which was handed a bare pointer
    // to the window, is gone before the window is.
    World world;
    auto* render = world.AddSystem<RenderSystem>(world, window.get());
    ASSERT_TRUE(render->lastError().empty()) << render->lastError();
    ModelLibrary lib(ShippedSpecs());
    // Loaded afresh, since ShippedCatalogue() is shared and const. The productIcon handles used
    // below belong to this catalogue together with this icon library.
    Catalogue cat;
    ASSERT_TRUE(LoadCatalogue(CataloguePath(), cat, error)) << error;
    IconLibrary icons;
    MakeProductIcons(cat, lib, render, icons);
    MakeBoxPictures(lib, render, icons);
    // Handles cover products and furniture; the box pictures are kept in a list of their own and
    // do not count here.
    ASSERT_EQ(icons.size(), cat.products.size() + cat.furniture.size());
    // The renders are taken a few a frame over the first frames, each replacing its stand-in.
    const TexturePtr first = icons.Get(cat.products[0].productIcon);
    // Must be read before the world starts. The render arrives in the same texture object and
    // shows only as a new version, so a holder of the pointer sees it without asking again.
    const std::uint64_t standIn = first->version();
    world.Start();
    // Stops as soon as the queue object is gone, with a limit of 60 steps, one second of world
    // time. The assertion after it tells a finished queue from a limit reached.
    for (int i = 0; i < 60 && world.Find("IconRenderQueue"); ++i) world.Step(1.f / 60.f);
    ASSERT_EQ(world.Find("IconRenderQueue"), nullptr) << "the pictures are still being taken";
    EXPECT_NE(first->version(), standIn) << "the first picture was never replaced by its render";
    std::set<int> handles;
    for (const ProductSO& p : cat.products) {
      SCOPED_TRACE(p.productName);
      handles.insert(p.productIcon);
      const TexturePtr t = icons.Get(p.productIcon);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->width(), kIconSize);
      const Coverage c = Measure(t->image());
      EXPECT_LT(c.cornerAlpha, 0.05f);
      EXPECT_GT(c.opaque, 0.08f) << "the product fills a good part of its icon";
      MaybeWrite(t->image(), "icon_" + std::to_string(p.ID));
    }
    // The set drops duplicates, so equal sizes mean that no two products share a handle.
    EXPECT_EQ(handles.size(), cat.products.size());
    for (const FurnitureSO& f : cat.furniture) {
      const Coverage c = Measure(icons.Get(f.productIcon)->image());
      EXPECT_GT(c.opaque, 0.05f) << f.furnitureName;
      MaybeWrite(icons.Get(f.productIcon)->image(), "furniture_" + f.model);
    }
    ASSERT_EQ(icons.boxPictures.size(), std::size_t(EnumCount<BoxSize>()));
    for (std::size_t i = 0; i < icons.boxPictures.size(); ++i) {
      EXPECT_GT(Measure(icons.boxPictures[i]->image()).opaque, 0.05f);
      MaybeWrite(icons.boxPictures[i]->image(), "box_" + std::to_string(i));
    }
    EXPECT_NE(icons.Sprite(cat.products[0].productIcon, render).texture, 0u);
    std::vector<TexturePtr> all;
    // Handles are plain indices from 0 to size() - 1, so this gathers every product and furniture
    // picture.
    for (std::size_t i = 0; i < icons.size(); ++i) all.push_back(icons.Get(int(i)));
    all.insert(all.end(), icons.boxPictures.begin(), icons.boxPictures.end());
    MaybeWriteSheet(all, "icon_sheet");

    // A picture red on top and blue below: the widget sprite's first uv (drawn at the top left)
    // must sample red, and its second (the bottom right) blue, so pictures stand upright.
    Image split(8, 8, Color(0.f, 0.f, 1.f, 1.f));
    // Row 0 of an Image is its top, so rows 0 to 3 are the upper half.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) split.Set(x, y, Color(1.f, 0.f, 0.f, 1.f));
    const ui::Sprite sprite = IconLibrary::SpriteOf(Texture::FromImage(std::move(split)), render);
    ASSERT_NE(sprite.texture, 0u);
    // Room for 8 x 8 texels of four bytes, 256 in all. glGetTexImage writes the whole level, so
    // the size must follow the picture's.
    std::vector<unsigned char> texels(8 * 8 * 4);
    glBindTexture(GL_TEXTURE_2D, sprite.texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    auto sample = [&](Vec2 uv) {  // GL's row 0 is v = 0
      // The clamp keeps a uv of exactly 1 inside the texture: 1 * 8 = 8 becomes texel 7.
      const int x = std::clamp(int(uv.x * 8.f), 0, 7), y = std::clamp(int(uv.y * 8.f), 0, 7);
      const unsigned char* t = &texels[std::size_t(y * 8 + x) * 4];
      return glm::ivec3(t[0], t[1], t[2]);
    };
    EXPECT_EQ(sample(sprite.uv0), glm::ivec3(255, 0, 0)) << "the top of the picture is drawn at the top";
    EXPECT_EQ(sample(sprite.uv1), glm::ivec3(0, 0, 255));
  }
}

TEST(IconsTest, WithoutAWindowIconsArePaintedAtTheSameSize) {
  World world;
  // Without a window the pictures are painted instead of rendered. They are measured below without
  // the world being started or stepped, so they must be complete when the two calls return.
  auto* render = world.AddSystem<RenderSystem>(world);
  ModelLibrary lib;
  Catalogue cat;
  std::string error;
  ASSERT_TRUE(LoadCatalogue(CataloguePath(), cat, error)) << error;
  IconLibrary icons;
  MakeProductIcons(cat, lib, render, icons);
  MakeBoxPictures(lib, render, icons);
  for (const ProductSO& p : cat.products) {
    const TexturePtr t = icons.Get(p.productIcon);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), kIconSize);
    EXPECT_GT(Measure(t->image()).opaque, 0.1f);
  }
  EXPECT_EQ(icons.boxPictures.size(), std::size_t(EnumCount<BoxSize>()));
  // Handle 0 is a valid icon here; only its GPU side is absent, and texture 0 says so.
  EXPECT_EQ(icons.Sprite(0, render).texture, 0u) << "no GPU texture headless";
  // Handles outside the library, below or above, give null rather than some other picture.
  EXPECT_EQ(icons.Get(-1), nullptr);
  EXPECT_EQ(icons.Get(9999), nullptr);
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

// The HUD's icons: one picture for each meaning, all different, each a clear shape on clear.
TEST(IconsTest, EachHudIconIsItsOwnShape) {
  const std::vector<Image> icons = PaintHudIcons();
  ASSERT_EQ(icons.size(), std::size_t(hud::Icon::Count));
  for (std::size_t i = 0; i < icons.size(); ++i) {
    SCOPED_TRACE(i);
    const Coverage c = Measure(icons[i]);
    EXPECT_EQ(c.cornerAlpha, 0.f) << "on a clear background";
    EXPECT_GT(c.opaque, 0.15f) << "a shape that reads at the size of a badge";
    EXPECT_LT(c.opaque, 0.75f) << "a shape, not a block";
    for (std::size_t j = 0; j < i; ++j) {
      int differ = 0;
      // Only alpha is compared, so two icons of one shape in different colours count as alike.
      // Both images are read with the size of the first, so all icons must be equally large.
      for (int y = 0; y < icons[i].height; ++y)
        for (int x = 0; x < icons[i].width; ++x) differ += std::abs(icons[i].At(x, y).a - icons[j].At(x, y).a) > 0.5f;
      // More than a tenth of the pixels must differ: for a 64 x 64 icon, 4096 / 10 = 409, so at
      // least 410.
      EXPECT_GT(differ, icons[i].width * icons[i].height / 10) << "unlike icon " << j;
    }
  }
}

}  // namespace
}  // namespace tb::test
