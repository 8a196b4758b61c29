// A small world for widget tests: input and widgets, a 1920 x 1080 screen (one pixel per
// reference unit), fixed 1/60 s frames, and screens whose OnGUI is a lambda.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Ui.h"

namespace tb::testing {

class LambdaScreen : public Screen {
 public:
  std::function<void(ui::Ui&)> gui;
  void OnGUI(ui::Ui& ui) override {
    if (gui) gui(ui);
  }
};

// Records this frame's touches as a world component sees them (after input, before widgets).
class TouchProbe : public Component {
 public:
  InputSystem* input = nullptr;
  bool sawTouch = false;
  bool sawWorldTouch = false;  // a touch that was not the UI's
  void Update() override {
    for (const Touch& t : input->Touches()) {
      sawTouch = true;
      if (!t.overUI) sawWorldTouch = true;
    }
  }
};

class UiWorld : public ::testing::Test {
 protected:
  explicit UiWorld(Vec2 screen = {1920.f, 1080.f}) {
    input = world.AddSystem<InputSystem>();
    input->SetPumpEvents(false);
    input->SetScreenSize(screen);
    ui = world.AddSystem<UISystem>();
    probe = world.CreateObject("Probe")->AddComponent<TouchProbe>();
    probe->input = input;
  }

  LambdaScreen* AddScreen(const std::string& name, std::function<void(ui::Ui&)> gui, int sortOrder = 0) {
    auto* s = world.CreateObject(name)->AddComponent<LambdaScreen>();
    s->gui = std::move(gui);
    s->SetSortOrder(sortOrder);
    return s;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
  void Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }

  // Taps `p` through the scripted input and lets the touch finish.
  void Tap(Vec2 p) {
    input->Scripted().Tap(p);
    Frames(4);
  }
  // Taps the button with this label; fails the test when there is none to tap.
  void Press(const std::string& label) {
    auto p = ui->FindButton(label);
    ASSERT_TRUE(p.has_value()) << "no button " << label;
    Tap(*p);
  }

  World world{7};
  InputSystem* input = nullptr;
  UISystem* ui = nullptr;
  TouchProbe* probe = nullptr;
};

}  // namespace tb::testing
