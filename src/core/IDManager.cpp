/*
 * Resolves ids by scanning lists of pointers into the catalogue. The four getters share one
 * template search, and the static DailyRent goes through the singleton to use the same lists.
 * Since the pointers refer to elements of the catalogue's own vectors, those vectors must not be
 * resized while the manager is in use.
 */
#include "core/IDManager.h"

#include "core/Catalogue.h"

namespace tb {

namespace {
template <class T>
const T* FirstWithID(const std::vector<const T*>& list, int id) {
  // Null entries are skipped, so a hand-filled list may contain them.
  for (const T* d : list)
    if (d && d->ID == id) return d;
  return nullptr;
}
}  // namespace

IDManager::IDManager(const Catalogue& catalogue) : catalogue_(&catalogue) {
  for (const ProductSO& p : catalogue.products) productList.push_back(&p);
  for (const FurnitureSO& f : catalogue.furniture) furnitureList.push_back(&f);
  for (const LicenseSO& l : catalogue.licenses) licenseList.push_back(&l);
  for (const SectionSO& s : catalogue.sections) sectionList.push_back(&s);
}

const ProductSO* IDManager::GetProductFromID(int productID) const { return FirstWithID(productList, productID); }
const FurnitureSO* IDManager::GetFurnitureFromID(int furnitureID) const { return FirstWithID(furnitureList, furnitureID); }
const LicenseSO* IDManager::GetLicenseFromID(int licenseID) const { return FirstWithID(licenseList, licenseID); }
const SectionSO* IDManager::GetSectionFromID(int sectionID) const { return FirstWithID(sectionList, sectionID); }

float IDManager::DailyRent(const std::vector<int>& ownedSections) {
  const IDManager* ids = Instance;
  float rent = ids && ids->catalogue() ? ids->catalogue()->baseDailyRent : BASE_DAILY_RENT;
  // Rents are not summed: with a base of 10 and owned sections renting at 5 and then 8, the result
  // is 18. An unknown last id adds nothing.
  if (!ownedSections.empty() && ids)
    if (const SectionSO* section = ids->GetSectionFromID(ownedSections.back())) rent += section->dailyRentCost;
  return rent;
}

}  // namespace tb
