/*
 * Draws the buttons and the count line for the box in hand and passes presses on to
 * BoxInteraction. Start subscribes to BoxInteraction's events, whose handlers refresh the button
 * flags and the count text, and OnGUI draws from that stored state. Throw, open and close act on
 * the button's own click result, while place and take follow one finger from pass to pass, so that
 * a press is paired with a later release.
 */
#include "stock/BoxInteractionUI.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Ui.h"
#include "stock/BoxInteraction.h"
#include "kit/HudLayout.h"

namespace tb {

namespace {
// The bottom-right cluster (throw at the corner, open / close above it, place and take beside
// them) and the count line come from the HUD's layout for the screen's room.

// Follows the finger that went down on a hold button: `press` when it lands, `release` when it
// lifts (or the button goes away).
void TrackHold(const ui::Ui& ui, const InputSystem* input, const ui::Place& place, bool shown, bool interactable,
               int& finger, void (BoxInteraction::*press)(), void (BoxInteraction::*release)()) {
  BoxInteraction* interaction = BoxInteraction::Instance;
  // The finger is forgotten before the release call, so one press gets one release even when
  // several of the checks below would apply.
  auto lift = [&] {
    finger = -1;
    if (interaction) (interaction->*release)();
  };
  // A button can vanish in mid-hold, as PLACE does when the last item leaves the box: the next
  // pass sees it hidden and sends the release from here.
  if (!shown || !input) {
    if (finger >= 0) lift();
    return;
  }
  const ui::Rect rect = ui.Resolve(place);
  for (const Touch& touch : input->Touches()) {
    // Only a touch that begins inside the button takes the hold; a finger sliding onto it later
    // does not. `interactable` counts for the landing alone, so a hold under way lasts until the
    // finger lifts or the button is hidden.
    if (finger < 0 && touch.phase == TouchPhase::Began && interactable && rect.Contains(touch.position)) {
      finger = touch.fingerId;
      if (interaction) (interaction->*press)();
    } else if (touch.fingerId == finger && IsTouchFinished(touch.phase)) {
      lift();
    }
  }
  // Catches a touch that left the input list before its finished phase was seen; without this the
  // hold would never end.
  if (finger >= 0 && !input->FindTouch(finger)) lift();
}
}  // namespace

std::string BoxInteractionUI::CountLine(int count) {
  if (count <= 0) return "Box: <color=red>Empty</color>!";
  return "Box: <color=#32E5D8>" + std::to_string(count) + "</color> items";
}

void BoxInteractionUI::Start() {
  BoxInteraction* interaction = BoxInteraction::Instance;
  if (interaction) {
    // The flags and the text are brought up to date before Show, so the screen does not appear
    // with the state of the previous box.
    subscriptions_.push_back(interaction->OnInteractionStarted.Scoped([this] {
      SyncOpenClose();
      SyncCount();
      Show();
    }));
    subscriptions_.push_back(interaction->OnInteractionEnd.Scoped([this] { Hide(); }));
    subscriptions_.push_back(interaction->OnDisplaySlotInteractionStarted.Scoped([this] { SyncPlaceTake(); }));
    subscriptions_.push_back(interaction->OnDisplaySlotInteractionEnded.Scoped([this] {
      placeButtonObject = false;
      takeButtonObject = false;
    }));
    subscriptions_.push_back(interaction->OnProductPlaced.Scoped([this] {
      SyncPlaceTake();
      SyncCount();
    }));
    subscriptions_.push_back(interaction->OnProductTaken.Scoped([this] {
      SyncPlaceTake();
      SyncCount();
    }));
  }
  placeButtonObject = false;
  takeButtonObject = false;
  SetVisibleImmediate(false);
}

void BoxInteractionUI::OnDestroy() {
  // The handlers capture `this`, so they must not outlive the screen.
  subscriptions_.clear();
  Screen::OnDestroy();
}

void BoxInteractionUI::SyncOpenClose() {
  const BoxInteraction* interaction = BoxInteraction::Instance;
  const bool open = interaction && interaction->IsBoxOpen();
  openButton = !open;
  closeButton = open;
}

void BoxInteractionUI::SyncPlaceTake() {
  const BoxInteraction* interaction = BoxInteraction::Instance;
  // With the lid closed both flags stay as they were; hiding them is left to the slot-ended
  // handler.
  if (!interaction || !interaction->IsBoxOpen()) return;
  // Place does not test for a slot itself and relies on being called from slot and product events.
  // With 5 items in the box and an empty slot, PLACE shows and TAKE does not; once one item is
  // placed, both show.
  placeButtonObject = !interaction->IsBoxEmpty();
  takeButtonObject = interaction->CurrentDisplaySlot() && !interaction->IsDisplaySlotEmpty();
}

void BoxInteractionUI::SyncCount() {
  const BoxInteraction* interaction = BoxInteraction::Instance;
  interactionMessageText = CountLine(interaction ? interaction->GetProductCountInBox() : 0);
}

void BoxInteractionUI::OnGUI(ui::Ui& ui) {
  BoxInteraction* interaction = BoxInteraction::Instance;
  if (!interaction) return;
  // The lid may also be moved from elsewhere (a script, the tutorial): the buttons follow it.
  if (interaction->GetBox()) SyncOpenClose();
  const hud::HudLayout layout = hud::LayoutFor(ui);
  const ui::Place throwPlace = hud::At(layout.boxThrow), openClosePlace = hud::At(layout.boxOpenClose);
  const ui::Place placePlace = hud::At(layout.boxPlace), takePlace = hud::At(layout.boxTake);
  ui.Text(interactionMessageText, hud::At(layout.boxCount), ui::TextStyle::Hud(ui::TextSize::Large, ui::Align::Center));
  if (throwButton && ui.Button(THROW_LABEL, throwPlace, ui::ButtonStyle::Danger())) interaction->ThrowBox();
  // Both buttons share one place, and OpenBox followed by the sync can set closeButton at once.
  // The else keeps CLOSE from being tried in the same pass, where the same press might shut the
  // box again.
  if (openButton && ui.Button(OPEN_LABEL, openClosePlace, ui::ButtonStyle::Info())) {
    interaction->OpenBox();
    SyncOpenClose();
  } else if (closeButton && ui.Button(CLOSE_LABEL, openClosePlace, ui::ButtonStyle::Info())) {
    interaction->CloseBox();
    SyncOpenClose();
  }
  // Place and take act while held: the press starts the repetition, the release ends it.
  if (placeButtonObject) (void)ui.Button(PLACE_LABEL, placePlace, ui::ButtonStyle::Primary());
  if (takeButtonObject) (void)ui.Button(TAKE_LABEL, takePlace, ui::ButtonStyle::Accent());
  const InputSystem* input = world().GetSystem<InputSystem>();
  // The hit test uses the same Place as the drawn button, so the two must be changed together.
  TrackHold(ui, input, placePlace, placeButtonObject, IsInteractable(), placeFinger_, &BoxInteraction::CheckForPlaceItem,
            &BoxInteraction::StopPlaceItem);
  TrackHold(ui, input, takePlace, takeButtonObject, IsInteractable(), takeFinger_, &BoxInteraction::CheckForTakeItem,
            &BoxInteraction::StopTakeItem);
}

}  // namespace tb
