/*
 * Opens an SDL window with an OpenGL context, follows its state and paces the game loop. Create
 * works in a fixed order of video subsystem, context attributes, window, context and driver check,
 * and once the window exists the destructor does the cleanup for a failed step. HandleEvent,
 * SetSize and SetFullscreen each compare SDL's window size with size_ and raise OnResized only on
 * a difference, so a change that arrives by two routes is announced once. FrameLimiter stands
 * apart from the window and measures from the start of the previous frame.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <thread>

namespace tb {

namespace {
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDesc& desc, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SetError(error, std::string("cannot start SDL video: ") + SDL_GetError());
    return nullptr;
  }
  // SDL keeps these attributes globally and reads them when the window and context are made, so
  // they are reset and set before SDL_CreateWindow.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The world is drawn into a target of its own (with its depth and stencil) and then copied over,
  // and the widgets need neither: the window's framebuffer is colour only, which saves a
  // full-screen depth buffer (3.7 MB at 1280 x 720 on a software renderer).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const int w = std::clamp(desc.width, 1, 16384), h = std::clamp(desc.height, 1, 16384);

  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<Window> win(new Window());
  win->window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!win->window_) {
    SetError(error, std::string("cannot open a window: ") + SDL_GetError());
    // The destructor quits the subsystem only when there is a window, so this path must balance
    // the init itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  win->context_ = SDL_GL_CreateContext(win->window_);
  if (!win->context_) {
    SetError(error, std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr;  // the destructor closes the window
  }
  SDL_GL_MakeCurrent(win->window_, win->context_);
  // epoxy reports ten times the major version plus the minor, so 4.6 is 46. It asks the current
  // context, which is why MakeCurrent comes first.
  if (epoxy_gl_version() < 33) {
    SetError(error, "OpenGL 3.3 or newer is needed, this driver offers " +
                        std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
    return nullptr;
  }
  SDL_GL_SetSwapInterval(0);  // the frame limiter paces frames
  win->windowId_ = SDL_GetWindowID(win->window_);
  win->fullscreen_ = desc.fullscreen;
  // The size is read back because the desktop may grant another than the one asked for, as in full
  // screen.
  SDL_GetWindowSize(win->window_, &win->size_.x, &win->size_.y);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  win->glDescription_ = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
  return win;
}

Window::~Window() {
  // The context goes before the window it was made for.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void Window::HandleEvent(const SDL_Event& e) {
  // The type is tested first because e is a union, and its window part means something only for
  // window events.
  if (e.type != SDL_WINDOWEVENT || e.window.windowID != windowId_) return;
  switch (e.window.event) {
    // SDL can send both events for one resize; the second finds size_ already up to date and
    // raises nothing.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: {
      glm::ivec2 s;
      SDL_GetWindowSize(window_, &s.x, &s.y);
      if (s != size_) {
        // Stored before raising, so a handler that calls Size() sees the new value.
        size_ = s;
        OnResized.Raise(s.x, s.y);
      }
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // focused_ starts out true, so a focus event right after opening raises nothing.
      if (!focused_) {
        focused_ = true;
        OnFocusChanged.Raise(true);
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (focused_) {
        focused_ = false;
        OnFocusChanged.Raise(false);
      }
      break;
    case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
    default: break;
  }
}

glm::ivec2 Window::DrawableSize() const {
  glm::ivec2 s{0};
  if (window_) SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
  return s;
}

float Window::PixelScale() const {
  const glm::ivec2 d = DrawableSize();
  // Taken from the widths alone: 2560 pixels over 1280 coordinates gives 2.
  return size_.x > 0 ? float(d.x) / float(size_.x) : 1.f;
}

void Window::SetSize(int width, int height) {
  if (!window_) return;
  width = std::clamp(width, 1, 16384);
  height = std::clamp(height, 1, 16384);
  // A full-screen window has to return to windowed mode before a new size can show. That step may
  // raise OnResized too, so one call can raise it twice.
  if (fullscreen_) SetFullscreen(false);
  SDL_SetWindowSize(window_, width, height);
  glm::ivec2 s;
  SDL_GetWindowSize(window_, &s.x, &s.y);
  if (s != size_) {
    size_ = s;
    OnResized.Raise(s.x, s.y);
  }
}

void Window::SetFullscreen(bool fullscreen) {
  if (!window_ || fullscreen == fullscreen_) return;
  // When SDL refuses the switch, fullscreen_ keeps the mode the window is still in.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullscreen_ = fullscreen;
  glm::ivec2 s;
  SDL_GetWindowSize(window_, &s.x, &s.y);
  if (s != size_) {
    size_ = s;
    OnResized.Raise(s.x, s.y);
  }
}

void Window::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Window::MakeCurrent() {
  if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void FrameLimiter::SetTargetFrameRate(int fps) { target_ = std::clamp(fps, 0, 1000); }

double FrameLimiter::WaitForNextFrame() {
  Clock::time_point start = Clock::now();
  // The first call has no earlier frame to measure from, so it returns 0 without waiting.
  if (!started_) {
    started_ = true;
    last_ = start;
    return 0.0;
  }
  if (target_ > 0) {
    // At 60 frames per second the period is about 16.7 ms. If 5 ms have passed since last_, the
    // code sleeps for about 10.7 ms and yields in a loop for the last one.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target_));
    const Clock::time_point next = last_ + period;
    if (next > start) {
      // Sleep most of the wait, then spin the last moment for an even pace.
      const auto coarse = next - std::chrono::milliseconds(1);
      if (coarse > start) std::this_thread::sleep_until(coarse);
      while (Clock::now() < next) std::this_thread::yield();
      // Uses the planned time, not the clock's, so a small overshoot is taken out of the next wait
      // and does not add up.
      start = next;
    }
    // Late frames start at once, without trying to catch up.
  }
  const double dt = std::chrono::duration<double>(start - last_).count();
  // Keeps the true start even when the result is clamped: a stall of 2 s returns 0.25 and the rest
  // is dropped, not carried over.
  last_ = start;
  return std::min(dt, 0.25);
}

}  // namespace tb
