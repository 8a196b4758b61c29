// Window: the game's SDL2 window with its OpenGL 3.3 core context (through libepoxy).
//
// Create() opens the window (windowed or full screen, resizable, high-DPI aware) and makes its
// context current with vsync off; the app's loop caps the frame rate with FrameLimiter. Window
// sizes are in window coordinates (what touches and the mouse report); the drawable size is in
// pixels and is larger on high-DPI screens. Works under SDL's offscreen video driver (Mesa's
// software renderer), so rendered tests need no display.
//
// The input module owns the SDL event pump and forwards every event; the app passes them to
// HandleEvent, which follows resizes, focus and minimising.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

struct SDL_Window;
union SDL_Event;

namespace tb {

struct WindowDesc {
  std::string title = "Tillbrook";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // borderless full screen at the desktop's size
  bool resizable = true;
  bool highDpi = true;
  bool hidden = false;      // no visible window (tools); the context still works
};

class Window {
 public:
  // Opens the window and its context; nullptr with the reason in `error` when either fails
  // (no video device, no OpenGL 3.3 core profile).
  static std::unique_ptr<Window> Create(const WindowDesc& desc, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Follows window events (resize, focus, minimise); other events are ignored.
  void HandleEvent(const SDL_Event& event);

  // Size in window coordinates (touch and mouse positions use these).
  glm::ivec2 Size() const { return size_; }
  // Size of the framebuffer in pixels (larger than Size() on high-DPI screens).
  glm::ivec2 DrawableSize() const;
  // Drawable pixels per window coordinate.
  float PixelScale() const;
  void SetSize(int width, int height);
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return fullscreen_; }
  bool HasFocus() const { return focused_; }
  bool IsMinimized() const { return minimized_; }
  void SetTitle(const std::string& title);

  // Makes the context current on this thread (it is current after Create).
  void MakeCurrent();
  // Shows the frame drawn into the default framebuffer.
  void Swap();

  // For the widget layer (ImGui's SDL2 and OpenGL3 backends) and the event pump.
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }
  std::uint32_t windowId() const { return windowId_; }
  // "3.3 (llvmpipe ...)" and the like.
  const std::string& glDescription() const { return glDescription_; }

  Event<int, int> OnResized;  // new size in window coordinates
  Event<bool> OnFocusChanged;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::uint32_t windowId_ = 0;
  glm::ivec2 size_{0};
  bool fullscreen_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  std::string glDescription_;
};

// Caps the frame rate: call WaitForNextFrame() once per frame. It sleeps until 1/target seconds
// have passed since the previous frame began and returns the real time since then (seconds,
// clamped to 0.25 so a stall does not explode the game step). A target of 0 or less means
// uncapped.
class FrameLimiter {
 public:
  explicit FrameLimiter(int targetFps = 60) { SetTargetFrameRate(targetFps); }
  void SetTargetFrameRate(int fps);
  int TargetFrameRate() const { return target_; }
  double WaitForNextFrame();

 private:
  using Clock = std::chrono::steady_clock;
  int target_ = 60;
  Clock::time_point last_{};
  bool started_ = false;
};

}  // namespace tb
