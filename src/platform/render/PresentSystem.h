// PresentSystem: shows the finished frame (after the widgets have drawn) and takes screenshots.
//
// Added after the UI system, so its FrameEnd runs last: it optionally reads the frame back
// (for a screenshot file or a capture the caller inspects), then swaps the window's buffers.
// Headless (no window) it does nothing.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/render/Image.h"

namespace tb {

class Window;

class PresentSystem : public WorldSystem {
 public:
  explicit PresentSystem(Window* window) : window_(window) {}

  // Writes the next presented frame to a PNG file; OnScreenshot reports how it went.
  void RequestScreenshot(std::string path);
  // Keeps the next presented frame in LastCapture().
  void RequestCapture() { captureRequested_ = true; }
  const Image& LastCapture() const { return capture_; }
  // Reads the frame drawn so far in the default framebuffer (before the swap); empty headless.
  Image ReadFrame() const;

  // Swapping can be turned off (tests that only read the frame back).
  bool swapBuffers = true;

  // path, success, error text.
  Event<const std::string&, bool, const std::string&> OnScreenshot;

  void FrameEnd(World& world) override;

 private:
  Window* window_;
  std::string screenshotPath_;
  bool captureRequested_ = false;
  Image capture_;
};

}  // namespace tb
