// FaderUI: the full-screen fade to black and back, used when a new morning begins.
//
// Fade(): shown at alpha 0, to black over 1 s (ease-out sine), back over 1 s (ease-in sine), then
// hidden. A Fade() while one runs starts again from the black it has reached.
#pragma once

#include "platform/ui/Screen.h"

namespace tb {

class FaderUI : public SingletonComponent<FaderUI, Screen> {
 public:
  static constexpr float FADE_TIME = 1.f;
  static constexpr int SORT_ORDER = 1000;

  FaderUI();

  void Fade();
  // A fade is running; its black's opacity (0..1).
  bool Fading() const { return fading_; }
  float Blackness() const { return black_; }

  void Start() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  float black_ = 0.f;
  bool fading_ = false;
  int tween_ = -1;
};

}  // namespace tb
