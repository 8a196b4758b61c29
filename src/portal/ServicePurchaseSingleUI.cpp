/*
 * Shows one service with its required level, its cost and a buy button. Start builds the texts
 * that stay fixed, then Refresh derives the level colour and the button's state from the current
 * store level. Refresh runs again on each level change and each Draw, and Purchase relies on the
 * flag it leaves behind.
 */
#include "portal/ServicePurchaseSingleUI.h"

#include <optional>

#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "progression/StoreLevelController.h"
#include "kit/SoundController.h"
#include "staff/ServiceController.h"

namespace tb {

namespace {
// Without a level controller the store counts as level 1, so rows that need only level 1 stay
// open.
int Level() { return StoreLevelController::Instance ? StoreLevelController::Instance->StoreLevel() : 1; }
}  // namespace

std::vector<std::pair<ServiceType, int>> ServicePurchaseSingleUI::DefaultRows() {
  return {{ServiceType::HireCashier, 3}, {ServiceType::HireRestocker, 2}, {ServiceType::GarbageCollection, 1}};
}

// The service name after "##" keeps the labels of the rows' otherwise equal Buy buttons distinct.
std::string ServicePurchaseSingleUI::PurchaseLabel() const { return "Buy##service:" + std::string(EnumName(serviceType)); }

std::string ServicePurchaseSingleUI::Title() const {
  switch (serviceType) {
    case ServiceType::HireCashier: return "Hire a cashier";
    case ServiceType::HireRestocker: return "Hire a restocker";
    case ServiceType::GarbageCollection: return "Garbage collection";
  }
  return {};
}

void ServicePurchaseSingleUI::Start() {
  if (StoreLevelController* level = StoreLevelController::Instance)
    subscriptions_.push_back(level->OnStoreLevelUpdated.Scoped([this] { Refresh(); }));
  requiredStoreLevelText = "Required Store Level: " + std::to_string(requiredLevel);
  // The cost is read once, here; Draw shows this text without asking again. It reads "0" when
  // there is no service controller.
  const int cost = ServiceController::Instance ? ServiceController::Instance->GetServiceCost(serviceType) : 0;
  serviceCostText = std::to_string(cost);
  Refresh();
}

void ServicePurchaseSingleUI::Refresh() {
  // Reaching the level exactly is enough: a row that needs 3 opens at 3.
  const bool reached = Level() >= requiredLevel;
  requiredStoreLevelColor = reached ? Colors::Green : Colors::Red;
  purchaseInteractable = reached;
}

void ServicePurchaseSingleUI::Purchase() {
  // Guards calls that don't come from the button. The flag starts out false, so nothing can be
  // bought before the first Refresh.
  if (!purchaseInteractable) return;
  if (ServiceController::Instance) ServiceController::Instance->PurchaseService(serviceType);
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
}

void ServicePurchaseSingleUI::Draw(ui::Ui& ui) {
  using namespace ui;
  portal::RowCard(ui);
  // Done before the button is drawn, so its state and the colour match the level in this frame.
  Refresh();
  const portal::RowParts parts = portal::RowPartsFor(ui);
  // Held in an optional so that the group can be closed by hand before the controls open;
  // otherwise "Controls" would be laid out inside "Head".
  std::optional<Ui::Scope> head(ui.Group("Head", parts.head));
  const Vec2 size = portal::Size(ui);
  const bool energy = serviceType == ServiceType::GarbageCollection;
  portal::Swatch(ui, {Anchor::Left, {18.f, 0.f}, {size.y - 36.f, size.y - 36.f}}, energy ? Palette::Accent : Palette::Info,
                 serviceType == ServiceType::HireCashier ? "Cashier" : serviceType == ServiceType::HireRestocker ? "Restocker" : "Garbage");
  const float textX = size.y + 6.f;
  // A wrapped row has its controls elsewhere, so the text needs only a small margin; otherwise it
  // stops short of the space they take on the right.
  const float textW = size.x - textX - (parts.wrapped ? 24.f : portal::kServiceRowRight);
  ui.Text(Title(), {Anchor::TopLeft, {textX, -18.f}, {textW, 54.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
  const char* about = serviceType == ServiceType::HireCashier     ? "Runs a counter by itself."
                      : serviceType == ServiceType::HireRestocker ? "Carries boxes to the shelves and stocks them."
                                                                  : "Takes away every empty box in the store.";
  ui.Text(about, {Anchor::TopLeft, {textX, -76.f}, {textW, 60.f}}, TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
  // Translates the red or green state colour into the palette's own shades for drawing.
  const Color levelColor = requiredStoreLevelColor == Colors::Red ? Palette::Danger : Palette::Primary;
  head.reset();
  auto controls = ui.Group("Controls", parts.controls);
  ui.Text(requiredStoreLevelText, {Anchor::Right, {-280.f, 22.f}, {400.f, 44.f}}, TextStyle::Of(TextSize::Body, levelColor, Align::Right, true));
  portal::Caption(ui, {Anchor::Right, {-280.f, -28.f}, {400.f, 60.f}}, energy ? "Energy" : "Cash", serviceCostText, Palette::Ink, Align::Right);
  if (portal::BuyOrOwned(ui, PurchaseLabel(), true, purchaseInteractable, false)) Purchase();
}

}  // namespace tb
