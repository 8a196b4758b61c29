// NewspaperUI: the newspaper that pops up when the store opens early on every second day
// (NewspaperManager decides when). It shows one of the front pages at random, a post-ad button
// (a rewarded ad whose reward posts the advertisement; the screen closes at once either way) and a
// no-thanks button.
#pragma once

#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Style.h"

namespace tb {

class NewspaperUI : public Screen {
 public:
  static constexpr const char* POST_AD_LABEL = "Post ad (Watch Ad)";
  static constexpr const char* NO_THANKS_LABEL = "No, thanks";
  static constexpr int SORT_ORDER = 420;

  NewspaperUI();

  std::vector<ui::Sprite> pageImageArray;  // the front pages, set by the scene
  std::vector<TexturePtr> pageTextures;    // kept alive for the sprites

  int Page() const { return page_; }

  void Start() override;
  void OnGUI(ui::Ui& ui) override;

 protected:
  void OnShow() override;

 private:
  void PostAd();
  int page_ = 0;
};

}  // namespace tb
