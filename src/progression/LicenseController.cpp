/*
 * Keeps two lists in step: the owned licence ids, which live in the saved game, and the product
 * ids derived from them. Start fills an empty saved list with the defaults, binds to it and
 * derives the products. PurchaseLicense then adds to the same list through Owned, derives the
 * products again, saves and tells the listeners. IsProductUnlocked reads the derived list, so a
 * change to the ids needs RebuildProductList before it shows there.
 */
#include "progression/LicenseController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Catalogue.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "progression/StoreLevelController.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"

namespace tb {

namespace {

void Message(const char* text, const Color& color) {
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(text, color);
}

void Sound(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}

int CurrentStoreLevel() {
  if (StoreLevelController::Instance) return StoreLevelController::Instance->StoreLevel();
  return SaveController::Instance ? SaveController::Instance->Progression.StoreLevel : 1;
}

}  // namespace

// Before Start has bound the list, this goes to the saved game directly, or to detached_ without
// one.
std::vector<int>& LicenseController::Owned() {
  if (unlockedLicenseList) return *unlockedLicenseList;
  return SaveController::Instance ? SaveController::Instance->Progression.UnlockedLicenseList : detached_;
}

// The cast only lets both share Owned's fallback; callers still get a const list.
const std::vector<int>& LicenseController::UnlockedLicenseList() const {
  return const_cast<LicenseController*>(this)->Owned();
}

bool LicenseController::IsLicenseOwned(int licenseID) const {
  const auto& owned = UnlockedLicenseList();
  return std::find(owned.begin(), owned.end(), licenseID) != owned.end();
}

bool LicenseController::IsProductUnlocked(int productID) const {
  return std::find(unlockedProductsList.begin(), unlockedProductsList.end(), productID) != unlockedProductsList.end();
}

void LicenseController::RebuildProductList() {
  unlockedProductsList.clear();
  const IDManager* ids = IDManager::Instance;
  if (!ids) return;
  for (int id : Owned())
    if (const LicenseSO* license = ids->GetLicenseFromID(id))
      for (const ProductSO* product : license->products)
        if (product) unlockedProductsList.push_back(product->ID);
}

void LicenseController::Start() {
  const IDManager* ids = IDManager::Instance;
  if (defaultLicenseSOList.empty() && ids && ids->catalogue())
    for (int id : ids->catalogue()->defaultLicenses)
      if (const LicenseSO* license = ids->GetLicenseFromID(id)) defaultLicenseSOList.push_back(license);

  std::vector<int>& saved = SaveController::Instance ? SaveController::Instance->Progression.UnlockedLicenseList : detached_;
  // An empty list is taken as a new game. Ids already saved are left alone, so changed defaults do
  // not reach a game that owns licences.
  if (saved.empty())
    for (const LicenseSO* license : defaultLicenseSOList)
      if (license) saved.push_back(license->ID);
  // Only the address is kept, so the saved vector must stay where it is while this controller is
  // in use.
  unlockedLicenseList = &saved;
  RebuildProductList();

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("licenses", [this](const auto&) {
      return nlohmann::json{{"owned", UnlockedLicenseList()}, {"unlockedProducts", unlockedProductsList}};
    }));
  }
}

void LicenseController::OnDestroy() { script_.clear(); }

void LicenseController::PurchaseLicense(int licenseID) {
  const LicenseSO* license = IDManager::Instance ? IDManager::Instance->GetLicenseFromID(licenseID) : nullptr;
  if (!license) return;
  if (CurrentStoreLevel() < license->requiredStoreLevel) return;
  // Paying twice for the same licence would buy nothing.
  if (IsLicenseOwned(licenseID)) return;
  MoneyController* money = MoneyController::Instance;
  // Cash is tested last, so the message appears only for a licence that could otherwise be bought.
  if (!money || !money->HasMoney(license->cost)) {
    Message("Not enough cash!", Colors::Red);
    Sound(AudioName::Error);
    return;
  }
  money->UpdateMoney(-license->cost);
  Owned().push_back(licenseID);
  // Must come before the event, so that listeners asking IsProductUnlocked get the new products.
  RebuildProductList();
  if (SaveController::Instance) SaveController::Instance->Save();
  Message("License acquired", Colors::Green);
  Sound(AudioName::Purchase);
  OnLicensePurchased.Raise();
}

}  // namespace tb
