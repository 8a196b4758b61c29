// The input system with SDL's video running (offscreen driver): it pumps SDL's queue itself,
// republishes every event, and opens game controllers as they are plugged in.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"

using namespace tb;

namespace {

// Runs the input system against a live SDL, where events go through SDL's own queue instead of
// straight to ProcessEvent. SetUp starts SDL before the world, each step lets the system read the
// queue, and TearDown takes the world down before SDL quits. Tests push events or change a virtual
// controller, step, and then read the touches and controls.
class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null world.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    world_ = std::make_unique<World>(3);
    input_ = world_->AddSystem<InputSystem>();
    world_->Start();
  }
  void TearDown() override {
    // The system opens game controllers, so it has to go while SDL is still running.
    world_.reset();
    SDL_Quit();
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world_->Step(1.f / 60.f);
  }
  std::unique_ptr<World> world_;
  InputSystem* input_ = nullptr;
};

}  // namespace

TEST_F(SdlInput, PumpsTheQueueAndRepublishesEveryEvent) {
  std::vector<Uint32> seen;
  // The handler writes to seen, which is declared first and so outlives the subscription.
  auto sub = input_->OnSdlEvent.Scoped([&](const SDL_Event& e) { seen.push_back(e.type); });
  // An event type the input system has no use for shows that everything is passed on, not just
  // input.
  const Uint32 custom = SDL_RegisterEvents(1);
  SDL_Event user{};
  user.type = custom;
  SDL_PushEvent(&user);
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.touchId = 4;
  down.tfinger.fingerId = 9;
  down.tfinger.x = 0.75f;
  down.tfinger.y = 0.5f;
  SDL_PushEvent(&down);
  Frames();
  EXPECT_NE(std::find(seen.begin(), seen.end(), custom), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), Uint32(SDL_FINGERDOWN)), seen.end());
  ASSERT_EQ(input_->Touches().size(), 1u);
  EXPECT_EQ(input_->Touches()[0].phase, TouchPhase::Began);
  EXPECT_TRUE(input_->Look().Active());

  // Turning the pump off leaves the queue to whoever reads it.
  input_->SetPumpEvents(false);
  seen.clear();
  SDL_PushEvent(&user);
  Frames();
  EXPECT_TRUE(seen.empty());
  // The second user event was never read, so it is removed here.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlInput, PluggedInControllerDrivesJoystickLookAndInteract) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  Frames(2);  // the device-added event opens it
  // Attaching gives a device index, which is turned into an instance id. SDL finds a joystick by
  // that id only if it is open, and the test never opens it, so a non-null result means the system
  // did.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr) << "the input system did not open the controller";

  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  Frames(2);
  EXPECT_NEAR(input_->Joystick().Horizontal(), 1.f, 1e-3f);
  EXPECT_LT(input_->Look().Delta().y, 0.f);  // right stick up looks up
  EXPECT_TRUE(input_->Interact().held);

  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
  Frames(2);
  // Only the left stick and the button were let go. The right stick is still tilted, so the look
  // delta is not checked.
  EXPECT_EQ(input_->Joystick().Value(), Vec2(0.f));
  EXPECT_FALSE(input_->Interact().held);
  SDL_JoystickDetachVirtual(index);
  Frames(2);
}

TEST_F(SdlInput, ScreenIsTheWindowAndFingersAreScaledToIt) {
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  input_->SetWindow(window);
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.touchId = 2;
  down.tfinger.fingerId = 1;
  down.tfinger.x = 0.5f;
  down.tfinger.y = 0.25f;
  SDL_PushEvent(&down);
  Frames();
  EXPECT_EQ(input_->ScreenSize(), Vec2(800, 600));
  ASSERT_EQ(input_->Touches().size(), 1u);
  // 0.5 x 800 = 400 and 0.25 x 600 = 150, so the window's size has replaced the default one.
  EXPECT_EQ(input_->Touches()[0].position, Vec2(400, 150));
  // The window is taken from the system before it is destroyed, so no dead pointer stays behind.
  input_->SetWindow(nullptr);
  SDL_DestroyWindow(window);
}
