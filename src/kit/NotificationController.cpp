#include "kit/NotificationController.h"

#include "core/SaveController.h"
#include "platform/core/World.h"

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

void NotificationController::Update() {
  // Problems with the save file reach the player once, when something can show them.
  SaveController* save = SaveController::Instance;
  if (!save || !save->PendingMessage() || world().time().unscaledTime < saveMessageAfter_) return;
  if (!OnDisplayMessage.HasSubscribers()) return;
  if (auto notice = save->TakePendingMessage()) DisplayMessage(notice->message, notice->color);
}

}  // namespace tb
