// BoxInteractionUI: the buttons of the box in hand: throw, open or close, and place and take while
// a slot is aimed at, with the box's count line. Place and take act while they are held down.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class BoxInteraction;

class BoxInteractionUI : public Screen {
 public:
  // Button labels.
  static constexpr const char* THROW_LABEL = "THROW";
  static constexpr const char* OPEN_LABEL = "OPEN";
  static constexpr const char* CLOSE_LABEL = "CLOSE";
  static constexpr const char* PLACE_LABEL = "PLACE";
  static constexpr const char* TAKE_LABEL = "TAKE";

  // "Box: <color=red>Empty</color>!" or "Box: <color=#32E5D8>{0}</color> items".
  static std::string CountLine(int count);

  bool ThrowShown() const { return throwButton; }
  bool OpenShown() const { return openButton; }
  bool CloseShown() const { return closeButton; }
  bool PlaceShown() const { return placeButtonObject; }
  bool TakeShown() const { return takeButtonObject; }
  const std::string& MessageText() const { return interactionMessageText; }

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void SyncOpenClose();
  void SyncPlaceTake();
  void SyncCount();

  bool throwButton = true;
  bool openButton = false;
  bool closeButton = false;
  bool placeButtonObject = false;
  bool takeButtonObject = false;
  std::string interactionMessageText;
  int placeFinger_ = -1;  // the finger holding the place button, -1 when none
  int takeFinger_ = -1;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
