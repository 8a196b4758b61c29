// HouseAdUI: the full-screen break of the game's own rewarded "ad".
//
// While the house-ad provider shows a break, this screen covers the game with a short message and
// a countdown; once the break may be closed a close button ends it (and the reward follows). It
// presents the break only where it is drawn: headless runs leave the provider to end it by itself.
#pragma once

#include "platform/ui/Screen.h"

namespace tb {

class HouseAdProvider;

class HouseAdUI : public SingletonComponent<HouseAdUI, Screen> {
 public:
  static constexpr const char* CLOSE_LABEL = "Close";
  static constexpr int SORT_ORDER = 800;

  HouseAdUI();

  // The provider; the world's PlatformServices' house ads when left unset.
  HouseAdProvider* provider = nullptr;
  // Present the break even where nothing is drawn, so that it waits for Close (automation).
  bool alwaysPresent = false;

  bool BreakShown() const { return breakShown_; }
  // Whole seconds until the close button appears (0 once it is there).
  int Countdown() const { return countdown_; }
  bool CloseShown() const { return closeShown_; }
  // The close button.
  void CloseBreak();

  void Start() override;
  void Update() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  HouseAdProvider* Provider();

  bool breakShown_ = false;
  bool closeShown_ = false;
  int countdown_ = 0;
  float pulse_ = 0.f;
};

}  // namespace tb
