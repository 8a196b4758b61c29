// ObjectiveUI: the HUD panel with the current objective (or tutorial step): a title, a description
// and the energy it pays. Every new text flashes the panel (a white overlay fading out over 0.5 s).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class ObjectiveUI : public SingletonComponent<ObjectiveUI, Screen> {
 public:
  static constexpr float FLASH_TIME = 0.5f;

  ObjectiveUI();

  // Sets the three texts and flashes the panel (also used by the tutorial).
  void Show(const std::string& title, const std::string& description, const std::string& reward);
  // Sets the texts without flashing.
  void SetTexts(const std::string& title, const std::string& description, const std::string& reward);
  // Removes the texts (nothing is drawn).
  void Clear();

  const std::string& TitleText() const { return titleText; }
  const std::string& DescriptionText() const { return descriptionText; }
  const std::string& RewardText() const { return rewardText; }
  float FlashAlpha() const { return flashAlpha; }
  bool HasContent() const { return !titleText.empty(); }

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void OnObjectiveStep();

  std::string titleText;
  std::string descriptionText;
  std::string rewardText;
  float flashAlpha = 0.f;
  int flashId = -1;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
