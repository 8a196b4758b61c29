// ComputerCanvasUI: the computer's monitor. When the player starts using the computer it shows a
// loading text on the screen saver, and 0.8 s later the order portal appears as the screen saver
// fades out (0.4 s). Leaving puts the screen saver back at once and hides the portal.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class OrderPortalUI;

class ComputerCanvasUI : public SingletonComponent<ComputerCanvasUI, Screen> {
 public:
  static constexpr float LOADING_TIME = 0.8f;
  static constexpr float SCREEN_SAVER_FADE_TIME = 0.4f;

  ComputerCanvasUI();

  // The portal; OrderPortalUI::Instance when left unset.
  OrderPortalUI* orderPortalUI = nullptr;

  bool ScreenSaverShown() const { return screenSaverShown; }
  float ScreenSaverAlpha() const { return screenSaverAlpha; }
  bool LoadingTextShown() const { return loadingTextShown; }
  bool OrderPortalShown() const;
  // The computer is in use (between the interaction's start and end).
  bool InUse() const { return inUse; }

  void OnInteractionStarted();
  void OnInteractionEnded();

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  OrderPortalUI* Portal() const;
  void CancelPending();

  bool inUse = false;
  bool screenSaverShown = true;
  float screenSaverAlpha = 1.f;
  bool loadingTextShown = false;
  int delayId = -1;
  int fadeId = -1;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
