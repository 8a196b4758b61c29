/*
 * Sells store sections and keeps the store's scene objects and rent in step with the list of owned
 * ids. A purchase passes through the level, ownership, prerequisite and cash checks, then appends
 * the id, and from that list ApplyStructure picks the toggle and GetCurrentRent the rent. Start
 * binds the list to the saved game and applies the look once, so a loaded store shows its sections
 * before any purchase. Order in the list matters, because its last element drives the look.
 */
#include "progression/SectionController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Catalogue.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "progression/StoreLevelController.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"

namespace tb {

namespace {

// The live controller comes first, then the saved level, then 1, so the level check in
// PurchaseSection also works when either controller is absent.
int CurrentStoreLevel() {
  if (StoreLevelController::Instance) return StoreLevelController::Instance->StoreLevel();
  return SaveController::Instance ? SaveController::Instance->Progression.StoreLevel : 1;
}

}  // namespace

// Before Start has bound the pointer, the list is looked up through SaveController on each call,
// with detached_ as the fallback. After Start the pointer is used as it is, so the saved list must
// stay at the same address.
std::vector<int>& SectionController::Owned() {
  if (unlockedSectionList) return *unlockedSectionList;
  return SaveController::Instance ? SaveController::Instance->Progression.UnlockedSectionList : detached_;
}

const std::vector<int>& SectionController::UnlockedSectionList() const {
  return const_cast<SectionController*>(this)->Owned();
}

bool SectionController::IsSectionOwned(int sectionID) const {
  const auto& owned = UnlockedSectionList();
  return std::find(owned.begin(), owned.end(), sectionID) != owned.end();
}

float SectionController::BaseDailyRent() const {
  const IDManager* ids = IDManager::Instance;
  return ids && ids->catalogue() ? ids->catalogue()->baseDailyRent : BASE_DAILY_RENT_COST;
}

float SectionController::GetCurrentRent() const { return IDManager::DailyRent(UnlockedSectionList()); }

void SectionController::ApplyStructure() {
  const auto& owned = UnlockedSectionList();
  if (owned.empty()) return;
  const int last = owned.back();
  // Only the first toggle with a matching ID is used. Disabling runs before enabling, so an object
  // named in both lists ends up active.
  for (const SectionToggle& toggle : sectionToggleList) {
    if (toggle.ID != last) continue;
    for (GameObject* go : toggle.disableObjectList)
      if (go && !go->destroyed()) go->SetActive(false);
    for (GameObject* go : toggle.enableObjectList)
      if (go && !go->destroyed()) go->SetActive(true);
    return;
  }
}

void SectionController::Start() {
  unlockedSectionList = SaveController::Instance ? &SaveController::Instance->Progression.UnlockedSectionList : &detached_;
  ApplyStructure();

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("sections", [this](const auto&) {
      return nlohmann::json{{"owned", UnlockedSectionList()}, {"rent", GetCurrentRent()}};
    }));
    script_.push_back(reg->RegisterQuery("rent", [this](const auto&) { return nlohmann::json(GetCurrentRent()); }));
  }
}

void SectionController::OnDestroy() { script_.clear(); }

void SectionController::PurchaseSection(int sectionID) {
  const SectionSO* section = IDManager::Instance ? IDManager::Instance->GetSectionFromID(sectionID) : nullptr;
  if (!section) return;
  if (CurrentStoreLevel() < section->requiredStoreLevel) return;
  // The chain holds: a section is bought once, and only after the one it builds on (its scene
  // toggle describes the store with every section before it).
  if (IsSectionOwned(sectionID)) return;
  // A requiredSectionID of -1 means the section builds on nothing.
  if (section->requiredSectionID != -1 && !IsSectionOwned(section->requiredSectionID)) return;
  MoneyController* money = MoneyController::Instance;
  if (!money || !money->HasMoney(section->cost)) {
    if (NotificationController::Instance) NotificationController::Instance->DisplayMessage("Not enough cash!", Colors::Red);
    if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::Error);
    return;
  }
  // Saving comes after both the payment and the new id, so the saved game never holds one without
  // the other. The event comes last, so listeners already see the section as owned.
  money->UpdateMoney(-section->cost);
  Owned().push_back(sectionID);
  ApplyStructure();
  if (SaveController::Instance) SaveController::Instance->Save();
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage("Section opened", Colors::Green);
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::Purchase);
  OnSectionPurchased.Raise();
}

}  // namespace tb
