/*
 * Finishes a frame by serving pending requests and then swapping the window's buffers. Requests
 * only leave a path or a flag behind; FrameEnd reads the pixels once for both. The read must
 * precede the swap, after which the back buffer's contents are undefined.
 */
#include "platform/render/PresentSystem.h"

#include <epoxy/gl.h>

#include "platform/render/Window.h"

namespace tb {

void PresentSystem::RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }

Image PresentSystem::ReadFrame() const {
  if (!window_) return Image();
  const glm::ivec2 size = window_->DrawableSize();
  if (size.x <= 0 || size.y <= 0) return Image();
  Image img(size.x, size.y);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  img.FlipVertically();
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the window is opaque
  return img;
}

void PresentSystem::FrameEnd(World&) {
  if (!window_) {
    if (!screenshotPath_.empty()) {
      // The request is cleared before the event is raised, so a handler can ask for another
      // screenshot without losing it.
      const std::string path = std::move(screenshotPath_);
      screenshotPath_.clear();
      OnScreenshot.Raise(path, false, "no window to take a screenshot of");
    }
    return;
  }
  if (captureRequested_ || !screenshotPath_.empty()) {
    Image frame = ReadFrame();
    if (!screenshotPath_.empty()) {
      const std::string path = std::move(screenshotPath_);
      screenshotPath_.clear();
      std::string error;
      const bool ok = frame.WritePng(path, &error);
      OnScreenshot.Raise(path, ok, error);
    }
    if (captureRequested_) {
      captureRequested_ = false;
      // Moving the frame out has to wait until the PNG is written, since it takes the pixels away.
      capture_ = std::move(frame);
    }
  }
  if (swapBuffers) window_->Swap();
}

}  // namespace tb
