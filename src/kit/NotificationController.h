// NotificationController: one-line messages at the top of the screen.
//
//   NotificationController::Instance->DisplayMessage("Order complete!", Colors::Green);
//
// Callers choose the text and the colour: red (1, 0, 0, 1) for refusals, green (0, 1, 0, 1) for
// successes, white (1, 1, 1, 1) for neutral news. A message raised while nothing listens (before the
// on-screen element has started) is dropped. The last message shown is kept for script queries.
//
// It also passes on SaveController's pending messages about the save file, once each, as soon as
// something listens: not while the loading screen or the consent question after it covers the
// screen, then LOAD_MESSAGE_DELAY real seconds after they have gone (or after its start step when
// there is no loading screen), and SAVE_MESSAGE_SPACING apart so each stays its full time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

struct OnDisplayMessageEventArgs {
  std::string message;
  Color color{1.f};
};

class NotificationController : public SingletonComponent<NotificationController> {
 public:
  static constexpr float LOAD_MESSAGE_DELAY = 1.f;
  // A message's slide in, its time on screen and its fade, and a moment between two.
  static constexpr float SAVE_MESSAGE_SPACING = 3.2f;

  Event<const OnDisplayMessageEventArgs&> OnDisplayMessage;

  // True while the loading screen, or the consent question after it, covers the screen (set by the
  // loading screen at its start step; the save file's messages wait while it says so).
  std::function<bool()> screenCovered;

  // Raises OnDisplayMessage when something is subscribed; true when the message was shown.
  bool DisplayMessage(const std::string& message, const Color& color);

  // The last message shown (empty text before the first), and how many have been shown.
  const OnDisplayMessageEventArgs& LastMessage() const { return last_; }
  std::uint64_t ShownCount() const { return shown_; }

  void Start() override;
  void Update() override;

 private:
  bool LoadingCoversTheScreen() const;

  OnDisplayMessageEventArgs last_;
  std::uint64_t shown_ = 0;
  double saveMessageAfter_ = 0.0;  // real time from which the save file's message may be shown
};

}  // namespace tb
