/*
 * Carries out the purchases the services page offers. Each one runs its checks before it charges,
 * so a refusal returns with nothing taken. After the charge comes the service's effect, then the
 * green message, then the OnServicePurchased event, and the sound last.
 */
#include "staff/Service.h"

#include "checkout/CheckoutManager.h"
#include "core/MoneyController.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"
#include "staff/RestockerManager.h"
#include "staff/ServiceController.h"
#include "stock/Box.h"
#include "stock/BoxManager.h"

namespace tb {

namespace {
void Play(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}
void Show(const char* message, const Color& color) {
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(message, color);
}
// False when there is no MoneyController. The hiring purchases rely on this: once it has returned
// true they use MoneyController::Instance without another null check.
bool HasMoney(float amount) { return MoneyController::Instance && MoneyController::Instance->HasMoney(amount); }
}  // namespace

void Service::Refuse(const char* message) {
  Show(message, Colors::Red);
  Play(AudioName::Error);
}

void Service::ShowPurchased() { Show(PURCHASED_MESSAGE, Colors::Green); }
void Service::PlayPurchase() { Play(AudioName::Purchase); }

void GarbageCollectionService::Purchase() {
  MoneyController* money = MoneyController::Instance;
  // A missing MoneyController is refused in the same way as too little energy. This service is
  // paid in energy, the two hiring ones in money.
  if (!money || !money->HasEnergy(SERVICE_COST)) {
    Refuse(NOT_ENOUGH_ENERGY_MESSAGE);
    return;
  }
  money->UpdateEnergy(-SERVICE_COST);
  // Only the product count decides, whether the lid is open or closed: a box with one unit left
  // stays.
  if (BoxManager* boxes = BoxManager::Instance)
    for (Box* box : boxes->GetBoxList())  // a copy: discarding takes boxes out of the list
      if (box && box->GetProductCount() == 0) box->Discard();
  ShowPurchased();
  // The objective that waits for this service listens here.
  if (ServiceController::Instance) ServiceController::Instance->OnServicePurchased.Raise(GetServiceType());
  PlayPurchase();
}

void HireCashierService::Purchase() {
  if (!HasMoney(SERVICE_COST)) {
    Refuse(NOT_ENOUGH_MONEY_MESSAGE);
    return;
  }
  CheckoutManager* checkouts = CheckoutManager::Instance;
  // Checked before charging, because a cashier needs a free counter. A missing CheckoutManager
  // gives the same refusal as having every counter staffed.
  if (!checkouts || !checkouts->IsCheckoutWithNoCashier()) {
    Refuse(CASHIER_PRESENT_MESSAGE);
    return;
  }
  MoneyController::Instance->UpdateMoney(-static_cast<float>(SERVICE_COST));
  checkouts->SpawnCashier();
  ShowPurchased();
  if (ServiceController::Instance) ServiceController::Instance->OnServicePurchased.Raise(GetServiceType());
  PlayPurchase();
}

void HireRestockerService::Purchase() {
  if (!HasMoney(SERVICE_COST)) {
    Refuse(NOT_ENOUGH_MONEY_MESSAGE);
    return;
  }
  RestockerManager* restockers = RestockerManager::Instance;
  // CanGetRestocker compares the saved count with the limit: at a limit of 8, a count of 7 passes
  // and 8 is refused.
  if (!restockers || !restockers->CanGetRestocker()) {
    Refuse(MAX_RESTOCKERS_MESSAGE);
    return;
  }
  // Charged only after both checks have passed; the event and the sound follow once the restocker
  // has been requested.
  MoneyController::Instance->UpdateMoney(-static_cast<float>(SERVICE_COST));
  restockers->SpawnNewRestocker();
  ShowPurchased();
  if (ServiceController::Instance) ServiceController::Instance->OnServicePurchased.Raise(GetServiceType());
  PlayPurchase();
}

}  // namespace tb
