// NotificationUI: the one-line message that slides in at the top of the screen.
//
// On each NotificationController message: the text and its colour are set, whatever was still
// running on the message is stopped, and the message fades in over 0.3 s while it moves down from
// 200 to -100 units relative to the top of the screen; 2 s after the move it fades out over 0.3 s.
// A new message replaces the one on screen at once.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/Screen.h"

namespace tb {

class NotificationUI : public SingletonComponent<NotificationUI, Screen> {
 public:
  static constexpr float SLIDE_TIME = 0.3f;
  static constexpr float SHOW_TIME = 2.f;
  static constexpr float START_Y = 200.f;
  static constexpr float END_Y = -100.f;
  static constexpr int SORT_ORDER = 900;

  NotificationUI();

  const std::string& MessageText() const { return text_; }
  Color MessageColor() const { return color_; }
  // The message's fade group and its vertical position (units from the top, +y up).
  float MessageAlpha() const { return alpha_; }
  float MessageY() const { return y_; }
  bool MessageVisible() const { return alpha_ > 0.001f; }

  void Show(const std::string& message, const Color& color);

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void StopAnimations();

  std::string text_;
  Color color_{1.f};
  float alpha_ = 0.f;
  float y_ = START_Y;
  int fadeIn_ = -1, move_ = -1, fadeOut_ = -1;
  Subscription subscription_;
};

}  // namespace tb
