// IDManager: turns the ids stored in the save file back into catalogue definitions.
//
// Lookups are linear searches in list order; the first match wins, and an id that no definition
// carries (such as -1 for an empty box or slot) yields nullptr. Create it right after
// SaveController and before anything that rebuilds the saved world.
#pragma once

#include <vector>

#include "core/Definitions.h"
#include "platform/core/Component.h"

namespace tb {

class Catalogue;

class IDManager : public SingletonComponent<IDManager> {
 public:
  // Empty lists (fill them by hand, e.g. in tests).
  IDManager() = default;
  // The catalogue's lists; the catalogue must outlive the manager.
  explicit IDManager(const Catalogue& catalogue);

  std::vector<const ProductSO*> productList;
  std::vector<const FurnitureSO*> furnitureList;
  std::vector<const LicenseSO*> licenseList;
  std::vector<const SectionSO*> sectionList;

  const ProductSO* GetProductFromID(int productID) const;
  const FurnitureSO* GetFurnitureFromID(int furnitureID) const;
  const LicenseSO* GetLicenseFromID(int licenseID) const;
  const SectionSO* GetSectionFromID(int sectionID) const;

  // The base rent when there is no catalogue.
  static constexpr float BASE_DAILY_RENT = 10.f;
  // The day's rent with these sections owned (in purchase order): the catalogue's base daily rent
  // plus the daily rent of the section bought last. Read through Instance (base rent without one).
  static float DailyRent(const std::vector<int>& ownedSections);
  int GetProductListCount() const { return static_cast<int>(productList.size()); }
  int GetLicenseListCount() const { return static_cast<int>(licenseList.size()); }

  // The whole catalogue (objectives, default licences, light preset, music), or nullptr when the
  // lists were filled by hand.
  const Catalogue* catalogue() const { return catalogue_; }

 private:
  const Catalogue* catalogue_ = nullptr;
};

}  // namespace tb
