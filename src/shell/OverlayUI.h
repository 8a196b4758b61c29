// OverlayUI: the HUD's top-left group with the settings and computer buttons (the cash and energy
// counters of ResourcesUI sit in the same group and follow it).
//
// The computer button makes the computer the player's target and operates it, as if it had been
// tapped, wherever the player stands; it is greyed while the player is in an interaction. The
// settings button shows the settings screen. While the computer is in use the group slides out to
// the left (MoveTopLeftOut) and back (MoveTopLeftIn); while the day summary is open it is hidden.
//
// Scripts read the whole HUD with the query "hud": the counters and their pop-ups, the day and
// time, and which of the shell's screens are up.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class Computer;
class SettingsUI;

class OverlayUI : public SingletonComponent<OverlayUI, Screen> {
 public:
  static constexpr const char* SETTINGS_LABEL = "Settings";
  static constexpr const char* COMPUTER_LABEL = "Computer";
  static constexpr float MOVE_OUT_X = -400.f;
  static constexpr float MOVE_TIME = 0.35f;

  OverlayUI();

  // Set by the scene (found in the world at start when left unset).
  SettingsUI* settingsUI = nullptr;
  Computer* computer = nullptr;

  void ShowTopLeft();
  void HideTopLeft();
  void MoveTopLeftOut();
  void MoveTopLeftIn();
  // The settings button.
  void OpenSettings();
  // The computer button.
  void OpenComputer();

  bool TopLeftShown() const { return topLeftShown_; }
  // The group's horizontal offset (reference units; 0 in place, MOVE_OUT_X slid out).
  float TopLeftX() const { return topLeftX_; }
  bool ComputerButtonInteractable() const { return computerInteractable_; }

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  bool topLeftShown_ = true;
  float topLeftX_ = 0.f;
  bool computerInteractable_ = true;
  int topLeftMove_ = -1;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
