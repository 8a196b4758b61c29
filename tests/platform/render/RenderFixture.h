// A window, a world with the render and present systems, and helpers to build small scenes and
// read back what the player would see.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PresentSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace tb::test {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(320, 180); }

  void Open(int w, int h) {
    world.reset();
    WindowDesc desc;
    desc.width = w;
    desc.height = h;
    desc.title = "render test";
    std::string error;
    window = Window::Create(desc, &error);
    ASSERT_NE(window, nullptr) << error;
    world = std::make_unique<World>(1);
    render = world->AddSystem<RenderSystem>(*world, window.get());
    present = world->AddSystem<PresentSystem>(window.get());
    ASSERT_TRUE(render->lastError().empty()) << render->lastError();
    render->SetQualityLevel(0);  // no shadows, no smoothing: edges are exact
  }

  void TearDown() override {
    world.reset();  // the world goes before its window
    window.reset();
  }

  // A camera at `pos` looking at `target`.
  Camera* AddCamera(const Vec3& pos, const Vec3& target, float fov = 60.f) {
    GameObject* go = world->CreateObject("Camera");
    go->transform.localPosition = pos;
    go->transform.LookAt(target);
    Camera* cam = go->AddComponent<Camera>(fov);
    cam->clear = CameraClear::SolidColor;
    cam->clearColor = Color(0.1f, 0.2f, 0.6f, 1.f);
    cam->blendTime = 0.f;
    return cam;
  }

  // A sun shining straight down the view (-Z) so faces turned to the camera are lit fully.
  Light* AddSun(const Vec3& travel = Vec3(0.f, 0.f, -1.f), float intensity = 1.f) {
    GameObject* go = world->CreateObject("Sun");
    go->transform.LookAt(travel);
    Light* sun = go->AddComponent<Light>(LightType::Directional);
    sun->intensity = intensity;
    return sun;
  }

  GameObject* AddBox(const Vec3& pos, const Vec3& size, const Color& color, MaterialPtr material = nullptr) {
    GameObject* go = world->CreateObject("Box");
    go->transform.localPosition = pos;
    if (!material) material = Material::Create(color);
    go->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Primitives::Box(size)), material);
    return go;
  }

  // Steps one frame and returns what was presented.
  Image Frame(float dt = 1.f / 60.f) {
    present->RequestCapture();
    world->Step(dt);
    return present->LastCapture();
  }

  static Color Px(const Image& img, int x, int y) { return img.At(x, y); }

  std::unique_ptr<Window> window;
  std::unique_ptr<World> world;
  RenderSystem* render = nullptr;
  PresentSystem* present = nullptr;
};

// Colours compared per channel within a tolerance (0..1).
inline ::testing::AssertionResult Near(const Color& got, const Color& want, float tol = 0.03f) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > tol)
      return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want ("
                                           << want.r << ", " << want.g << ", " << want.b << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace tb::test
