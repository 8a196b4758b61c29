#include "progression/ObjectiveUI.h"

#include "platform/core/World.h"
#include "platform/ui/Ui.h"
#include "progression/ObjectiveManager.h"
#include "progression/TutorialManager.h"
#include "kit/HudStyle.h"
#include "shell/OverlayUI.h"

namespace tb {

namespace {
// Under the HUD's top-left group (counters and round buttons).
constexpr float kTop = hud::kEdge + 2.f * (hud::kChipHeight + hud::kGap) + hud::kRoundButton + 2.f * hud::kGap;
constexpr float kWidth = 600.f;
constexpr float kHeight = 190.f;
}  // namespace

ObjectiveUI::ObjectiveUI() {
  SetSortOrder(hud::kHudOrder);
}

void ObjectiveUI::Start() {
  if (ObjectiveManager* objectives = ObjectiveManager::Instance) {
    subscriptions_.push_back(objectives->OnObjectiveStep.Scoped([this] { OnObjectiveStep(); }));
    // The saved objective, in case the manager announced it before this panel listened.
    const TutorialManager* tutorial = TutorialManager::Instance;
    if (objectives->Step() > 0 && (!tutorial || tutorial->IsFinished())) OnObjectiveStep();
  }
}

void ObjectiveUI::OnDestroy() { subscriptions_.clear(); }

void ObjectiveUI::OnObjectiveStep() {
  const ObjectiveManager* objectives = ObjectiveManager::Instance;
  if (!objectives) return;
  const ObjectiveManager::PanelTexts texts = objectives->CurrentPanelTexts();
  Show(texts.title, texts.description, texts.reward);
}

void ObjectiveUI::SetTexts(const std::string& title, const std::string& description, const std::string& reward) {
  titleText = title;
  descriptionText = description;
  rewardText = reward;
}

void ObjectiveUI::Show(const std::string& title, const std::string& description, const std::string& reward) {
  SetTexts(title, description, reward);
  TweenScheduler& tweens = world().tweens();
  if (flashId >= 0) tweens.Cancel(flashId);
  flashAlpha = 1.f;
  flashId = tweens.Value(1.f, 0.f, FLASH_TIME, [this](float a) { flashAlpha = a; })
                .SetTarget(this)
                .OnComplete([this] {
                  flashId = -1;
                  flashAlpha = 0.f;
                });
}

void ObjectiveUI::Clear() { SetTexts({}, {}, {}); }

void ObjectiveUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  if (titleText.empty()) return;
  // The panel belongs to the HUD's top-left group: it goes with it while the day summary is open
  // and slides out with it while the computer is in use.
  const OverlayUI* overlay = OverlayUI::Instance;
  if (overlay && (!overlay->TopLeftShown() || !overlay->IsShown())) return;
  const float x = hud::kEdge + (overlay ? overlay->TopLeftX() : 0.f);
  // A card of its own, nearly opaque: its two lines of instructions must stay readable over
  // whatever the view shows behind them (signs, shelves, the bright ceiling).
  PanelStyle card = PanelStyle::Hud();
  card.background = Rgb(0x1B2128, 0.95f);
  card.radius = 30.f;
  auto chip = ui.Panel("Objective", {Anchor::TopLeft, {x, -kTop}, {kWidth, kHeight}}, card);
  ui.Text(titleText, {Anchor::TopLeft, {30.f, -18.f}, {kWidth - 180.f, 56.f}}, TextStyle::Hud(TextSize::Large, Align::Left));
  TextStyle body = TextStyle::Hud(TextSize::Body, Align::Left);
  body.bold = false;
  body.wrap = true;
  body.valign = VAlign::Top;
  ui.Text(descriptionText, {Anchor::TopLeft, {30.f, -82.f}, {kWidth - 60.f, kHeight - 96.f}}, body);
  if (!rewardText.empty()) {
    auto reward = ui.Group("Reward", {Anchor::TopRight, {-20.f, -16.f}, {140.f, 60.f}});
    ui.Solid(Place::Fill(), Palette::Accent, -1.f);
    hud::DrawIcon(ui, hud::Icon::Energy, {Anchor::Left, {12.f, 0.f}, {36.f, 36.f}}, Palette::InkLight);
    ui.Text(rewardText, {Anchor::Right, {-14.f, 0.f}, {84.f, 50.f}}, TextStyle::Of(TextSize::Body, Palette::InkLight, Align::Center, true));
  }
  if (flashAlpha > 0.001f) ui.Solid(Place::Fill(), Rgb(0xFFFFFF, 0.85f * flashAlpha), 30.f);
}

}  // namespace tb
