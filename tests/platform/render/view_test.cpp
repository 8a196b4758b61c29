// The renderer's logic without a window: the camera stack and its blends, screen rays,
// quality levels and the headless fallbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace tb {
namespace {

constexpr float kDt = 1.f / 60.f;

// Cameras take over the view as soon as they are added or switched on, so tests can check
// ActiveCamera without starting or stepping the world.
class ViewTest : public ::testing::Test {
 protected:
  ViewTest() : world(7) { render = world.AddSystem<RenderSystem>(world, nullptr); }

  // The active state is set before the camera is added, so a camera made with active = false does
  // not become the view, not even briefly. The blend time belongs to the camera and applies when
  // the view switches to it.
  Camera* AddCamera(const char* name, const Vec3& pos, bool active = true, float blend = 0.25f) {
    GameObject* go = world.CreateObject(name);
    go->transform.localPosition = pos;
    go->SetActive(active);
    Camera* c = go->AddComponent<Camera>();
    c->blendTime = blend;
    return c;
  }
  void Run(float seconds) {
    // Counts t in floats, so 1e-4 is taken off the end to keep rounding from adding a frame.
    // Run(0.125f) takes 8 steps (t = 0 to 7/60), 0.133 s in all; Run(0.15f) takes 9.
    for (float t = 0.f; t < seconds - 1e-4f; t += kDt) world.Step(kDt);
  }

  World world;
  RenderSystem* render;
};

TEST_F(ViewTest, TheMostRecentlyActivatedCameraIsTheView) {
  Camera* player = AddCamera("Player", {0, 1.6f, 0});
  Camera* computer = AddCamera("Computer", {3, 1, 0}, false);
  Camera* counter = AddCamera("Counter", {6, 1, 0}, false);
  int changes = 0;
  render->OnActiveCameraChanged.Subscribe([&](Camera*) { ++changes; });
  world.Start();
  EXPECT_EQ(render->ActiveCamera(), player);

  computer->gameObject().SetActive(true);
  EXPECT_EQ(render->ActiveCamera(), computer);
  counter->gameObject().SetActive(true);
  EXPECT_EQ(render->ActiveCamera(), counter);
  // Leaving a camera that is not on top changes nothing; leaving the top returns to the one below.
  computer->gameObject().SetActive(false);
  EXPECT_EQ(render->ActiveCamera(), counter);
  counter->SetEnabled(false);
  EXPECT_EQ(render->ActiveCamera(), player);
  // The three are the switches to Computer, to Counter and back to Player. Switching off Computer
  // beneath Counter left the view alone and so raised nothing.
  EXPECT_EQ(changes, 3);

  // Destroying the view returns to the previous camera too.
  computer->gameObject().SetActive(true);
  world.Destroy(&computer->gameObject());
  EXPECT_EQ(render->ActiveCamera(), player);
  // With no camera left the last view stays put.
  player->gameObject().SetActive(false);
  EXPECT_EQ(render->ActiveCamera(), nullptr);
  EXPECT_NEAR(render->CurrentView().position.y, 1.6f, 1e-5f);
}

TEST_F(ViewTest, PriorityOutranksRecency) {
  Camera* overlay = AddCamera("Overlay", {0, 0, 0});
  overlay->priority = 10;
  // The priority changed while the camera was already enabled, so it is switched off and on to
  // enter the stack again with the value 10.
  overlay->SetEnabled(false);
  overlay->SetEnabled(true);
  Camera* later = AddCamera("Later", {1, 0, 0});
  EXPECT_EQ(render->ActiveCamera(), overlay);
  overlay->SetEnabled(false);
  EXPECT_EQ(render->ActiveCamera(), later);
}

TEST_F(ViewTest, SwitchesBlendPoseAndFieldOfViewInRealTime) {
  Camera* player = AddCamera("Player", {0, 0, 0});
  player->fieldOfView = 60.f;
  Camera* pc = AddCamera("Computer", {10, 0, 0}, false);
  pc->fieldOfView = 40.f;
  pc->transform().localRotation = QuatFromYaw(90.f);
  world.Start();
  // The world has to be running for a switch to blend; in TheSceneOpensOnItsViewWithoutABlend,
  // where it is neither started nor stepped, the same kind of switch cuts.
  world.Step(kDt);
  world.time().timeScale = 0.f;  // a paused game still blends its view

  pc->gameObject().SetActive(true);
  EXPECT_TRUE(render->IsBlending());
  EXPECT_NEAR(render->CurrentView().position.x, 0.f, 1e-4f);  // starts where the view was
  // Eight frames are 0.133 s of the 0.25 s blend, a little past half way. A straight blend would
  // give x = 5.3, field of view 49.3 and yaw 48; the tolerances leave room for easing.
  Run(0.125f);
  const CameraView mid = render->CurrentView();
  EXPECT_NEAR(mid.position.x, 5.f, 0.7f);
  EXPECT_NEAR(mid.fieldOfView, 50.f, 3.f);
  EXPECT_NEAR(EulerFromQuat(mid.rotation).y, 45.f, 7.f);
  // Nine more frames make 17/60 = 0.283 s, past the 0.25 s blend, so the view is now Computer's
  // own and the field of view matches exactly.
  Run(0.15f);
  EXPECT_FALSE(render->IsBlending());
  EXPECT_NEAR(render->CurrentView().position.x, 10.f, 1e-4f);
  EXPECT_EQ(render->CurrentView().fieldOfView, 40.f);

  // A camera that moves is followed live once the blend is over.
  pc->transform().localPosition.x = 12.f;
  EXPECT_NEAR(render->CurrentView().position.x, 12.f, 1e-4f);
}

TEST_F(ViewTest, TurningBackMidBlendStartsFromWhatIsSeen) {
  AddCamera("Player", {0, 0, 0});
  Camera* counter = AddCamera("Counter", {8, 0, 0}, false);
  world.Start();
  world.Step(kDt);
  counter->gameObject().SetActive(true);
  Run(0.125f);
  const float seen = render->CurrentView().position.x;
  // Makes sure the blend was under way; with the view still at 0, the check for a jump below would
  // pass without proving anything.
  ASSERT_GT(seen, 1.f);
  counter->gameObject().SetActive(false);
  EXPECT_NEAR(render->CurrentView().position.x, seen, 1e-4f);  // no jump
  Run(0.3f);
  EXPECT_NEAR(render->CurrentView().position.x, 0.f, 1e-4f);

  // A zero blend time cuts at once.
  counter->blendTime = 0.f;
  // The camera switched to decides the blend: Player still has 0.25 s, but Counter's zero applies.
  counter->gameObject().SetActive(true);
  EXPECT_NEAR(render->CurrentView().position.x, 8.f, 1e-4f);
}

TEST_F(ViewTest, TheSceneOpensOnItsViewWithoutABlend) {
  AddCamera("Player", {0, 0, 0});
  AddCamera("Intro", {5, 0, 0});  // switched to while the scene is built
  EXPECT_FALSE(render->IsBlending());
  EXPECT_NEAR(render->CurrentView().position.x, 5.f, 1e-5f);
}

TEST_F(ViewTest, ScreenRaysAndProjectionAgree) {
  render->SetHeadlessScreenSize({1280.f, 720.f});
  Camera* cam = AddCamera("Player", {0, 1, 0});
  cam->transform().localRotation = QuatFromYaw(30.f);
  cam->fieldOfView = 60.f;

  const ViewRay centre = render->ScreenPointToRay({640.f, 360.f});
  EXPECT_NEAR(glm::distance(centre.direction, cam->transform().Forward()), 0.f, 1e-5f);
  EXPECT_EQ(centre.origin, Vec3(0, 1, 0));
  // The top-left corner: left and up by half the view.
  const Vec3 corner = glm::conjugate(cam->transform().Rotation()) * render->ScreenPointToRay({0.f, 0.f}).direction;
  // The field of view is vertical, so half of 60 degrees gives a slope of 0.577 up and 0.577 *
  // 1280 / 720 = 1.026 sideways. The camera looks down its own negative z axis, hence the division
  // by -z.
  const float t = std::tan(glm::radians(30.f));
  EXPECT_NEAR(corner.x / -corner.z, -t * 1280.f / 720.f, 1e-4f);
  EXPECT_NEAR(corner.y / -corner.z, t, 1e-4f);

  for (const Vec3& p : {Vec3(-1.7f, 0.f, -3.f), Vec3(2.f, 3.f, -10.f), Vec3(0.1f, 1.f, -0.5f)}) {
    const Vec3 s = render->WorldToScreenPoint(p);
    EXPECT_GT(s.z, 0.f);
    const ViewRay r = render->ScreenPointToRay({s.x, s.y});
    const Vec3 toP = p - r.origin;
    // A zero cross product puts the point on the line of the ray, and the dot product below puts
    // it ahead of the origin, not behind.
    EXPECT_NEAR(glm::length(glm::cross(toP, r.direction)), 0.f, 1e-3f) << "the ray passes through the point";
    EXPECT_NEAR(glm::dot(toP, r.direction), glm::length(toP), 1e-3f);
  }
  const Vec3 behind = cam->transform().Position() - cam->transform().Forward() * 5.f;
  // The z that comes back is the distance along the camera's forward axis, so its sign tells a
  // point behind the camera from one in front.
  EXPECT_NEAR(render->WorldToScreenPoint(behind).z, -5.f, 1e-4f);
  // Nonsense input gives a valid ray.
  const ViewRay bad = render->ScreenPointToRay({std::nanf(""), 1e30f});
  EXPECT_NEAR(glm::length(bad.direction), 1.f, 1e-4f);
}

TEST_F(ViewTest, ComponentsMadeBeforeTheSystemAreAdopted) {
  World w(1);
  GameObject* go = w.CreateObject("Cam");
  Camera* cam = go->AddComponent<Camera>();
  GameObject* box = w.CreateObject("Box");
  box->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Box({1, 1, 1})), Material::Create());
  RenderSystem* rs = w.AddSystem<RenderSystem>(w, nullptr);
  EXPECT_EQ(rs->ActiveCamera(), cam);
  w.Start();
  w.Step(kDt);  // headless: nothing is drawn, nothing breaks
  EXPECT_EQ(rs->stats().drawCalls, 0);
}

TEST_F(ViewTest, QualityLevelsAndResolution) {
  const char* names[] = {"Low", "Medium", "High", "Ultra"};
  for (int level = 0; level < kQualityLevelCount; ++level) {
    render->SetQualityLevel(level);
    const QualitySettings& q = render->CurrentQuality();
    EXPECT_STREQ(q.name, names[level]);
    EXPECT_EQ(q.shadows, level >= 2);
    if (level > 0) {
      const QualitySettings& lower = render->QualityLevelSettings(level - 1);
      EXPECT_GE(q.maxLamps, lower.maxLamps);
      EXPECT_GT(q.drawDistance, lower.drawDistance);
      EXPECT_TRUE(q.fxaa || q.msaaSamples > 0);
    }
  }
  render->SetQualityLevel(-4);
  EXPECT_EQ(render->GetQualityLevel(), 0);
  render->SetQualityLevel(99);
  EXPECT_EQ(render->GetQualityLevel(), 3);

  // The High resolution of a 2400 × 1080 screen is 85 % of it.
  render->SetHeadlessScreenSize({2400.f, 1080.f});
  render->SetRenderSize(2040, 918);
  EXPECT_EQ(render->RenderSize(), glm::ivec2(2040, 918));
  render->SetRenderSize(4000, 4000);  // never above native
  EXPECT_EQ(render->RenderSize(), glm::ivec2(2400, 1080));
  // A scale that is not a number falls back to full size, while one that is too small stops at
  // 0.25.
  render->SetRenderScale(std::nanf(""));
  EXPECT_EQ(render->RenderScale(), 1.f);
  render->SetRenderScale(0.01f);
  EXPECT_EQ(render->RenderScale(), 0.25f);
}

TEST_F(ViewTest, HeadlessOffersSafeStandIns) {
  OffscreenRequest req;
  req.mesh = std::make_shared<Mesh>(Primitives::Box({1, 1, 1}));
  // Without a window the image comes back empty, but the texture is a real one, one pixel wide, so
  // its user gets no null pointer.
  EXPECT_TRUE(render->RenderToImage(req).Empty());
  const TexturePtr icon = render->RenderToTexture(req);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width(), 1);
  EXPECT_EQ(render->TextureHandle(icon), 0u);
  EXPECT_TRUE(render->headless());
}

TEST(OffscreenRequestTest, FramingPutsTheWholeModelInView) {
  OffscreenRequest req;
  req.fieldOfView = 30.f;
  const Bounds b{{-0.5f, 0.f, -0.2f}, {0.5f, 2.f, 0.2f}};
  // The box is 1 x 2 x 0.4, so its bounding sphere has radius sqrt(5.16) / 2 = 1.136. To fit in a
  // half angle of 15 degrees the camera must stand more than 1.136 / sin 15 = 4.39 away. The
  // direction passed in has length 1.5, so it need not be normalised.
  req.FrameBounds(b, Vec3(-1.f, -0.5f, -1.f));
  const Vec3 toCentre = b.Center() - req.cameraPosition;
  EXPECT_NEAR(glm::distance(glm::normalize(toCentre), req.cameraRotation * Axis::Forward), 0.f, 1e-4f);
  const float radius = glm::length(b.Size()) * 0.5f;
  const float angle = std::asin(radius / glm::length(toCentre));
  EXPECT_LT(angle, glm::radians(15.f));  // the bounding sphere fits in half the field of view
  EXPECT_LT(req.nearClip, glm::length(toCentre) - radius);
  EXPECT_GT(req.farClip, glm::length(toCentre) + radius);
}

TEST(SkyMaterialTest, NamedPropertiesWithFallbacks) {
  SkyMaterial sky;
  EXPECT_EQ(sky.GetTexture("_Texture1"), nullptr);
  EXPECT_EQ(sky.GetFloat("_Blend", 0.f), 0.f);
  const TexturePtr day = Texture::SolidColor(Colors::White);
  sky.SetTexture("_Texture1", day);
  sky.SetFloat("_Blend", 0.4f);
  sky.SetFloat("_Blend", std::nanf(""));  // ignored: a NaN would blank the sky
  EXPECT_EQ(sky.GetTexture("_Texture1"), day);
  EXPECT_FLOAT_EQ(sky.GetFloat("_Blend"), 0.4f);
  EXPECT_EQ(sky.GetFloat("_Exposure", 1.f), 1.f);
}

TEST(FrameLimiterTest, SleepsToTheCapAndClampsStalls) {
  FrameLimiter capped(100);
  EXPECT_EQ(capped.WaitForNextFrame(), 0.0);  // the first frame has no previous one
  // A cap of 100 allows one frame per 10 ms; 9.5 ms leaves half a millisecond of slack for the
  // timer.
  EXPECT_GE(capped.WaitForNextFrame(), 0.0095);
  FrameLimiter uncapped(0);
  uncapped.WaitForNextFrame();
  const double dt = uncapped.WaitForNextFrame();
  EXPECT_GE(dt, 0.0);
  EXPECT_LE(dt, 0.25);
  // A negative cap is stored as 0, the value that means no limit.
  capped.SetTargetFrameRate(-5);
  EXPECT_EQ(capped.TargetFrameRate(), 0);
}

TEST(WindowTest, AMissingVideoDeviceIsReportedNotFatal) {
  // This program opens no other window, so the video driver is chosen here.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  // Failure comes back as null plus a text in error, so the caller can go on without a window.
  EXPECT_EQ(Window::Create(WindowDesc{}, &error), nullptr);
  EXPECT_FALSE(error.empty());
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace tb
