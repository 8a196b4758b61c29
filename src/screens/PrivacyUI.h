// PrivacyUI: the analytics-consent screen. The loading screen shows it at the end of loading while
// the player has not agreed; the settings screen's privacy entry shows it at any time.
//
// It says plainly what is kept: with consent, anonymous play events (day ends, level-ups,
// purchases) are written to a file in the save folder, whose path it shows; nothing leaves the
// machine; without consent nothing is recorded and no file is made. "Agree" stores the consent and
// starts recording; "Not now" stores nothing, so the question comes again at the next start.
// Either way, the first time it finishes the loading (the first day starts).
#pragma once

#include "platform/ui/Screen.h"

namespace tb {

class PrivacyUI : public Screen {
 public:
  static constexpr const char* AGREE_LABEL = "Agree";
  static constexpr const char* CLOSE_LABEL = "Not now";
  static constexpr const char* DONE_LABEL = "Done";
  static constexpr const char* POLICY_LABEL = "Privacy policy";
  static constexpr int SORT_ORDER = 960;  // over the loading screen

  PrivacyUI();

  void Agree();
  void Close();

  void Start() override;
  void OnGUI(ui::Ui& ui) override;

 protected:
  void OnHide() override;
};

}  // namespace tb
