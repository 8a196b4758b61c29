#include "progression/TutorialUI.h"

#include "checkout/CheckoutInteractionUI.h"
#include "platform/core/World.h"
#include "player/InteractionUI.h"
#include "platform/ui/Ui.h"
#include "progression/ObjectiveUI.h"
#include "progression/TutorialManager.h"
#include "kit/SoundController.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"

namespace tb {

namespace {
void Click() {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
}
// Sort order: over the HUD, under the computer's screens.
constexpr int kTutorialOrder = 150;
}  // namespace

TutorialUI::TutorialUI() {
  SetSortOrder(kTutorialOrder);
}

void TutorialUI::Start() {
  if (!objectiveUI) objectiveUI = ObjectiveUI::Instance;
  if (!interactionUI) interactionUI = InteractionUI::Instance;
  if (!checkoutUI) checkoutUI = CheckoutInteractionUI::Instance;
  if (TutorialManager* tutorial = TutorialManager::Instance) {
    subscriptions_.push_back(tutorial->OnTutorialStep.Scoped([this] { OnTutorialStep(); }));
    // The saved step's guidance, in case the manager announced it before this screen listened.
    if (!tutorial->IsFinished()) OnTutorialStep();
  }
}

void TutorialUI::OnDestroy() { subscriptions_.clear(); }

void TutorialUI::OnTutorialStep() {
  const TutorialManager* tutorial = TutorialManager::Instance;
  if (!tutorial) return;
  const int step = tutorial->Step();
  const TutorialManager::PanelTexts texts = TutorialManager::PanelFor(step, tutorial->Checkouts());
  introductionShown = step == 0;
  lookAroundShown = step == 1;
  moveAroundShown = step == 2;
  openBoxShown = step == 4;
  if (step == 3) followInstructionsShown = true;
  if (step >= TutorialManager::FINISHED_STEP) followInstructionsShown = false;
  if (interactionUI) interactionUI->SetStepAction(TutorialManager::StepActionFor(step));
  if (checkoutUI) checkoutUI->SetTutorialHints(step < TutorialManager::FINISHED_STEP);
  if (!objectiveUI) return;
  if (step >= TutorialManager::FINISHED_STEP) return;  // the objectives take the panel over
  if (step == 1 || step == 2) {
    // The panel stays as step 0 left it (and shows it again after a restart).
    if (!objectiveUI->HasContent()) objectiveUI->SetTexts(texts.title, texts.description, texts.reward);
    return;
  }
  objectiveUI->Show(texts.title, texts.description, texts.reward);
}

void TutorialUI::ConfirmIntroduction() {
  Click();
  if (TutorialManager* tutorial = TutorialManager::Instance; tutorial && tutorial->Step() == 0) tutorial->NextStep();
}

void TutorialUI::CloseFollowInstructions() {
  Click();
  followInstructionsShown = false;
}

void TutorialUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  // Hints lie over the view the player drags and taps: they let touches through.
  auto hint = [&](const char* id, const Place& place, std::string_view text, Glyph glyph) {
    auto through = ui.PassThrough();
    auto chip = hud::Chip(ui, id, place);
    ui.Icon(glyph, {Anchor::Left, {26.f, 0.f}, {56.f, 56.f}}, Palette::Accent);
    ui.Text(text, {Anchor::Left, {100.f, 0.f}, {place.size.x - 130.f, place.size.y - 20.f}}, TextStyle::Hud(TextSize::Body, Align::Left));
  };
  if (lookAroundShown) hint("LookAround", {Anchor::Right, {-180.f, -60.f}, {640.f, 110.f}}, "Drag on the right side to look around", Glyph::Right);
  if (moveAroundShown) hint("MoveAround", {Anchor::Left, {180.f, -60.f}, {640.f, 110.f}}, "Drag on the left side to move", Glyph::Up);
  if (openBoxShown) hint("OpenBox", {Anchor::BottomRight, {-330.f, 430.f}, {520.f, 100.f}}, "Press OPEN to open the box", Glyph::Down);

  if (followInstructionsShown && !introductionShown) {
    // Under the level bar, clear of the view's centre and of the action buttons at the bottom
    // right (PLACE, SET PRICE), which the next steps ask for; right of the counters' change
    // pop-ups and left of the day display. On a narrow screen it keeps between the counters and
    // the day display, its button under its text.
    const hud::HudLayout layout = hud::LayoutFor(ui);
    const Rect& r = layout.followInstructions;
    auto panel = ui.Panel("FollowInstructions", hud::At(r), PanelStyle::Card());
    TextStyle title = TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true);
    TextStyle body = TextStyle::Of(TextSize::Body, Palette::InkMuted, Align::Left);
    body.wrap = true;
    const char* text = "The panel at the top left says what to do next; the floating arrow shows where.";
    if (!layout.instructionsStacked) {
      ui.Text("Follow the instructions", {Anchor::TopLeft, {36.f, -24.f}, {r.Width() - 260.f, 64.f}}, title);
      ui.Text(text, {Anchor::BottomLeft, {36.f, 24.f}, {r.Width() - 260.f, r.Height() - 110.f}}, body);
      if (ui.Button(CLOSE_LABEL, {Anchor::Right, {-36.f, 0.f}, {170.f, 96.f}}, ButtonStyle::Primary().Silent())) CloseFollowInstructions();
    } else {
      body.size = TextSize::Small;
      body.valign = VAlign::Top;
      ui.Text("Follow the instructions", {Anchor::TopLeft, {30.f, -20.f}, {r.Width() - 60.f, 50.f}}, title);
      ui.Text(text, {Anchor::TopLeft, {30.f, -78.f}, {r.Width() - 60.f, r.Height() - 78.f - 124.f}}, body);
      if (ui.Button(CLOSE_LABEL, {Anchor::BottomRight, {-30.f, 22.f}, {170.f, 92.f}}, ButtonStyle::Primary().Silent())) CloseFollowInstructions();
    }
  }

  if (introductionShown) {
    ui.Scrim();
    auto panel = ui.Panel("Introduction", {Anchor::Center, {0.f, 0.f}, {1100.f, 620.f}}, PanelStyle::Card());
    ui.Text("Welcome to Tillbrook!", {Anchor::Top, {0.f, -50.f}, {1000.f, 90.f}}, TextStyle::Title());
    TextStyle body = TextStyle::Of(TextSize::Large, Palette::InkMuted);
    body.wrap = true;
    ui.Text("This little grocery store is yours now. Stock the shelves, set your prices and serve your customers. "
            "Follow the instructions on screen to learn how.",
            {Anchor::Center, {0.f, 20.f}, {920.f, 240.f}}, body);
    if (ui.Button(CONFIRM_LABEL, {Anchor::Bottom, {0.f, 50.f}, {420.f, 120.f}}, ButtonStyle::Primary().Silent())) ConfirmIntroduction();
  }
}

}  // namespace tb
