// LoadingUI: the screen that opens every start of the game.
//
// The scene is built before the first frame; what the window needs to draw it (fonts, textures,
// meshes, the product and box pictures) is prepared behind this screen a few things a frame while
// it covers the world. Loading is a wait of `loadingTimer` seconds over the first frames, with all
// sound muted, a bar and "LOADING...42%", and never ends before that preparation. At the end,
// without the player's analytics consent the privacy screen is shown (it calls Hide() when
// dismissed); with it, or when the scene has no privacy screen, Hide() runs at once. Hide() brings
// the sound back, starts the first day (DayNightManager::StartNewDay), takes the screen away
// 1 s later and, on a game that is not new, offers the rating prompt 2 s later unless the player
// has rated.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class LoadingUI : public SingletonComponent<LoadingUI, Screen> {
 public:
  static constexpr float HIDE_DELAY = 1.f;
  static constexpr float RATING_DELAY = 2.f;
  static constexpr int SORT_ORDER = 950;

  LoadingUI();

  // Set by the scene: the consent screen and the rating prompt (either may stay unset), the
  // wait, and the version shown.
  Screen* privacyUI = nullptr;
  Screen* rateUsUI = nullptr;
  float loadingTimer = 3.f;
  std::string applicationVersion;  // the build's version when left empty

  void Hide();

  bool IsLoading() const { return isLoading; }
  bool IsNew() const { return isNew; }
  float Fill() const { return fill_; }
  // 0..100, as shown.
  int Percent() const { return percent_; }
  const std::string& LoadingText() const { return loadingText; }
  const std::string& VersionText() const { return versionText; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void SetListenerVolume(float volume);
  void SetCovered(bool covered);
  bool Prepared() const;
  void Finish();

  float loadingCounter = 0.f;
  bool isNew = false;
  bool isLoading = false;
  bool hidden_ = false;  // Hide() has run
  float fill_ = 0.f;
  int percent_ = 0;
  std::string loadingText = "LOADING...0%";
  std::string versionText;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
