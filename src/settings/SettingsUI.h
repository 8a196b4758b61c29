// SettingsUI: the settings screen, shown from the overlay's settings button.
//
// A slider for the look sensitivity (its value shown with one decimal), left and right arrows for
// quality, frame rate and resolution, on/off switches for music, sound and the colour-blind price
// band, and four links. Each
// control calls one SettingsController method and shows the new value; every button press plays
// the click (the slider plays nothing). Back hides the screen; nothing is undone.
//
// The screen shows the values in force every frame, however they were set (its own controls, a
// loaded save, a script). Its card keeps a margin from the window's edges at every size and UI
// scale: two columns where the canvas is wide enough, else one (the UI scale first, so a player
// who made everything too big finds the way back at once); the rows scroll when the card cannot
// hold them all.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/RecyclingScrollList.h"
#include "platform/ui/Screen.h"

namespace tb {

class SettingsUI : public SingletonComponent<SettingsUI, Screen> {
 public:
  static constexpr float SENSITIVITY_MIN = 0.05f;
  static constexpr float SENSITIVITY_MAX = 1.f;
  static constexpr int SORT_ORDER = 700;
  // Button labels.
  static constexpr const char* BACK_LABEL = "Back";
  static constexpr const char* QUALITY_LEFT = "Quality Left";
  static constexpr const char* QUALITY_RIGHT = "Quality Right";
  static constexpr const char* FRAME_RATE_LEFT = "Frame Rate Left";
  static constexpr const char* FRAME_RATE_RIGHT = "Frame Rate Right";
  static constexpr const char* RESOLUTION_LEFT = "Resolution Left";
  static constexpr const char* RESOLUTION_RIGHT = "Resolution Right";
  static constexpr const char* MUSIC_ON = "Music On";
  static constexpr const char* MUSIC_OFF = "Music Off";
  static constexpr const char* SOUND_ON = "Sound On";
  static constexpr const char* SOUND_OFF = "Sound Off";
  static constexpr const char* COLOR_BLIND_ON = "Colour-blind On";
  static constexpr const char* COLOR_BLIND_OFF = "Colour-blind Off";
  static constexpr const char* UI_SCALE_DOWN = "UI Scale Down";
  static constexpr const char* UI_SCALE_UP = "UI Scale Up";
  static constexpr const char* TERMS_LABEL = "Terms of Service";
  static constexpr const char* PRIVACY_LABEL = "Privacy Policy";
  static constexpr const char* EMAIL_LABEL = "Contact Us";
  static constexpr const char* RATE_LABEL = "Rate Us";
  static constexpr const char* STORES_LABEL = "Stores";

  SettingsUI();

  // The privacy screen (consent and where the play-events file lives), set by the scene; without
  // one the privacy entry opens the privacy policy's address.
  Screen* privacyUI = nullptr;
  // The "Stores" button (top left) runs this: the store picker sets it. No button without it.
  std::function<void()> onStores;

  // What the screen shows.
  float SliderValue() const { return sliderValue_; }
  const std::string& SliderAmountText() const { return sliderAmountText; }
  const std::string& GraphicQualityText() const { return graphicQualityText; }
  const std::string& FrameRateText() const { return frameRateText; }
  const std::string& ScreenResolutionText() const { return screenResolutionText; }
  const std::string& UiScaleText() const { return uiScaleText; }
  bool MusicOnShown() const { return musicOn_; }
  bool SoundOnShown() const { return soundOn_; }
  bool ColorBlindOnShown() const { return colorBlindOn_; }

  // The controls, as the buttons call them.
  void OnSensitivityChanged(float value);
  void QualityLeft();
  void QualityRight();
  void FrameRate();
  void ResolutionLeft();
  void ResolutionRight();
  void Music();
  void Sound();
  void ColorBlind();
  void UiScaleDown();
  void UiScaleUp();
  // Reads every value from the controller.
  void Sync();

  // The rows under the card's title (drag to scroll them when they do not all fit).
  ui::RecyclingScrollList& Rows() { return list_; }
  // Whether the card has its two columns (else one).
  bool TwoColumns() const { return twoColumns_; }

  void Start() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  // The settings of one row of the card, or one row of the links.
  enum class Entry { Sensitivity, Graphics, FrameRate, Resolution, UiScale, Music, Sound, ColorBlind, Links };
  class RowSource : public ui::RecyclingScrollList::DataSource {
   public:
    explicit RowSource(SettingsUI& screen) : screen_(screen) {}
    int RowCount() override;
    float RowHeight() override;
    void DrawCell(ui::Ui& ui, ui::RecyclingScrollList::Cell& cell, int row) override;

   private:
    SettingsUI& screen_;
  };
  void DrawRow(ui::Ui& ui, int row);
  void DrawEntry(ui::Ui& ui, Entry entry, float centreX, bool shaded);
  void DrawLinks(ui::Ui& ui, int first, int count);

  RowSource rows_{*this};
  ui::RecyclingScrollList list_;
  bool twoColumns_ = true;
  float sliderValue_ = 0.25f;
  std::string sliderAmountText;
  std::string graphicQualityText;
  std::string frameRateText;
  std::string screenResolutionText;
  std::string uiScaleText;
  bool musicOn_ = true;
  bool soundOn_ = true;
  bool colorBlindOn_ = false;
};

}  // namespace tb
