/*
 * Shows a card about the box the player aims at, driven by the InteractionController's events
 * instead of asking every frame. A started interaction with a Box stores icon and texts once and
 * raises the shown flag; another kind of target, an end or an interact lowers it. OnGUI only draws
 * what Fill stored, so a count that changes while the card is up appears at the next start.
 */
#include "stock/BoxInfoUI.h"

#include "core/Definitions.h"
#include "platform/ui/Ui.h"
#include "player/InteractionController.h"
#include "stock/Box.h"

namespace tb {

namespace {
const ui::Place kPanelPlace{ui::Anchor::Right, {-60.f, 160.f}, {620.f, 210.f}};
const ui::Place kIconPlace{ui::Anchor::Left, {24.f, 0.f}, {160.f, 160.f}};
const ui::Place kNamePlace{ui::Anchor::TopLeft, {210.f, -36.f}, {390.f, 60.f}};
const ui::Place kCountPlace{ui::Anchor::BottomLeft, {210.f, 36.f}, {390.f, 60.f}};
}  // namespace

std::string BoxInfoUI::NameLine(const Box& box) {
  const ProductSO* product = box.IsEmpty() ? nullptr : box.GetProduct();
  if (!product) return "<color=#ECAF16>Name:</color>  Empty";
  return "<color=#ECAF16>Name:</color>  " + product->productType + " - " + product->productName;
}

std::string BoxInfoUI::CountLine(const Box& box) {
  return "<color=white>Count:</color>  " + std::to_string(box.GetProductCount());
}

void BoxInfoUI::Start() {
  InteractionController* controller = InteractionController::Instance;
  // With no controller at start nothing is subscribed, and the panel stays hidden for good.
  if (!controller) return;
  subscriptions_.push_back(controller->OnInteractionStarted.Scoped([this, controller] {
    IInteractable* target = controller->GetInteractableObject();
    if (target && target->GetInteractionType() == InteractionType::Box) {
      if (const Box* box = dynamic_cast<const Box*>(target)) {
        Fill(*box);
        boxInfoObject = true;
        return;
      }
    }
    // Another kind of target took over straight from a box: its panel goes.
    boxInfoObject = false;
  }));
  subscriptions_.push_back(controller->OnInteractionEnded.Scoped([this] { boxInfoObject = false; }));
  subscriptions_.push_back(controller->OnInteracted.Scoped([this] { boxInfoObject = false; }));
}

void BoxInfoUI::OnDestroy() {
  // The handlers capture this, so they must be gone before the screen is.
  subscriptions_.clear();
  Screen::OnDestroy();
}

void BoxInfoUI::Fill(const Box& box) {
  const ProductSO* product = box.IsEmpty() ? nullptr : box.GetProduct();
  if (product) {
    iconShown_ = product->productIcon;
    icon = productIconSprite ? productIconSprite(product->productIcon) : ui::Sprite{};
  } else {
    const int size = static_cast<int>(box.GetBoxSize());
    // Negative codes keep box pictures apart from handle 0 and up: size value 0 gives -1, value 2
    // gives -3. A size beyond the sprite array keeps its code but shows an empty sprite.
    iconShown_ = -1 - size;
    icon = size >= 0 && static_cast<std::size_t>(size) < boxSpriteArray.size() ? boxSpriteArray[static_cast<std::size_t>(size)]
                                                                                : ui::Sprite{};
  }
  nameText = NameLine(box);
  countText = CountLine(box);
}

void BoxInfoUI::OnGUI(ui::Ui& ui) {
  if (!boxInfoObject) return;
  auto panel = ui.Panel("BoxInfo", kPanelPlace, ui::PanelStyle::Card(ui::Palette::PanelDark, 28.f));
  ui.Image(icon, kIconPlace);
  ui::TextStyle style = ui::TextStyle::Of(ui::TextSize::Body, ui::Palette::InkLight, ui::Align::Left);
  ui.Text(nameText, kNamePlace, style);
  ui.Text(countText, kCountPlace, style);
}

}  // namespace tb
