/*
 * Drives one row that offers a store section for sale. Start builds the fixed texts from the
 * section's data, while Refresh recomputes the colours and button flags from the level and section
 * controllers. Draw refreshes before it reads those flags, and a press goes through Purchase to
 * SectionController, which makes the final checks and takes the money.
 */
#include "progression/SectionPurchaseSingleUI.h"

#include <optional>

#include "core/Definitions.h"
#include "core/IDManager.h"
#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "progression/LicensePurchaseSingleUI.h"
#include "progression/SectionController.h"
#include "progression/StoreLevelController.h"
#include "kit/SoundController.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {
// Without their controllers these helpers answer level 1 and not owned, so the row can still be
// drawn.
int Level() { return StoreLevelController::Instance ? StoreLevelController::Instance->StoreLevel() : 1; }
bool Owned(int sectionID) { return SectionController::Instance && SectionController::Instance->IsSectionOwned(sectionID); }
}  // namespace

std::string SectionPurchaseSingleUI::PurchaseLabel() const {
  return "Buy##section:" + std::to_string(section ? section->ID : -1);
}

void SectionPurchaseSingleUI::Start() {
  if (StoreLevelController* level = StoreLevelController::Instance)
    subscriptions_.push_back(level->OnStoreLevelUpdated.Scoped([this] { Refresh(); }));
  if (SectionController* sections = SectionController::Instance)
    subscriptions_.push_back(sections->OnSectionPurchased.Scoped([this] { Refresh(); }));
  // These texts depend only on the section's own data, so they are built once here and Refresh
  // leaves them alone.
  if (section) {
    requiredStoreLevelText = "Required Store Level: " + std::to_string(section->requiredStoreLevel);
    // A section that builds on none needs nothing: say so rather than name a section "-1".
    requireSectionText = section->requiredSectionID == -1 ? std::string("Required Section: none")
                                                          : "Required Section: " + std::to_string(section->requiredSectionID);
    costText = money::General(section->cost);
    rentText = "Rent +" + money::Format(section->dailyRentCost) + " a day";
  }
  Refresh();
}

// With both needs met the row shows either the owned mark or a button that can be pressed; with
// one unmet the button is disabled. For a section needing level 3 and no other section, a store at
// level 2 gives a red level line, a green section line and no purchase.
void SectionPurchaseSingleUI::Refresh() {
  if (!section) {
    purchaseInteractable = false;
    return;
  }
  const bool levelMet = Level() >= section->requiredStoreLevel;
  const bool sectionMet = section->requiredSectionID == -1 || Owned(section->requiredSectionID);
  requiredStoreLevelColor = levelMet ? Colors::Green : Colors::Red;
  requireSectionColor = sectionMet ? Colors::Green : Colors::Red;
  const bool owned = Owned(section->ID);
  if (levelMet && sectionMet) {
    if (owned) {
      ownedShown = true;
      purchaseShown = false;
    } else {
      purchaseInteractable = true;
    }
  } else {
    purchaseInteractable = false;
  }
}

void SectionPurchaseSingleUI::Purchase() {
  // Both flags are needed: for an owned section Refresh hides the button but leaves
  // purchaseInteractable as it was.
  if (!section || !purchaseInteractable || !purchaseShown) return;
  if (SectionController::Instance) SectionController::Instance->PurchaseSection(section->ID);
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
}

void SectionPurchaseSingleUI::Draw(ui::Ui& ui) {
  using namespace ui;
  portal::RowCard(ui);
  if (!section) return;
  // Also brought up to date here: the row may have started before the controllers it reads.
  Refresh();
  const portal::RowParts parts = portal::RowPartsFor(ui);
  // The optional lets the Head group be closed by hand at reset() below, so that Controls opens
  // beside it and not inside it.
  std::optional<Ui::Scope> head(ui.Group("Head", parts.head));
  const Vec2 size = portal::Size(ui);
  portal::Swatch(ui, {Anchor::Left, {18.f, 0.f}, {size.y - 36.f, size.y - 36.f}}, ownedShown ? Palette::Primary : Palette::Accent, section->name);
  // The swatch is a square inset by 18, so the text column follows from the row height: at a
  // height of 160 the swatch spans 18 to 142 and the text starts at 166.
  const float textX = size.y + 6.f;
  const float textW = size.x - textX - (parts.wrapped ? 24.f : portal::kSectionRowRight);
  ui.Text(section->name, {Anchor::TopLeft, {textX, -18.f}, {textW, 54.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
  ui.Text(rentText, {Anchor::TopLeft, {textX, -80.f}, {textW, 44.f}}, TextStyle::Of(TextSize::Body, Palette::InkMuted, Align::Left));
  head.reset();
  auto controls = ui.Group("Controls", parts.controls);

  // Refresh stores plain red or green; this maps red to the palette's danger colour and any other
  // value to its primary one.
  auto colorOf = [](Color c) { return c == Colors::Red ? Palette::Danger : Palette::Primary; };
  ui.Text(requiredStoreLevelText, {Anchor::Right, {-280.f, 38.f}, {460.f, 40.f}},
          TextStyle::Of(TextSize::Small, colorOf(requiredStoreLevelColor), Align::Right, true));
  ui.Text(requireSectionText, {Anchor::Right, {-280.f, 0.f}, {460.f, 40.f}},
          TextStyle::Of(TextSize::Small, colorOf(requireSectionColor), Align::Right, true));
  ui.Text(costText, {Anchor::Right, {-280.f, -40.f}, {460.f, 46.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Right, true));
  if (portal::BuyOrOwned(ui, PurchaseLabel(), purchaseShown, purchaseInteractable, ownedShown)) Purchase();
}

}  // namespace tb
