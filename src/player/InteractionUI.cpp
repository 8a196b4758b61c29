/*
 * Keeps a set of flags that the InteractionController's events switch, and draws the prompt, the
 * hold rings and the buttons from those flags whenever OnGUI runs. Start hides everything and then
 * subscribes; if there is no controller at that moment, nothing later raises the flags. OnGUI
 * stores where the interact control stands before TrackInteractPress tests fingers against it, so
 * that order must stay. The price, open and close buttons call the controller directly, while the
 * interact control follows one finger from press to release.
 */
#include "player/InteractionUI.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Ui.h"
#include "player/InteractionController.h"
#include "kit/HudLayout.h"

namespace tb {

namespace {

const ui::Place kCrosshair{ui::Anchor::Center, {0.f, 0.f}, {14.f, 14.f}};
const ui::Place kHoldRing{ui::Anchor::Center, {0.f, 0.f}, {120.f, 120.f}};
// The backings: dark behind the target's text, the accent behind a step's action.
constexpr Color kMessageBacking{0.06f, 0.08f, 0.10f, 0.66f};

// The prompt's lines centred at `y` (canvas units), as wide as the layout allows.
ui::Place PromptLine(const hud::HudLayout& layout, float y, float height) {
  // The top-left anchor counts y upwards, so the distance down from the top is negated. With a
  // canvas 1920 wide, a prompt width of 800, `y` at 300 and a height of 70, the left edge is at
  // 560 and the vertical offset is -265, half a height above the centre line.
  return {ui::Anchor::TopLeft, {layout.canvas.x * 0.5f - layout.promptWidth * 0.5f, -(y - height * 0.5f)}, {layout.promptWidth, height}};
}

}  // namespace

void InteractionUI::Start() {
  HideAll();
  if (!InstructionPointerUI::Instance)
    world().CreateObject("InstructionPointerUI", transform().Parent())->AddComponent<InstructionPointerUI>();
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    // The reply is null while no prompt shows, and its action is null when the tutorial step has
    // none for this target.
    script_.push_back(reg->RegisterQuery("prompt", [this](const std::vector<std::string>&) {
      if (!interactionMessageObject || interactionMessageText.empty()) return nlohmann::json();
      const std::string action = StepActionText();
      return nlohmann::json{{"text", interactionMessageText},
                            {"action", action.empty() ? nlohmann::json() : nlohmann::json(action)}};
    }));
  }
  InteractionController* c = InteractionController::Instance;
  if (!c) return;
  // The text is read once, when the interaction starts, so wording that changes later shows only
  // at the next start. With no target it is empty, and OnGUI then draws no prompt although the
  // flag is set.
  subscriptions_.push_back(c->OnInteractionStarted.Scoped([this, c] {
    interactObject = true;
    IInteractable* target = c->GetInteractableObject();
    interactionMessageText = target ? target->GetInteractionText() : std::string();
    interactionMessageObject = true;
    SyncAnimationButtons();
  }));
  subscriptions_.push_back(c->OnInteractionEnded.Scoped([this] {
    interactionMessageObject = false;
    interactObject = false;
    openButton = closeButton = false;
  }));
  subscriptions_.push_back(c->OnInteracted.Scoped([this] {
    interactionMessageObject = false;
    interactObject = false;
    // A fridge picked up is carried, not opened: only the carrying panel's buttons stay. Its door
    // buttons come back when it is targeted again.
    openButton = closeButton = false;
  }));
  subscriptions_.push_back(c->OnHoldToInteract.Scoped([this](float p) { holdToInteractFillImage = Clamp01(p); }));
  subscriptions_.push_back(c->OnDisplaySlotInteractionStarted.Scoped([this] { setPriceButton = true; }));
  subscriptions_.push_back(c->OnDisplaySlotInteractionEnded.Scoped([this] { setPriceButton = false; }));
  subscriptions_.push_back(c->OnDisplaySlotSetPrice.Scoped([this] { setPriceButton = false; }));
  // Reads the open state again, so that the button shown matches the target after it was operated.
  subscriptions_.push_back(c->OnAnimatableInteract.Scoped([this] { SyncAnimationButtons(); }));
}

void InteractionUI::OnDestroy() {
  // The handlers capture `this`, so they are dropped before the base class is torn down.
  subscriptions_.clear();
  script_.clear();
  Screen::OnDestroy();
}

void InteractionUI::HideAll() {
  interactionMessageObject = false;
  interactObject = false;
  setPriceButton = openButton = closeButton = false;
}

void InteractionUI::SyncAnimationButtons() {
  const InteractionController* c = InteractionController::Instance;
  const IInteractable* target = c ? c->GetInteractableObject() : nullptr;
  const IAnimatable* animatable = c ? c->GetAnimatableObject() : nullptr;
  // At most one of the two buttons is up afterwards, which lets them share one place in OnGUI.
  if (target && target->IsAnimatable() && animatable) {
    openButton = !animatable->IsOpen();
    closeButton = animatable->IsOpen();
  } else {
    openButton = closeButton = false;
  }
}

std::string InteractionUI::StepActionText() const {
  const InteractionController* c = InteractionController::Instance;
  const IInteractable* target = c ? c->GetInteractableObject() : nullptr;
  if (!stepAction_ || !target || !interactionMessageObject || target->GetInteractionType() != stepAction_->kind)
    return {};
  // The set-price button doubles as the sign that a slot is aimed at. Once OnDisplaySlotSetPrice
  // hides it, the earlier wording returns.
  if (!stepAction_->beforeSlot.empty() && !setPriceButton) return stepAction_->beforeSlot;
  return stepAction_->action;
}

void InteractionUI::OnGUI(ui::Ui& ui) {
  InteractionController* c = InteractionController::Instance;
  const bool targeting = c && !c->InInteraction();
  if (targeting) ui.Solid(kCrosshair, Color(1.f, 1.f, 1.f, 0.85f), -1.f);

  if (holdToInteractFillImage > 0.f) {
    ui::RadialStyle ring;
    ring.thickness = 12.f;
    ring.back = Color(0.f, 0.f, 0.f, 0.3f);
    ui.RadialFill(holdToInteractFillImage, kHoldRing, ring);
  }
  const hud::HudLayout layout = hud::LayoutFor(ui);
  if (interactionMessageObject && !interactionMessageText.empty()) {
    const std::string action = StepActionText();
    ui::TextStyle text = ui::TextStyle::Hud(ui::TextSize::Large, ui::Align::Center);
    text.backing = kMessageBacking;
    text.wrap = true;
    // A step's action takes the main line, and the target's text moves to the line under it in the
    // smaller body size.
    if (!action.empty()) {
      ui::TextStyle step = ui::TextStyle::Of(ui::TextSize::Large, ui::Palette::Ink, ui::Align::Center, true);
      step.backing = ui::Palette::Accent;
      step.wrap = true;
      ui.Text(action, PromptLine(layout, layout.promptY, 70.f), step);
      text.size = ui::TextSize::Body;
    }
    ui.Text(interactionMessageText, action.empty() ? PromptLine(layout, layout.promptY, 70.f) : PromptLine(layout, layout.promptUnderY, 62.f), text);
  }

  // INTERACT under the right column (the day display and its buttons), above SET PRICE.
  const hud::InteractPlaces places = hud::PlaceInteract(layout, hud::ColumnReach(ui), ui.UserScale());
  interactPlace_ = hud::At(places.interact);
  if (interactObject) {
    if (holdToInteractFillImage > 0.f) {
      ui::RadialStyle ring;
      ring.thickness = 14.f;
      ring.back = Color(0.f);
      ui.RadialFill(holdToInteractFillImage, hud::At(places.interact.Expanded(15.f)), ring);
    }
    ui::ButtonStyle style = ui::ButtonStyle::Colored(ui::Palette::PanelDark);
    style.radius = -1.f;
    style.Silent();  // what it operates makes its own sound
    // The label as large as the face leaves room for (the face has a margin of 36 each side).
    style.textSize = std::max(places.interact.Width() - 72.f, 0.f) / 4.9f;
    // The button's own result is ignored: a hold needs both the press and the release, which
    // TrackInteractPress watches.
    ui.Button(INTERACT_LABEL, interactPlace_, style);
  }
  // Runs also when the control is not drawn, so that a finger already holding it is still followed
  // to its release.
  TrackInteractPress(ui, interactObject);

  if (!c) return;
  // The flag is tested first, so a hidden button is neither drawn nor able to call the controller.
  if (setPriceButton && ui.Button(SET_PRICE_LABEL, hud::At(places.setPrice), ui::ButtonStyle::Accent())) c->SetPrice();
  if (openButton && ui.Button(OPEN_LABEL, hud::At(places.openClose), ui::ButtonStyle::Info())) c->OpenAnimation();
  if (closeButton && ui.Button(CLOSE_LABEL, hud::At(places.openClose), ui::ButtonStyle::Info())) c->CloseAnimation();
}

void InteractionUI::TrackInteractPress(const ui::Ui& ui, bool drawn) {
  InteractionController* c = InteractionController::Instance;
  const InputSystem* in = world().GetSystem<InputSystem>();
  if (!c || !in) return;
  // Once a finger holds the control, its position no longer matters: only its end, or its absence
  // from the input system, stops the hold. The code then goes on, so another finger can press in
  // the same frame.
  if (pressFinger_ >= 0) {
    const Touch* t = in->FindTouch(pressFinger_);
    if (t && !IsTouchFinished(t->phase)) return;  // still held
    pressFinger_ = -1;
    c->StopHoldToInteract();
  }
  if (!drawn || !IsInteractable()) return;
  const ui::Rect rect = ui.Resolve(interactPlace_);
  // Only a finger that goes down inside counts, so sliding onto the control starts nothing. The
  // first match is taken, and one finger holds at a time.
  for (const Touch& t : in->Touches()) {
    if (t.phase != TouchPhase::Began || !rect.Contains(t.position)) continue;
    pressFinger_ = t.fingerId;
    c->CheckForHoldToInteract();
    break;
  }
}

}  // namespace tb
