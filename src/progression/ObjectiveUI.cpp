#include "progression/ObjectiveUI.h"

#include "platform/core/World.h"
#include "platform/ui/Ui.h"
#include "progression/ObjectiveManager.h"
#include "progression/TutorialManager.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"
#include "shell/OverlayUI.h"

namespace tb {

namespace {
// The card's width where the canvas has room for it (under the HUD's top-left group).
constexpr float kWidth = 600.f;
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
  const hud::HudLayout layout = hud::LayoutFor(ui);
  const Rect r = layout.objective.Translated({overlay ? overlay->TopLeftX() : 0.f, 0.f});
  const float width = r.Width(), height = r.Height();
  // A card of its own, nearly opaque: its two lines of instructions must stay readable over
  // whatever the view shows behind them (signs, shelves, the bright ceiling).
  PanelStyle card = PanelStyle::Hud();
  card.background = Rgb(0x1B2128, 0.95f);
  card.radius = 30.f;
  auto chip = ui.Panel("Objective", hud::At(r), card);
  // Wide: the reward beside the title. Narrow (the prompts need the middle of the view): the
  // title across the card, the reward under the description.
  const bool narrow = layout.narrowObjective && width < kWidth;
  const float titleWidth = narrow ? width - 60.f : width - 180.f;
  ui.Text(titleText, {Anchor::TopLeft, {30.f, -18.f}, {titleWidth, 56.f}}, TextStyle::Hud(TextSize::Large, Align::Left));
  TextStyle body = TextStyle::Hud(TextSize::Body, Align::Left);
  body.bold = false;
  body.wrap = true;
  body.valign = VAlign::Top;
  const float rewardRow = narrow && !rewardText.empty() ? 76.f : 0.f;
  ui.Text(descriptionText, {Anchor::TopLeft, {30.f, -82.f}, {width - 60.f, height - 96.f - rewardRow}}, body);
  if (!rewardText.empty()) {
    const Place at = narrow ? Place{Anchor::BottomRight, {-20.f, 16.f}, {140.f, 60.f}} : Place{Anchor::TopRight, {-20.f, -16.f}, {140.f, 60.f}};
    auto reward = ui.Group("Reward", at);
    ui.Solid(Place::Fill(), Palette::Accent, -1.f);
    hud::DrawIcon(ui, hud::Icon::Energy, {Anchor::Left, {12.f, 0.f}, {36.f, 36.f}}, Palette::InkLight);
    ui.Text(rewardText, {Anchor::Right, {-14.f, 0.f}, {84.f, 50.f}}, TextStyle::Of(TextSize::Body, Palette::InkLight, Align::Center, true));
  }
  if (flashAlpha > 0.001f) ui.Solid(Place::Fill(), Rgb(0xFFFFFF, 0.85f * flashAlpha), 30.f);
}

}  // namespace tb
