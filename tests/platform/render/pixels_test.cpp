// Rendered checks under SDL's offscreen driver: what reaches the window, pixel by pixel.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>

#include "RenderFixture.h"
#include "platform/render/Outline.h"
#include "platform/render/TextMesh.h"

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace tb::test {
namespace {

float Encode(float linear) {
  linear = std::clamp(linear, 0.f, 1.f);
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.f / 2.4f) - 0.055f;
}
Color Encode(const Vec3& linear) { return Color(Encode(linear.r), Encode(linear.g), Encode(linear.b), 1.f); }
float Decode(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
Vec3 Lin(const Color& c) { return Vec3(Decode(c.r), Decode(c.g), Decode(c.b)); }
float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

const Color kClear(0.1f, 0.2f, 0.6f, 1.f);  // the fixture camera's clear colour

class PixelsTest : public RenderTest {
 protected:
  // Camera 3 m in front of the origin, looking at it; no ambient light unless asked.
  Camera* Front() {
    render->settings().ambientColor = Colors::Black;
    return AddCamera({0, 0, 3}, {0, 0, 0});
  }
  static MaterialPtr Matt(const Color& c) {
    MaterialPtr m = Material::Create(c);
    m->smoothness = 0.f;
    return m;
  }
  static MaterialPtr Unlit(const Color& c) {
    MaterialPtr m = Material::Create(c);
    m->unlit = true;
    return m;
  }
};

TEST_F(PixelsTest, ALitBoxShowsItsLitColourAgainstTheClearColour) {
  const Color orange(0.9f, 0.5f, 0.2f, 1.f);
  struct Case {
    const char* name;
    Vec3 sunTravel;
    Color ambient;
    bool unlit;
    Color expected;
  };
  const Case cases[] = {
      // Facing the sun at half strength: half the linear colour, gamma-encoded.
      {"sunlit", {0, 0, -1}, Colors::Black, false, Encode(Lin(orange) * 0.5f)},
      // Sun behind: only the sky-and-ground ambient reaches a vertical face (mid-way: 0.8 of the sky).
      {"in its own shade", {0, 0, 1}, Color(0.6f, 0.6f, 0.6f, 1.f), false, Encode(Lin(orange) * Lin(Color(0.6f)) * 0.8f)},
      // Unlit shows the authored colour as it is.
      {"unlit", {0, 0, 1}, Colors::Black, true, orange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(320, 180);
    Front();
    render->settings().ambientColor = c.ambient;
    AddSun(c.sunTravel, 0.5f);
    AddBox({0, 0, 0}, {1, 1, 1}, orange, c.unlit ? Unlit(orange) : Matt(orange));
    world->Start();
    const Image img = Frame();
    ASSERT_EQ(img.width, 320);
    EXPECT_TRUE(Near(img.At(160, 90), c.expected, 0.02f));
    EXPECT_TRUE(Near(img.At(2, 2), kClear, 0.01f));
  }
}

TEST_F(PixelsTest, OutlineDrawsItsColourAroundTheSilhouetteOfTheObjectAndItsChildren) {
  Front();
  AddSun();
  // The outline sits on a parent; the mesh is on its child.
  GameObject* parent = world->CreateObject("Product");
  GameObject* box = AddBox({0, 0, 0}, {1, 1, 1}, Colors::White, Unlit(Colors::White));
  box->transform.SetParent(&parent->transform);
  Outline* outline = parent->AddComponent<Outline>(Colors::Green, 4.f);
  outline->SetEnabled(false);
  world->Start();

  const Image plain = Frame();
  int edge = 160;
  while (edge < 319 && Near(plain.At(edge + 1, 90), Colors::White, 0.05f)) ++edge;
  ASSERT_LT(edge, 300);
  EXPECT_TRUE(Near(plain.At(edge + 2, 90), kClear, 0.01f));

  outline->SetEnabled(true);
  const Image lit = Frame();
  EXPECT_TRUE(Near(lit.At(edge + 2, 90), Colors::Green, 0.05f));
  EXPECT_TRUE(Near(lit.At(160, 90), Colors::White, 0.05f));  // the object itself is untouched
  EXPECT_TRUE(Near(lit.At(edge + 12, 90), kClear, 0.01f));  // a band, not a fill
  EXPECT_TRUE(Near(lit.At(160, 2), kClear, 0.01f));
  EXPECT_EQ(render->stats().outlines, 1);

  outline->color = Colors::Red;
  EXPECT_TRUE(Near(Frame().At(edge + 2, 90), Colors::Red, 0.05f));
  outline->SetEnabled(false);
  EXPECT_TRUE(Near(Frame().At(edge + 2, 90), kClear, 0.01f));
}

TEST_F(PixelsTest, SkyBlendMovesFromTheFirstTextureToTheSecond) {
  Camera* cam = Front();
  cam->clear = CameraClear::Sky;
  auto sky = std::make_shared<SkyMaterial>();
  sky->SetTexture("_Texture1", Texture::SolidColor(Colors::Red));
  sky->SetTexture("_Texture2", Texture::SolidColor(Color(0.f, 0.f, 1.f, 1.f)));
  render->settings().sky = sky;
  world->Start();

  sky->SetFloat("_Blend", 0.f);
  EXPECT_TRUE(Near(Frame().At(30, 30), Colors::Red));
  sky->SetFloat("_Blend", 1.f);
  EXPECT_TRUE(Near(Frame().At(30, 30), Color(0.f, 0.f, 1.f, 1.f)));
  // Half way mixes the light, not the encoded values.
  sky->SetFloat("_Blend", 0.5f);
  EXPECT_TRUE(Near(Frame().At(30, 30), Color(Encode(0.5f), 0.f, Encode(0.5f), 1.f)));
  // Objects stay in front of the sky.
  AddBox({0, 0, 0}, {1, 1, 1}, Colors::White, Unlit(Colors::White));
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::White));
  // A camera that clears to its colour ignores the sky.
  cam->clear = CameraClear::SolidColor;
  EXPECT_TRUE(Near(Frame().At(30, 30), kClear, 0.01f));
}

TEST_F(PixelsTest, ActivatingACameraSwitchesTheViewAndDeactivatingReturns) {
  AddBox({-20, 0, 0}, {1, 1, 1}, Colors::Red, Unlit(Colors::Red));
  AddBox({20, 0, 0}, {1, 1, 1}, Colors::Green, Unlit(Colors::Green));
  AddCamera({-20, 0, 3}, {-20, 0, 0});
  Camera* other = AddCamera({20, 0, 3}, {20, 0, 0});
  other->blendTime = 0.25f;
  other->gameObject().SetActive(false);
  world->Start();
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::Red));

  other->gameObject().SetActive(true);
  EXPECT_FALSE(Near(Frame().At(160, 90), Colors::Green)) << "the view blends over";
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::Green));

  other->gameObject().SetActive(false);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::Red));
}

TEST_F(PixelsTest, TranslucentMaterialsBlendWithWhatIsBehind) {
  Front();
  AddBox({0, 0, -1}, {1, 1, 0.1f}, Colors::Red, Unlit(Colors::Red));
  MaterialPtr ghost = Unlit(Color(1.f, 1.f, 1.f, 0.5f));
  ghost->translucent = true;
  GameObject* pane = world->CreateObject("Ghost");
  pane->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Quad(8.f, 3.f)), ghost);
  world->Start();
  const Image img = Frame();
  // Half white over red, in linear light.
  EXPECT_TRUE(Near(img.At(160, 90), Color(1.f, Encode(0.5f), Encode(0.5f), 1.f)));
  // Over the background: half white over the clear colour.
  EXPECT_TRUE(Near(img.At(20, 90), Encode(Lin(kClear) * 0.5f + Vec3(0.5f))));
  // Outside the pane nothing changes.
  EXPECT_TRUE(Near(img.At(2, 2), kClear, 0.01f));
}

struct DarkArea {
  int count = 0;
  Vec2 centroid{0.f};
  glm::ivec2 min{100000}, max{-1};
};
DarkArea FindDark(const Image& img, float below = 0.3f) {
  DarkArea d;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (Luma(img.At(x, y)) < below) {
        ++d.count;
        d.centroid += Vec2(float(x), float(y));
        d.min = glm::min(d.min, glm::ivec2(x, y));
        d.max = glm::max(d.max, glm::ivec2(x, y));
      }
  if (d.count) d.centroid /= float(d.count);
  return d;
}

TEST_F(PixelsTest, WorldTextDrawsDarkPixelsWhereTheTextIsAndReadsTheRightWayRound) {
  Front();
  AddBox({0, 0, -0.5f}, {8, 8, 0.1f}, Colors::White, Unlit(Colors::White));  // a white wall
  GameObject* label = world->CreateObject("Label");
  TextMesh* text = label->AddComponent<TextMesh>("L", Colors::Black, 1.2f);
  world->Start();

  // "L": its stem is on the left and its foot at the bottom, so the ink leans left and down.
  DarkArea ink = FindDark(Frame());
  ASSERT_GT(ink.count, 100);
  const Vec2 boxCentre = Vec2(ink.min + ink.max) * 0.5f;
  EXPECT_LT(ink.centroid.x, boxCentre.x);
  EXPECT_GT(ink.centroid.y, boxCentre.y);
  EXPECT_NEAR(boxCentre.x, 160.f, 20.f);  // centred on the object
  EXPECT_NEAR(boxCentre.y, 90.f, 20.f);

  // Seen from behind it is mirrored; as a billboard it turns to the camera and reads correctly.
  label->transform.localRotation = QuatFromYaw(180.f);
  ink = FindDark(Frame());
  EXPECT_GT(ink.centroid.x, Vec2(ink.min + ink.max).x * 0.5f);
  text->billboard = true;
  ink = FindDark(Frame());
  EXPECT_LT(ink.centroid.x, Vec2(ink.min + ink.max).x * 0.5f);

  // Changing the text changes the ink; no text, no ink.
  text->text = "$1.25";
  const DarkArea price = FindDark(Frame());
  EXPECT_GT(price.max.x - price.min.x, 2 * (ink.max.x - ink.min.x));
  text->text.clear();
  EXPECT_EQ(FindDark(Frame()).count, 0);

  // A speech bubble: dark card behind white words.
  text->text = "Hi!";
  text->color = Colors::White;
  text->background = Color(0.05f, 0.05f, 0.05f, 1.f);
  const Image bubble = Frame();
  const DarkArea card = FindDark(bubble);
  EXPECT_GT(card.count, price.count);
  int words = 0;
  for (int y = card.min.y; y <= card.max.y; ++y)
    for (int x = card.min.x; x <= card.max.x; ++x) words += Luma(bubble.At(x, y)) > 0.7f;
  EXPECT_GT(words, 30);
  EXPECT_EQ(render->stats().texts, 1);
}

TEST_F(PixelsTest, RenderScaleDrawsFewerPixelsIntoTheSameWindow) {
  Front();
  AddBox({0, 0, 0}, {1, 1, 1}, Colors::Green, Unlit(Colors::Green));
  world->Start();
  render->SetRenderScale(0.5f);
  const Image img = Frame();
  EXPECT_EQ(img.width, 320);
  EXPECT_EQ(img.height, 180);
  EXPECT_EQ(render->stats().renderSize, glm::ivec2(160, 90));
  EXPECT_TRUE(Near(img.At(160, 90), Colors::Green));
  EXPECT_TRUE(Near(img.At(2, 2), kClear, 0.01f));
}

TEST_F(PixelsTest, PhoneAndDesktopWindowSizes) {
  for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
    Open(size.x, size.y);
    Front();
    AddBox({0, 0, 0}, {1, 1, 1}, Colors::Red, Unlit(Colors::Red));
    world->Start();
    const Image img = Frame();
    ASSERT_EQ(img.width, size.x);
    ASSERT_EQ(img.height, size.y);
    EXPECT_TRUE(Near(img.At(size.x / 2, size.y / 2), Colors::Red));
    EXPECT_TRUE(Near(img.At(5, 5), kClear, 0.01f));
  }
  // A resized window is followed.
  window->SetSize(400, 200);
  const Image img = Frame();
  EXPECT_EQ(img.width, 400);
  EXPECT_TRUE(Near(img.At(200, 100), Colors::Red));
}

TEST_F(PixelsTest, ScreenshotsAreWrittenOrTheFailureIsReported) {
  Front();
  AddBox({0, 0, 0}, {1, 1, 1}, Colors::Red, Unlit(Colors::Red));
  world->Start();
  std::string lastPath, lastError;
  bool lastOk = false;
  present->OnScreenshot.Subscribe([&](const std::string& p, bool ok, const std::string& e) {
    lastPath = p;
    lastOk = ok;
    lastError = e;
  });
  const std::string path = testing::TempDir() + "render_shot.png";
  std::remove(path.c_str());
  present->RequestScreenshot(path);
  world->Step(1.f / 60.f);
  ASSERT_TRUE(lastOk) << lastError;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  const unsigned char* centre = px + (90 * 320 + 160) * 4;
  EXPECT_GT(centre[0], 240);
  EXPECT_LT(centre[1], 15);
  stbi_image_free(px);

  present->RequestScreenshot("/nonexistent-dir/shot.png");
  world->Step(1.f / 60.f);
  EXPECT_FALSE(lastOk);
  EXPECT_FALSE(lastError.empty());
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::Red));  // the game carries on
}

TEST_F(PixelsTest, ModelsRenderOffScreenIntoIcons) {
  Front();
  AddSun();
  world->Start();
  GameObject* model = world->CreateObject("Icon model");
  model->transform.localPosition = {50, 0, 0};
  model->SetActive(false);  // templates are usually inactive
  GameObject* part = world->CreateObject("Part", &model->transform);
  part->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Box({0.4f, 0.4f, 0.4f})), Matt(Colors::Red));

  OffscreenRequest req;
  req.root = model;
  req.width = 64;
  req.height = 48;
  req.FrameBounds({Vec3(49.8f, -0.2f, -0.2f), Vec3(50.2f, 0.2f, 0.2f)}, Vec3(-1.f, -1.f, -1.f));
  const Image icon = render->RenderToImage(req);
  ASSERT_EQ(icon.width, 64);
  ASSERT_EQ(icon.height, 48);
  const Color c = icon.At(32, 24);
  EXPECT_EQ(c.a, 1.f);
  EXPECT_GT(c.r, 0.3f);
  EXPECT_LT(c.g, 0.1f);
  EXPECT_EQ(icon.At(1, 1).a, 0.f);  // transparent around the model

  const TexturePtr tex = render->RenderToTexture(req);
  EXPECT_EQ(tex->width(), 64);
  EXPECT_NE(render->TextureHandle(tex), 0u);
  // The next frame is unharmed by the off-screen pass.
  AddBox({0, 0, 0}, {1, 1, 1}, Colors::Green, Unlit(Colors::Green));
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::Green));
}

TEST_F(PixelsTest, RepeatedMeshesAreDrawnInstanced) {
  Front();
  AddSun();
  const MeshPtr mesh = std::make_shared<Mesh>(Primitives::Box({0.05f, 0.05f, 0.05f}));
  const MaterialPtr mat = Matt(Colors::White);
  auto fill = [&](int count) {
    for (int i = 0; i < count; ++i) {
      GameObject* go = world->CreateObject("Product");
      go->transform.localPosition = {-1.f + 0.1f * float(i % 20), -0.5f + 0.1f * float(i / 20), 0.f};
      go->AddComponent<MeshRenderer>(mesh, mat)->tint = Color(1.f, 0.5f + 0.5f * float(i % 2), 1.f, 1.f);
    }
  };
  fill(10);
  world->Start();
  Frame();
  const int fewCalls = render->stats().drawCalls;
  EXPECT_EQ(render->stats().instances, 10);
  fill(190);
  Frame();
  EXPECT_EQ(render->stats().instances, 200);
  EXPECT_EQ(render->stats().drawCalls, fewCalls);
  // Another material is another batch.
  AddBox({0, 1, 0}, {0.1f, 0.1f, 0.1f}, Colors::Red);
  Frame();
  EXPECT_EQ(render->stats().drawCalls, fewCalls + 1);
}

TEST_F(PixelsTest, QualityLevelsAllRenderAndTheHigherOnesCastSunShadows) {
  for (int level = 0; level < kQualityLevelCount; ++level) {
    SCOPED_TRACE(level);
    Open(320, 180);
    render->SetQualityLevel(level);
    render->settings().ambientColor = Color(0.4f, 0.4f, 0.4f, 1.f);
    AddCamera({0, 4, 4}, {0, 0, 0});
    AddSun({0, -1, 0}, 1.f);  // straight down: the box's shadow lies right under it
    GameObject* floor = world->CreateObject("Floor");
    floor->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Plane(20, 20)), Matt(Colors::White));
    AddBox({0, 1.5f, 0}, {1, 0.2f, 1}, Colors::Red, Matt(Colors::Red));
    world->Start();
    const Image img = Frame();
    // The floor just in front of the box, seen past its edge: under the box it is in shade.
    const Vec3 underBox = render->WorldToScreenPoint({0.f, 0.f, 0.3f});
    const Vec3 openFloor = render->WorldToScreenPoint({2.5f, 0.f, 0.3f});
    const float shade = Luma(img.At(int(underBox.x), int(underBox.y)));
    const float open = Luma(img.At(int(openFloor.x), int(openFloor.y)));
    EXPECT_EQ(render->stats().shadows, level >= 2);
    if (level >= 2) EXPECT_LT(shade, open - 0.2f);
    else EXPECT_NEAR(shade, open, 0.02f);
  }
}

// Each kind of material (plain, textured, unlit, textured and unlit, not taking shadows) is drawn
// by a program of its own: in a frame that mixes them all, lit by the sun, a lamp and the ambient
// light, and at a level with shadows, each looks exactly as it does alone.
TEST_F(PixelsTest, EveryKindOfMaterialLooksTheSameAloneAndAmongTheOthers) {
  const Color tone(0.8f, 0.5f, 0.3f, 1.f);
  auto kind = [&](int k) {
    MaterialPtr m = Matt(tone);
    if (k == 1 || k == 3) m->texture = Texture::SolidColor(Color(0.5f, 0.9f, 0.7f, 1.f));
    if (k == 2 || k == 3) m->unlit = true;
    if (k == 4) m->receiveShadows = false;
    return m;
  };
  constexpr int kKinds = 5;
  auto scene = [&](int level, int only) {
    Open(320, 180);
    render->SetQualityLevel(level);
    render->settings().ambientColor = Color(0.3f, 0.3f, 0.35f, 1.f);
    AddCamera({0, 2, 5}, {0, 0, 0});
    AddSun({0.3f, -1.f, -0.5f}, 0.8f);
    GameObject* lamp = world->CreateObject("Lamp");
    lamp->transform.localPosition = {0.f, 1.2f, 1.5f};
    lamp->AddComponent<Light>(LightType::Point)->range = 4.f;
    for (int k = 0; k < kKinds; ++k)
      if (only < 0 || only == k) AddBox({float(k) - 2.f, 0.f, 0.f}, {0.6f, 0.6f, 0.6f}, tone, kind(k));
    world->Start();
    Frame();
    return Frame();
  };
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const Image mixed = scene(level, -1);
    for (int k = 0; k < kKinds; ++k) {
      SCOPED_TRACE(k);
      const Image alone = scene(level, k);
      const Vec3 p = render->WorldToScreenPoint({float(k) - 2.f, 0.3f, 0.1f});  // its top, near the front
      EXPECT_TRUE(Near(mixed.At(int(p.x), int(p.y)), alone.At(int(p.x), int(p.y)), 0.004f));
      EXPECT_FALSE(Near(alone.At(int(p.x), int(p.y)), kClear, 0.05f)) << "the box is not where it is looked for";
    }
  }
}

// Still objects are not placed afresh every frame, so moving a parent, turning the object itself
// or changing its mesh must each show in the next frame.
TEST_F(PixelsTest, ObjectsAreDrawnWhereTheyNowStandAfterTheyOrTheirParentsMoveOrTheirMeshChanges) {
  Front();
  AddSun({0, 0, -1}, 1.f);
  GameObject* parent = world->CreateObject("Parent");
  parent->transform.localPosition = {-1.2f, 0.f, 0.f};
  GameObject* child = world->CreateObject("Child", &parent->transform);
  auto mesh = std::make_shared<Mesh>(Primitives::Box(Vec3(0.5f)));
  child->AddComponent<MeshRenderer>(mesh, Unlit(Colors::Red));
  world->Start();
  auto drawnAt = [&](const Image& img, const Vec3& p) {
    const Vec3 s = render->WorldToScreenPoint(p);
    return Near(img.At(int(s.x), int(s.y)), Colors::Red, 0.02f);
  };
  const Vec3 left(-1.2f, 0.f, 0.f), right(1.2f, 0.f, 0.f), above(1.2f, 0.7f, 0.f);
  Image img = Frame();
  EXPECT_TRUE(drawnAt(img, left));
  EXPECT_FALSE(drawnAt(img, right));

  parent->transform.localPosition = right;
  img = Frame();
  EXPECT_FALSE(drawnAt(img, left));
  EXPECT_TRUE(drawnAt(img, right));

  child->transform.localScale = Vec3(1.f, 4.f, 1.f);  // the object itself, 2 m tall now
  EXPECT_TRUE(drawnAt(Frame(), above));
  child->transform.localScale = Vec3(1.f);
  EXPECT_FALSE(drawnAt(Frame(), above));

  *mesh = Primitives::Box(Vec3(0.5f, 2.f, 0.5f));  // the same mesh, edited in place
  mesh->MarkChanged();
  EXPECT_TRUE(drawnAt(Frame(), above));
}

TEST_F(PixelsTest, LampsLightTheirSurroundingsWhileTheirObjectIsActive) {
  AddCamera({0, 3, 3}, {0, 0, 0});
  render->settings().ambientColor = Colors::Black;
  GameObject* floor = world->CreateObject("Floor");
  floor->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Plane(10, 10, 4)), Matt(Colors::White));
  GameObject* lampObj = world->CreateObject("Lamp");
  lampObj->transform.localPosition = {0, 1, 0};
  Light* lamp = lampObj->AddComponent<Light>(LightType::Point);
  lamp->range = 3.f;
  lamp->color = Color(1.f, 0.8f, 0.5f, 1.f);
  world->Start();
  const Image on = Frame();
  const Vec3 below = render->WorldToScreenPoint({0, 0, 0});
  const Vec3 far = render->WorldToScreenPoint({0, 0, -4.5f});
  EXPECT_GT(Luma(on.At(int(below.x), int(below.y))), 0.5f);
  EXPECT_GT(on.At(int(below.x), int(below.y)).r, on.At(int(below.x), int(below.y)).b);  // warm light
  EXPECT_LT(Luma(on.At(int(far.x), int(far.y))), 0.02f);  // beyond its range
  EXPECT_EQ(render->stats().lampsLit, 1);

  lampObj->SetActive(false);  // the evening lamps going off in the morning
  EXPECT_LT(Luma(Frame().At(int(below.x), int(below.y))), 0.02f);
  lampObj->SetActive(true);
  render->QualityLevelSettings(0).maxLamps = 0;
  EXPECT_LT(Luma(Frame().At(int(below.x), int(below.y))), 0.02f);
}

// A row of lamps, each over its own patch of floor: as many light their patch as the level allows,
// the nearest first, and a changed count is followed from the next frame on (more and fewer).
TEST_F(PixelsTest, AsManyLampsLightAsTheLevelAllowsNearestFirst) {
  AddCamera({-4, 9, 9}, {6, 0, 0});
  render->settings().ambientColor = Colors::Black;
  render->settings().fog = false;
  GameObject* floor = world->CreateObject("Floor");
  floor->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Plane(40, 40, 8)), Matt(Colors::White));
  constexpr int kLamps = 6;
  GameObject* last = nullptr;
  for (int i = 0; i < kLamps; ++i) {
    GameObject* go = last = world->CreateObject("Lamp");
    go->transform.localPosition = {2.5f * float(i), 1.f, 0.f};
    Light* lamp = go->AddComponent<Light>(LightType::Point);
    lamp->range = 1.5f;
  }
  world->Start();
  const int level = render->GetQualityLevel();
  struct Case {
    int allowed;
    bool lastOn;
  };
  // The last case allows them all with the farthest switched off: fewer lamps than allowed, and
  // nothing of the lamp lit in the frame before may linger.
  for (const auto [allowed, lastOn] : {Case{1, true}, Case{5, true}, Case{3, true}, Case{0, true},
                                       Case{kLamps, true}, Case{kLamps, false}}) {
    SCOPED_TRACE(testing::Message() << allowed << (lastOn ? "" : ", the last one off"));
    last->SetActive(lastOn);
    render->QualityLevelSettings(level).maxLamps = allowed;
    const Image img = Frame();
    const int lit = lastOn ? allowed : kLamps - 1;
    EXPECT_EQ(render->stats().lampsLit, lit);
    for (int i = 0; i < kLamps; ++i) {
      const Vec3 spot = render->WorldToScreenPoint({2.5f * float(i), 0.f, 0.f});
      const float luma = Luma(img.At(int(spot.x), int(spot.y)));
      if (i < lit) EXPECT_GT(luma, 0.3f) << "lamp " << i;
      else EXPECT_LT(luma, 0.02f) << "lamp " << i;
    }
  }
}

TEST_F(PixelsTest, DrawDistanceFollowsTheQualityLevel) {
  render->settings().fog = false;
  render->settings().ambientColor = Colors::Black;
  AddCamera({0, 0, 60}, {0, 0, 0});
  AddSun();
  AddBox({0, 0, 0}, {4, 4, 4}, Colors::Red, Matt(Colors::Red));
  world->Start();
  render->SetQualityLevel(0);  // 40 m
  EXPECT_TRUE(Near(Frame().At(160, 90), kClear, 0.01f));
  render->SetQualityLevel(3);  // 150 m
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::Red, 0.05f));
  // Fog closes in towards the draw distance.
  render->settings().fog = true;
  render->settings().fogColorFromSky = false;
  render->settings().fogColor = Colors::White;
  const Color fogged = Frame().At(160, 90);
  EXPECT_GT(fogged.g, 0.1f);
  EXPECT_GT(fogged.r, fogged.g);
}

TEST_F(PixelsTest, LeavesACleanStateForTheWidgetLayer) {
  Front();
  AddSun();
  AddBox({0, 0, 0}, {1, 1, 1}, Colors::Red)->AddComponent<Outline>(Colors::Green);
  world->Start();
  present->swapBuffers = false;
  world->Step(1.f / 60.f);
  GLint fbo = -1, program = -1, vao = -1, viewport[4] = {0};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(fbo, 0);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(vao, 0);
  EXPECT_EQ(viewport[2], window->DrawableSize().x);
  EXPECT_EQ(viewport[3], window->DrawableSize().y);
  for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_FRAMEBUFFER_SRGB})
    EXPECT_FALSE(glIsEnabled(cap)) << std::hex << cap;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PixelsTest, BrokenObjectsAreSkippedAndTheRestStillDraws) {
  Camera* cam = Front();
  AddSun();
  AddBox({0, 0, 0}, {1, 1, 1}, Colors::Red, Unlit(Colors::Red));
  auto bad = std::make_shared<Mesh>(Primitives::Box({1, 1, 1}));
  bad->indices.push_back(100000);  // points past the vertices
  bad->indices.push_back(0);
  bad->indices.push_back(1);
  GameObject* a = world->CreateObject("Bad indices");
  a->transform.localPosition = {-2.f, 0.f, 0.f};
  a->AddComponent<MeshRenderer>(bad, nullptr);
  GameObject* b = world->CreateObject("Not a number");
  b->transform.localPosition = {std::nanf(""), 0, 0};
  b->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Box({1, 1, 1})), Material::Create());
  world->CreateObject("No mesh")->AddComponent<MeshRenderer>();
  world->CreateObject("Empty mesh")->AddComponent<MeshRenderer>(std::make_shared<Mesh>(), Material::Create());
  TextMesh* t = world->CreateObject("Text")->AddComponent<TextMesh>("\xff\xfe", Colors::Black, std::nanf(""));
  GameObject* o = AddBox({5, 0, 0}, {1, 1, 1}, Colors::White);
  o->AddComponent<Outline>(Colors::Green, std::nanf(""));
  world->Start();
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::Red));
  t->size = 1e30f;
  cam->fieldOfView = std::nanf("");
  cam->nearClip = 50.f;
  cam->farClip = -3.f;
  Frame();
  cam->fieldOfView = 60.f;
  cam->nearClip = 0.05f;
  cam->farClip = 100.f;
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::Red));
  // Not-a-number light or a camera sent nowhere must not spoil the whole picture.
  AddBox({1.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, Colors::White, Matt(Colors::White));
  const Vec3 lit = render->WorldToScreenPoint({1.2f, 0, 0.25f});
  GameObject* lamp = world->CreateObject("Lamp");
  lamp->transform.localPosition = {std::nanf(""), 0, 0};
  lamp->AddComponent<Light>(LightType::Point);
  render->settings().ambientColor = Color(std::nanf(""));
  cam->transform().localPosition.x = std::nanf("");
  const Image img = Frame();
  EXPECT_TRUE(Near(img.At(160, 90), Colors::Red));
  EXPECT_TRUE(Near(img.At(2, 2), kClear, 0.01f));
  EXPECT_GT(Luma(img.At(int(lit.x), int(lit.y))), 0.5f);
}

TEST_F(PixelsTest, ChangedMeshesAndTexturesAreUploadedAgain) {
  Front();
  auto mesh = std::make_shared<Mesh>(Primitives::Box({1, 1, 1}));
  MaterialPtr mat = Unlit(Colors::White);
  mat->texture = Texture::SolidColor(Colors::White);
  GameObject* go = world->CreateObject("Box");
  go->AddComponent<MeshRenderer>(mesh, mat);
  world->Start();
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::White));
  mesh->SetColor(Color(0.f, 1.f, 1.f, 1.f));
  EXPECT_TRUE(Near(Frame().At(160, 90), Color(0.f, 1.f, 1.f, 1.f)));
  mat->texture->SetPixels(Image(1, 1, Color(1.f, 1.f, 0.f, 1.f)));
  EXPECT_TRUE(Near(Frame().At(160, 90), Colors::Green));  // cyan vertices × yellow texture
}

// Loading behind a cover: the frames do not draw the world but send what it needs a little at a
// time; once that is done the world is drawn exactly as it would have been without the cover.
TEST_F(PixelsTest, CoveredFramesPrepareTheWorldThenDrawItAsWithoutACover) {
  Front();
  int paints = 0;
  auto painted = [&paints] {
    ++paints;
    return Image(8, 8, Color(1.f, 1.f, 0.f, 1.f));
  };
  MaterialPtr mat = Unlit(Colors::White);
  mat->texture = Texture::Deferred(painted, 8, 8);
  AddBox({0, 0, 0}, {1, 1, 1}, Colors::White, mat);
  TexturePtr sprite = Texture::Deferred(painted, 16, 16);  // a picture the widgets show
  render->SetCovered(true);
  world->Start();

  const unsigned handle = render->TextureHandle(sprite);
  EXPECT_NE(handle, 0u) << "the widgets get a name at once";
  EXPECT_EQ(paints, 0) << "its pixels follow later";
  EXPECT_EQ(sprite->width(), 16) << "a known size answers without painting";
  EXPECT_FALSE(render->Prepared());
  const Image first = Frame();
  EXPECT_TRUE(Near(first.At(160, 90), Colors::Black)) << "the first covered frame draws no world";
  EXPECT_FALSE(render->Prepared());
  int frames = 1;
  while (!render->Prepared() && frames < 120) {
    Frame();
    ++frames;
  }
  ASSERT_TRUE(render->Prepared()) << "the preparing never ended";
  EXPECT_GT(frames, 1);
  EXPECT_EQ(paints, 2) << "both textures painted once, while covered";
  EXPECT_FALSE(sprite->Painted()) << "the CPU copy is let go once sent";
  EXPECT_EQ(render->TextureHandle(sprite), handle);
  const Image covered = Frame();
  EXPECT_TRUE(Near(covered.At(160, 90), Color(1.f, 1.f, 0.f, 1.f)));
  render->SetCovered(false);
  const Image shown = Frame();
  EXPECT_TRUE(shown.pixels == covered.pixels) << "the world looks the same uncovered";
  EXPECT_EQ(paints, 2) << "nothing painted again";

  // Reading a released texture paints it again, the same, and from then on it keeps its pixels.
  EXPECT_EQ(sprite->image().At(3, 3), Color(1.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(paints, 3);
  EXPECT_FALSE(sprite->ReleasePixels());
}

// Textures that cannot paint themselves again (made from pixels, or given new ones) also let go of
// their CPU copy once sent; reading them later gets the very same pixels back from the GPU.
TEST_F(PixelsTest, SentPixelsAreLetGoAndReadBackTheSame) {
  Front();
  Image pattern(5, 3);  // not square, every pixel different: a flip or a swap would show
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) pattern.Set(x, y, Color(float(x) / 4.f, float(y) / 2.f, 0.25f, 1.f - 0.1f * float(x + y)));
  TexturePtr fromPixels = Texture::FromImage(pattern);
  TexturePtr replaced = Texture::Deferred([] { return Image(5, 3, Colors::White); });
  replaced->SetPixels(pattern);
  for (const TexturePtr& tex : {fromPixels, replaced}) {
    MaterialPtr mat = Unlit(Colors::White);
    mat->texture = tex;
    AddBox({0, 0, 0}, {1, 1, 1}, Colors::White, mat);
  }
  world->Start();
  Frame();
  EXPECT_FALSE(replaced->Painted()) << "the CPU copy is let go once sent";
  // New pixels for a released texture are sent again, and let go again.
  const Image other(5, 3, Color(0.f, 0.5f, 1.f, 1.f));
  replaced->SetPixels(other);
  Frame();
  for (const auto& [tex, sent] : {std::pair{fromPixels, pattern}, std::pair{replaced, other}}) {
    EXPECT_FALSE(tex->Painted()) << "the CPU copy is let go once sent";
    EXPECT_EQ(tex->width(), 5);
    EXPECT_EQ(tex->height(), 3);
    EXPECT_TRUE(tex->image().pixels == sent.pixels) << "read back as it was sent";
    EXPECT_FALSE(tex->ReleasePixels()) << "read on the CPU, it keeps them from then on";
  }
}

TEST_F(PixelsTest, UncoveredBeforeThePreparingEndsTheRestIsSentAtOnce) {
  Front();
  MaterialPtr mat = Unlit(Colors::White);
  mat->texture = Texture::Deferred([] { return Image(4, 4, Color(0.f, 1.f, 1.f, 1.f)); });
  AddBox({0, 0, 0}, {1, 1, 1}, Colors::White, mat);
  render->SetCovered(true);
  world->Start();
  Frame();
  render->SetCovered(false);
  EXPECT_TRUE(Near(Frame().At(160, 90), Color(0.f, 1.f, 1.f, 1.f)));
  EXPECT_TRUE(render->Prepared());
}

TEST_F(PixelsTest, WindowFollowsFocusAndMinimiseEvents) {
  std::vector<bool> focus;
  window->OnFocusChanged.Subscribe([&](bool f) { focus.push_back(f); });
  auto send = [&](Uint8 what, Uint32 id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    window->HandleEvent(e);
  };
  send(SDL_WINDOWEVENT_FOCUS_LOST, window->windowId() + 1);  // another window's event
  EXPECT_TRUE(window->HasFocus());
  send(SDL_WINDOWEVENT_FOCUS_LOST, window->windowId());
  send(SDL_WINDOWEVENT_FOCUS_LOST, window->windowId());
  send(SDL_WINDOWEVENT_FOCUS_GAINED, window->windowId());
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  send(SDL_WINDOWEVENT_MINIMIZED, window->windowId());
  EXPECT_TRUE(window->IsMinimized());
  Frame();  // a minimised window draws nothing and breaks nothing
  send(SDL_WINDOWEVENT_RESTORED, window->windowId());
  EXPECT_FALSE(window->IsMinimized());
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  window->HandleEvent(key);  // not a window event: ignored
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

// A small box (a product's size) in one colour, with a middle mesh and a stand-in of other colours.
MeshPtr DetailedBox(float size) {
  auto whole = std::make_shared<Mesh>(Primitives::Box(Vec3(size)));
  whole->SetColor(Colors::Red);
  auto detail = std::make_shared<MeshDetail>();
  auto middle = std::make_shared<Mesh>(Primitives::Box(Vec3(size)));
  middle->SetColor(Colors::Green);
  detail->middle = middle;
  detail->standIn = true;
  detail->standInColor = Color(1.f, 1.f, 0.f, 1.f);
  whole->detail = detail;
  return whole;
}

enum class Hue { Red, Green, Yellow, Clear };
Hue HueOf(const Color& c) {
  if (Near(c, kClear, 0.05f)) return Hue::Clear;
  if (c.r > 0.3f && c.g > 0.3f && c.b < 0.5f * std::min(c.r, c.g)) return Hue::Yellow;
  if (c.r > 0.3f && c.g < 0.5f * c.r) return Hue::Red;
  if (c.g > 0.3f && c.r < 0.5f * c.g) return Hue::Green;
  return Hue::Clear;
}

TEST_F(PixelsTest, SmallObjectsSwitchToSimplerMeshesAndStandInsWithDistanceAndStayInThePicture) {
  render->settings().ambientColor = Colors::Black;
  AddCamera({0, 0, 0}, {0, 0, -1}, 20.f);
  AddSun();
  render->SetQualityLevel(0);
  const QualitySettings& q = render->CurrentQuality();
  GameObject* go = world->CreateObject("Product");
  go->AddComponent<MeshRenderer>(DetailedBox(2.f * kLodRadius / std::sqrt(3.f)), Matt(Colors::White));  // radius kLodRadius
  world->Start();
  struct Case {
    float distance;
    Hue hue;
    int triangles;
  };
  const Case cases[] = {
      {q.lodDistance * 0.5f, Hue::Red, 12},
      {(q.lodDistance + q.standInDistance) * 0.5f, Hue::Green, 12},
      {q.standInDistance * 1.5f, Hue::Yellow, 12},
      // Beyond the distance where small objects without a stand-in are left out.
      {q.detailDistance * 1.3f, Hue::Yellow, 12},
  };
  for (const Case& c : cases) {
    go->transform.localPosition = {0.f, 0.f, -c.distance};
    const Image img = Frame();
    EXPECT_EQ(HueOf(img.At(160, 90)), c.hue) << "at " << c.distance << " m";
    EXPECT_EQ(render->stats().instances, 1) << "at " << c.distance << " m";
    EXPECT_EQ(render->stats().triangles, c.triangles) << "at " << c.distance << " m";
  }
}

TEST_F(PixelsTest, StandInsOfDifferentMeshesAreOneDrawAndMergedPiecesFollowTheirObjects) {
  render->settings().ambientColor = Colors::Black;
  AddCamera({0, 0, 3}, {0, 0, 0});
  AddSun();
  const MaterialPtr shared = Matt(Colors::White);
  // Three different one-off meshes, 1 m apart (52 pixels apart here) with one material (the last one mirrored): merged into one draw.
  std::vector<GameObject*> pieces;
  const Color colours[] = {Colors::Red, Colors::Green, Color(1.f, 1.f, 0.f, 1.f)};
  for (int i = 0; i < 3; ++i) {
    GameObject* go = world->CreateObject("Piece");
    go->transform.localPosition = {-1.f + float(i), 0.f, 0.f};
    if (i == 2) go->transform.localScale = {-1.f, 1.f, 1.f};
    go->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Box(Vec3(0.4f + 0.05f * float(i)))), shared)->tint =
        colours[i];
    pieces.push_back(go);
  }
  world->Start();
  Image img = Frame();
  const int merged = render->stats().drawCalls;
  EXPECT_EQ(render->stats().instances, 3);
  EXPECT_EQ(HueOf(img.At(108, 90)), Hue::Red);
  EXPECT_EQ(HueOf(img.At(160, 90)), Hue::Green);
  EXPECT_EQ(HueOf(img.At(212, 90)), Hue::Yellow);
  // What a drawn frame counted is what counting without drawing gives.
  const RenderStats counted = render->CountFrame();
  EXPECT_EQ(counted.drawCalls, render->stats().drawCalls);
  EXPECT_EQ(counted.triangles, render->stats().triangles);
  EXPECT_EQ(counted.instances, render->stats().instances);

  // A piece that moves is drawn where it now stands.
  pieces[0]->transform.localPosition = {-1.f, 0.8f, 0.f};
  img = Frame();
  EXPECT_EQ(HueOf(img.At(108, 90)), Hue::Clear);
  EXPECT_EQ(HueOf(img.At(108, 48)), Hue::Red);
  EXPECT_EQ(render->stats().drawCalls, merged);

  // Without merging each piece is its own draw.
  render->QualityLevelSettings(0).mergePieces = false;
  img = Frame();
  EXPECT_EQ(render->stats().drawCalls, merged + 2);
  EXPECT_EQ(HueOf(img.At(212, 90)), Hue::Yellow);

  // Far away, different meshes with stand-ins share the stand-in draw.
  for (GameObject* go : pieces) {
    go->transform.localScale = Vec3(1.f);
    go->GetComponent<MeshRenderer>()->mesh = DetailedBox(0.2f);
  }
  for (int i = 0; i < 3; ++i) pieces[std::size_t(i)]->transform.localPosition = {float(i) - 1.f, 0.f, -30.f};
  Frame();
  EXPECT_EQ(render->stats().instances, 3);
  EXPECT_EQ(render->stats().drawCalls, merged);
  EXPECT_EQ(render->stats().triangles, 36);
}

}  // namespace
}  // namespace tb::test
