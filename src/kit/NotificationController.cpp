#include "kit/NotificationController.h"

#include <algorithm>

#include "core/SaveController.h"
#include "platform/core/World.h"
#include "kit/NotificationUI.h"

namespace tb {

bool NotificationController::DisplayMessage(const std::string& message, const Color& color) {
  if (!OnDisplayMessage.HasSubscribers()) return false;
  OnDisplayMessageEventArgs args{message, color};
  last_ = args;
  ++shown_;
  OnDisplayMessage.Raise(args);
  return true;
}

void NotificationController::Start() { saveMessageAfter_ = world().time().unscaledTime + LOAD_MESSAGE_DELAY; }

bool NotificationController::LoadingCoversTheScreen() const { return screenCovered && screenCovered(); }

void NotificationController::Update() {
  // Problems with the save file reach the player once each, when the player can see them: after
  // the loading screen (and the consent question) has gone, one after the other, each for a
  // message's full time on screen.
  SaveController* save = SaveController::Instance;
  if (!save || !save->PendingMessage()) return;
  const double now = world().time().unscaledTime;
  if (LoadingCoversTheScreen()) {
    saveMessageAfter_ = std::max(saveMessageAfter_, now + LOAD_MESSAGE_DELAY);
    return;
  }
  if (now < saveMessageAfter_ || !OnDisplayMessage.HasSubscribers()) return;
  if (auto notice = save->TakePendingMessage()) {
    DisplayMessage(notice->message, notice->color);
    saveMessageAfter_ = now + SAVE_MESSAGE_SPACING;
  }
}

}  // namespace tb
