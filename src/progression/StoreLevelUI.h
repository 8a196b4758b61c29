// StoreLevelUI: the HUD's store level, its experience bar and the "+50" pop-up of each gain.
//
// The pop-up grows in from 1.5x (or keeps its size when it is still up) to 1x over 0.2 s and goes
// away 1.5 s after the last gain, so a stream of gains keeps it up.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class StoreLevelUI : public SingletonComponent<StoreLevelUI, Screen> {
 public:
  static constexpr float POPUP_SCALE = 1.5f;
  static constexpr float POPUP_GROW_TIME = 0.2f;
  static constexpr float POPUP_HIDE_DELAY = 1.5f;

  StoreLevelUI();

  const std::string& StoreLevelText() const { return storeLevelText; }
  float FillAmount() const { return storeExperienceFill; }
  const std::string& IncrementalAmountText() const { return storeExperienceIncrementalAmountText; }
  bool PopupShown() const { return popupShown; }
  float PopupScale() const { return popupScale; }

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void UpdateLevel();
  void OnExperience(int amount);

  std::string storeLevelText;
  float storeExperienceFill = 0.f;
  std::string storeExperienceIncrementalAmountText;
  bool popupShown = false;
  float popupScale = 1.f;
  int hideDelayId = -1;
  int growId = -1;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
