// DayInfoUI: the HUD's day and time, with a bar that fills as the day goes by.
//
// "Day 00" and "06:00"; the bar's colour follows the light preset's gradient. While the store is
// closed the texts and the separator are drawn in HighlightedColor, while it is open in white.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/Screen.h"

namespace tb {

class DayInfoUI : public SingletonComponent<DayInfoUI, Screen> {
 public:

  DayInfoUI();

  Color HighlightedColor{1.f, 211.f / 255.f, 0.f, 1.f};

  const std::string& DayText() const { return dayText; }
  const std::string& TimeText() const { return timeText; }
  float FillAmount() const { return fillAmount; }
  Color FillColor() const { return fillColor; }
  Color TextColor() const { return textColor; }

  void UpdateDay();
  void UpdateTime();
  void UpdateColors();

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  std::string dayText;
  std::string timeText;
  float fillAmount = 0.f;
  Color fillColor{1.f};
  Color textColor{1.f};
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
