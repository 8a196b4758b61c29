// NotificationController: one-line messages at the top of the screen.
//
//   NotificationController::Instance->DisplayMessage("Order complete!", Colors::Green);
//
// Callers choose the text and the colour: red (1, 0, 0, 1) for refusals, green (0, 1, 0, 1) for
// successes, white (1, 1, 1, 1) for neutral news. A message raised while nothing listens (before the
// on-screen element has started) is dropped. The last message shown is kept for script queries.
//
// It also passes on SaveController's pending message about the save file: LOAD_MESSAGE_DELAY real
// seconds after its start step, it shows that message once, as soon as something listens.
#pragma once

#include <cstdint>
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

  Event<const OnDisplayMessageEventArgs&> OnDisplayMessage;

  // Raises OnDisplayMessage when something is subscribed; true when the message was shown.
  bool DisplayMessage(const std::string& message, const Color& color);

  // The last message shown (empty text before the first), and how many have been shown.
  const OnDisplayMessageEventArgs& LastMessage() const { return last_; }
  std::uint64_t ShownCount() const { return shown_; }

  void Start() override;
  void Update() override;

 private:
  OnDisplayMessageEventArgs last_;
  std::uint64_t shown_ = 0;
  double saveMessageAfter_ = 0.0;  // real time from which the save file's message may be shown
};

}  // namespace tb
