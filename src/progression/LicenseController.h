// LicenseController: which product licences the store owns, and so which products may be ordered.
//
// Owned licence ids are kept in ProgressionContainer.UnlockedLicenseList (the controller edits that
// very list). A new game starts with the default licences. The products of every owned licence
// make up the unlocked products, rebuilt whenever the list changes. Buying a licence needs the
// store level it asks for and its cost in cash, and saves the game at once.
//
//   if (LicenseController::Instance->IsProductUnlocked(product->ID)) ...
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

struct LicenseSO;

class LicenseController : public SingletonComponent<LicenseController> {
 public:
  // Licences owned from the start of a new game; the catalogue's defaults when left empty.
  std::vector<const LicenseSO*> defaultLicenseSOList;

  // Raised after a successful purchase (the game has been saved by then).
  Event<> OnLicensePurchased;

  // Buys the licence: nothing below its store level or when it is owned already or unknown;
  // "Not enough cash!" when the cash is short.
  void PurchaseLicense(int licenseID);
  bool IsLicenseOwned(int licenseID) const;
  bool IsProductUnlocked(int productID) const;

  // Owned licence ids in purchase order (the saved list once started).
  const std::vector<int>& UnlockedLicenseList() const;
  // Products of the owned licences, in licence order (a product of two licences is listed twice).
  const std::vector<int>& UnlockedProductsList() const { return unlockedProductsList; }

  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<int>& Owned();
  void RebuildProductList();

  std::vector<int>* unlockedLicenseList = nullptr;  // the saved list, once started
  std::vector<int> detached_;                       // used only when there is no saved game
  std::vector<int> unlockedProductsList;
  std::vector<Subscription> script_;
};

}  // namespace tb
