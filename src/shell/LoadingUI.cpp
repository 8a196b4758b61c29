#include "shell/LoadingUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/SaveController.h"
#include "day/DayNightManager.h"
#include "kit/NotificationController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Ui.h"

#ifndef TB_VERSION
#define TB_VERSION "0.0.0"
#endif

namespace tb {

LoadingUI::LoadingUI() {
  SetSortOrder(SORT_ORDER);
}

void LoadingUI::Awake() {
  // Read before SaveController's start step clears it.
  isNew = SaveController::Instance ? SaveController::Instance->Progression.IsNew : true;
}

void LoadingUI::Start() {
  SetListenerVolume(0.f);
  isLoading = true;
  versionText = "Prod. Ver. " + (applicationVersion.empty() ? std::string(TB_VERSION) : applicationVersion);
  SetVisibleImmediate(true);
  SetCovered(true);
  // The save file's messages wait until the player can see them.
  if (NotificationController* notices = NotificationController::Instance)
    notices->screenCovered = [this] {
      // The consent question that may follow loading stands over the game as well.
      return IsShown() || (privacyUI && privacyUI->IsShown());
    };
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("loading", [this](const auto&) {
      return nlohmann::json{{"shown", IsShown()}, {"loading", isLoading}, {"percent", percent_}, {"text", loadingText}};
    }));
  }
}

void LoadingUI::OnDestroy() {
  SetCovered(false);
  if (NotificationController* notices = NotificationController::Instance) notices->screenCovered = nullptr;
  script_.clear();
}

void LoadingUI::SetListenerVolume(float volume) {
  for (AudioListener* listener : world().FindAll<AudioListener>()) listener->volume = volume;
}

void LoadingUI::SetCovered(bool covered) {
  if (RenderSystem* render = world().GetSystem<RenderSystem>()) render->SetCovered(covered);
}

bool LoadingUI::Prepared() const {
  const RenderSystem* render = world().GetSystem<RenderSystem>();
  if (render && !render->Prepared()) return false;
  // The product and box pictures are taken a few a frame by their own queue, which goes when done.
  return world().Find("IconRenderQueue") == nullptr;
}

void LoadingUI::Update() {
  if (!isLoading) return;
  const float dt = world().time().deltaTime;
  if (std::isfinite(dt) && dt > 0.f) loadingCounter += dt;
  fill_ = loadingTimer > 0.f ? Clamp01(loadingCounter / loadingTimer) : 1.f;
  percent_ = int(std::nearbyint(fill_ * 100.f));  // halves to even
  loadingText = "LOADING..." + std::to_string(percent_) + "%";
  if (loadingCounter > loadingTimer && Prepared()) {
    isLoading = false;
    Finish();
  }
}

void LoadingUI::Finish() {
  const bool consent = SaveController::Instance && SaveController::Instance->Permissions.AllowAnalytics;
  if (consent || !privacyUI) {
    Hide();
  } else {
    privacyUI->Show();  // it finishes the loading when the player answers
  }
}

void LoadingUI::Hide() {
  if (hidden_) return;
  hidden_ = true;
  isLoading = false;
  SetListenerVolume(1.f);
  if (DayNightManager* clock = DayNightManager::Instance) clock->StartNewDay();
  TweenScheduler& tweens = world().tweens();
  tweens
      .DelayedCall(HIDE_DELAY,
                   [this] {
                     SetVisibleImmediate(false);
                     SetCovered(false);
                   })
      .SetTarget(this);
  if (!isNew)
    tweens
        .DelayedCall(RATING_DELAY,
                     [this] {
                       const bool rated = SaveController::Instance && SaveController::Instance->Permissions.HasRated;
                       if (!rated && rateUsUI) rateUsUI->Show();
                     })
        .SetTarget(this);
}

void LoadingUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  // A full cover that also keeps every touch off the game while it loads.
  PanelStyle cover = PanelStyle::Card(Rgb(0x1F4E3D), 0.f);
  cover.shadow = false;
  auto panel = ui.Panel("Loading", Place::Fill(), cover);
  ui.Solid({Anchor::Bottom, {0.f, 0.f}, {4000.f, 420.f}}, Rgb(0x17402F), 0.f);
  ui.Icon(Glyph::Cart, {Anchor::Center, {0.f, 230.f}, {150.f, 150.f}}, Palette::Accent);
  ui.Text("Tillbrook", {Anchor::Center, {0.f, 80.f}, {1200.f, 130.f}}, TextStyle::Of(110.f, Palette::InkLight, Align::Center, true));
  ui.Text("Your corner grocery", {Anchor::Center, {0.f, -10.f}, {1000.f, 56.f}},
          TextStyle::Of(TextSize::Body, Rgb(0xCFE8D6), Align::Center));
  // Loading is over once the consent question stands over the cover: its bar would only peek out
  // from under the question on tall screens.
  const bool asking = privacyUI && privacyUI->IsShown();
  if (!asking) {
    BarStyle bar;
    bar.fill = Palette::Accent;
    bar.back = Rgb(0xFFFFFF, 0.16f);
    ui.FillBar(fill_, {Anchor::Bottom, {0.f, 230.f}, {900.f, 36.f}}, bar);
    ui.Text(loadingText, {Anchor::Bottom, {0.f, 150.f}, {900.f, 60.f}},
            TextStyle::Of(TextSize::Body, Palette::InkLight, Align::Center, true));
  }
  ui.Text(versionText, {Anchor::BottomRight, {-40.f, 30.f}, {600.f, 44.f}},
          TextStyle::Of(TextSize::Small, Rgb(0xCFE8D6), Align::Right));
}

}  // namespace tb
