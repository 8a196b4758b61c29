// InputSystem: the game's input, read once at the start of every frame.
//
//   - Owns the SDL event pump while SDL video is running and republishes every event (OnSdlEvent).
//   - Builds this frame's touches from SDL fingers, the mouse's left button (finger 0) and the
//     scripted source. Phases: Began, Moved, Stationary, Ended (shown for one frame, then gone),
//     Canceled. A finger that goes down and up between two frames still shows Began, then Ended.
//   - A touch that began where the widgets' hit test says true is `overUI`: it never reaches the
//     joystick, the look area or the world touch.
//   - Updates the controls on top: the floating joystick (left half), the look area (right half),
//     the world touch, the interact control and back.
//   - Desktop and controller conveniences drive the same controls: WASD / arrows -> joystick;
//     Tab toggles a captured mouse and the right button captures it while held (mouse motion ->
//     look); E, Space, or a click while captured -> interact; Escape -> back (or, while captured,
//     just frees the mouse). Game controller: left stick -> joystick, right stick -> look,
//     A -> interact, B -> back.
//
// Headless (no SDL video) the screen size is whatever SetScreenSize set (1280 x 720 by default) and
// only the scripted source and ProcessEvent feed it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/input/Controls.h"
#include "platform/input/InputRecording.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/Touch.h"

union SDL_Event;
struct SDL_Window;

namespace tb {

class InputSystem : public WorldSystem {
 public:
  InputSystem();
  ~InputSystem() override;

  void FrameBegin(World& world) override;

  // Every SDL event pumped (or given to ProcessEvent), before the input system reads it.
  Event<const SDL_Event&> OnSdlEvent;

  // This frame's touches, oldest first.
  const std::vector<Touch>& Touches() const { return touches_; }
  // The touch with this finger id this frame, or nullptr.
  const Touch* FindTouch(int fingerId) const;

  // Window pixels: the drawable size of the window, or the set size when there is none.
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size);
  // The window whose drawable size is the screen. Without one, the window of the current GL
  // context is used when there is one; otherwise the set size.
  void SetWindow(SDL_Window* window);

  // Widgets: true where a widget lies (the last frame's rectangles). Cleared with nullptr.
  void SetUiHitTest(std::function<bool(Vec2)> hitTest);
  bool IsOverUi(Vec2 position) const;

  // The controls, updated after the touches every frame.
  FloatingJoystick& Joystick() { return joystick_; }
  const FloatingJoystick& Joystick() const { return joystick_; }
  LookArea& Look() { return look_; }
  const LookArea& Look() const { return look_; }
  const WorldTouch& WorldTouches() const { return worldTouch_; }
  const ControlButton& Interact() const { return interact_; }
  const ControlButton& Back() const { return back_; }

  // The scripted source (tests, the script runner).
  ScriptedInput& Scripted() { return scripted_; }

  // Recording (InputRecording.h): every frame's finger events and control values, taken where all
  // the sources meet. Replaying: the live sources are ignored and each frame's input is the
  // recording's. Either must outlive its use; nullptr stops it.
  void SetRecorder(InputRecording* recording) { recorder_ = recording; }
  void SetReplay(const InputRecording* recording) { replay_ = recording; }
  bool Replaying() const { return replay_ != nullptr; }

  // The desktop's captured mouse: hidden, its motion turns the view, a click interacts.
  void SetMouseCaptured(bool captured);
  bool MouseCaptured() const { return mouseCaptured_ || rightButtonLook_; }
  // Speed of the look from a controller's right stick at full tilt, in pixels per second.
  float stickLookSpeed = 900.f;
  // Dead zone of a controller's sticks (fraction of full tilt).
  float stickDeadZone = 0.15f;

  // Poll SDL's queue in FrameBegin while SDL video is running (default on).
  void SetPumpEvents(bool pump) { pumpEvents_ = pump; }
  // Reads one SDL event as if it had been pumped (raises OnSdlEvent first).
  void ProcessEvent(const SDL_Event& event);

 struct Impl;  // SDL-side state, private to the implementation

 private:
  void BuildTouches(World& world);
  void UpdateControls(World& world);

  std::unique_ptr<Impl> impl_;
  std::vector<Touch> touches_;
  Vec2 screenSize_{1280.f, 720.f};
  std::function<bool(Vec2)> hitTest_;
  FloatingJoystick joystick_;
  LookArea look_;
  WorldTouch worldTouch_;
  ControlButton interact_;
  ControlButton back_;
  ScriptedInput scripted_;
  bool mouseCaptured_ = false;
  bool rightButtonLook_ = false;
  bool pumpEvents_ = true;
  InputRecording* recorder_ = nullptr;
  const InputRecording* replay_ = nullptr;
};

}  // namespace tb
