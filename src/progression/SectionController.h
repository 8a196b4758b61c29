// SectionController: the store sections bought so far, the building's look and the daily rent.
//
// Owned section ids are kept in ProgressionContainer.UnlockedSectionList in purchase order. The
// last one decides the look: its toggle (authored per section id) deactivates some scene objects
// and activates others, and it describes the whole store with that section and all before it,
// so only the last section's toggle is ever applied. It also decides the rent: the base rent plus
// that section's daily rent.
#pragma once

#include <vector>

#include "core/IDManager.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class GameObject;

// The scene parts that change when a section is the last one bought.
struct SectionToggle {
  int ID = -1;  // the section id
  std::vector<GameObject*> disableObjectList;
  std::vector<GameObject*> enableObjectList;
};

class SectionController : public SingletonComponent<SectionController> {
 public:
  // The rent with no section; the catalogue's baseDailyRent is used when there is a catalogue.
  static constexpr float BASE_DAILY_RENT_COST = IDManager::BASE_DAILY_RENT;

  // Authored by the scene: the toggles per section id.
  std::vector<SectionToggle> sectionToggleList;

  // Raised after a successful purchase (the game has been saved by then).
  Event<> OnSectionPurchased;

  // Buys the section: nothing below its store level, without its required section, when owned
  // already or unknown; "Not enough cash!" when the cash is short.
  void PurchaseSection(int sectionID);
  bool IsSectionOwned(int sectionID) const;
  // Base rent, plus the daily rent of the section bought last.
  float GetCurrentRent() const;
  float BaseDailyRent() const;

  // Owned section ids in purchase order (the saved list once started).
  const std::vector<int>& UnlockedSectionList() const;
  // Applies the toggle of the last owned section (nothing when none is owned).
  void ApplyStructure();

  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<int>& Owned();

  std::vector<int>* unlockedSectionList = nullptr;
  std::vector<int> detached_;
  std::vector<Subscription> script_;
};

}  // namespace tb
