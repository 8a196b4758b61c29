/*
 * Moves the six saved containers between memory and the store, and turns what goes wrong into a
 * queue of notices for the player. Load opens the store, reads each container under its own key
 * while counting unreadable values, then clamps the numbers; if either count is above zero, the
 * store is asked to keep a copy of the file. Save hands over all six containers and then writes
 * once. Both update lastSaveFailed_, so a lasting failure is announced once, and both append to
 * pending_, which the two message getters read from the front.
 */
#include "core/SaveController.h"

#include <algorithm>
#include <cmath>

#include "platform/save/SaveStore.h"

namespace tb {

namespace {
constexpr const char* kCannotSave = "Can't save the game: progress will not be kept";
constexpr const char* kPartlyDamaged = "Save file was partly damaged: some values were reset";
constexpr const char* kOutOfRange = "Some saved values were out of range and were corrected";

// Clamps `value` into [lo, hi]; true when it had to move.
template <class T>
bool ClampInto(T& value, T lo, T hi) {
  // NaN passes through std::clamp unchanged and never equals itself, so it would count as moved
  // yet stay NaN. Float callers therefore go through ClampMoney.
  const T clamped = std::clamp(value, lo, hi);
  if (clamped == value) return false;
  value = clamped;
  return true;
}

// Infinity becomes 0 like NaN, not the nearest limit: 2e9 is cut to 1e9, but an infinite amount
// gives 0.
bool ClampMoney(float& value) {
  if (!std::isfinite(value)) {
    value = 0.f;
    return true;
  }
  return ClampInto(value, -SaveLimits::MaxMoney, SaveLimits::MaxMoney);
}

}  // namespace

SaveController::SaveController(SaveStore& store) : store_(&store) {}

void SaveController::Awake() { Load(); }

void SaveController::Start() { Progression.IsNew = false; }

void SaveController::OnApplicationFocus(bool) { Save(); }

void SaveController::OnApplicationQuit() { Save(); }

void SaveController::Load() {
  const SaveStoreStatus& status = store_->Open();
  int unreadable = 0;
  {
    // Counts only while it is alive, so all six loads sit inside this block and the count is
    // copied out before the block ends.
    RecordReadProblems problems;
    store_->Load(PROGRESSION, Progression);
    store_->Load(TUTORIAL, Tutorial);
    store_->Load(OBJECTIVE, Objective);
    store_->Load(PRICE, Price);
    store_->Load(SETTINGS, Settings);
    store_->Load(PERMISSIONS, Permissions);
    unreadable = problems.count();
  }
  // Runs after the loads because it checks what they filled in. These values had the right type
  // but a wrong size, so they are counted apart from the unreadable ones.
  const int corrected = ClampToValidRanges();

  if (!status.message.empty()) {
    // White is kept for a restored backup in a store that can still be written; any other message
    // is red.
    const bool restored = status.open == SaveOpenResult::RestoredBackup && status.writable;
    pending_.push_back(SaveNotice{status.message, restored ? Colors::White : Colors::Red});
  }
  if (unreadable > 0 || corrected > 0) {
    auto values = [](int n) { return n == 1 ? std::string("1 saved value was") : std::to_string(n) + " saved values were"; };
    // Unreadable values take precedence in both the reason and the notice: with 2 unreadable and 3
    // out of range, only the 2 are mentioned.
    const std::string why = unreadable > 0 ? values(unreadable) + " unreadable" : values(corrected) + " out of range";
    store_->KeepCopyOfDamaged(why);
    pending_.push_back(SaveNotice{unreadable > 0 ? kPartlyDamaged : kOutOfRange, Colors::Red});
  }
  // Tell the player where the damaged file went (the first one; all are on standard error).
  if (!status.setAside.empty())
    pending_.push_back(SaveNotice{"A copy of the damaged file was kept: " + status.setAside.front().filename().string(), Colors::White});
  // A store that is not writable at load already counts as a failed save, so the first failing
  // Save adds no second notice.
  lastSaveFailed_ = !status.writable;
}

// ClampInto and ClampMoney return bool, so each value that moved adds 1 to n.
int SaveController::ClampToValidRanges() {
  int n = 0;
  ProgressionContainer& p = Progression;
  n += ClampInto(p.RestockerCount, 0, SaveLimits::MaxRestockers);
  n += ClampMoney(p.Money);
  // Energy is the one counter here allowed below zero.
  n += ClampInto(p.Energy, -SaveLimits::MaxCount, SaveLimits::MaxCount);
  n += ClampInto(p.DeliveryCount, 0, SaveLimits::MaxCount);
  n += ClampInto(p.CurrentDay, 0, SaveLimits::MaxCount);
  n += ClampInto(p.StoreLevel, 1, SaveLimits::MaxStoreLevel);
  n += ClampInto(p.StoreExperience, 0, SaveLimits::MaxCount);
  // A line of no pieces is never queued; a larger one than a cart can hold is cut down.
  const auto before = p.DeliveryOrders.size();
  // Runs before the clamp below, which would otherwise raise a line of 0 to one piece. Quantities
  // 0, -3 and 20000 leave a single line of 9999 and add 3 to n.
  std::erase_if(p.DeliveryOrders, [](const CartProductQuantity& line) { return line.quantity < 1; });
  n += static_cast<int>(before - p.DeliveryOrders.size());
  for (CartProductQuantity& line : p.DeliveryOrders) n += ClampInto(line.quantity, 1, SaveLimits::MaxLineQuantity);
  for (BoxData& box : p.BoxDataList) {
    n += ClampInto(box.productCount, 0, SaveLimits::MaxBoxUnits);
    // An empty box cannot hold units. A negative count was already raised to 0 above, so it is not
    // counted twice.
    if (box.productID == -1 && box.productCount != 0) {
      box.productCount = 0;
      ++n;
    }
  }
  n += ClampInto(Tutorial.Step, 0, SaveLimits::TutorialFinishedStep);
  n += ClampInto(Tutorial.Checkouts, 0, SaveLimits::MaxCount);
  n += ClampInto(Objective.Step, 0, SaveLimits::MaxCount);
  n += ClampInto(Objective.Checkouts, 0, SaveLimits::MaxCount);
  n += ClampInto(Objective.ProductOrdered, 0, SaveLimits::MaxCount);
  n += ClampInto(Objective.FurnitureOrdered, 0, SaveLimits::MaxCount);
  for (ProductPrice& price : Price.PlayerProductPriceList) n += ClampMoney(price.price);
  // The day history: the game keeps the last MaxHistoryDays; older days are dropped.
  if (p.DayHistory.size() > static_cast<std::size_t>(SaveLimits::MaxHistoryDays)) {
    // The list is oldest first, so the front goes: 370 days lose the first 5. This counts as one
    // correction however many days are dropped, and comes before the loop so that dropped days are
    // not checked.
    p.DayHistory.erase(p.DayHistory.begin(), p.DayHistory.end() - SaveLimits::MaxHistoryDays);
    ++n;
  }
  for (DayRecord& d : p.DayHistory) {
    for (float* v : {&d.revenue, &d.spending, &d.orders, &d.staffAndServices, &d.otherSpending, &d.rentAndTax, &d.cash, &d.closingCash})
      n += ClampMoney(*v);
    for (int* v : {&d.day, &d.customers, &d.leftTooExpensive, &d.leftOutOfStock, &d.leftQueueFull, &d.leftOther})
      n += ClampInto(*v, 0, SaveLimits::MaxCount);
    n += ClampInto(d.storeLevel, 1, SaveLimits::MaxStoreLevel);
    for (ProductSales& sale : d.products) {
      n += ClampInto(sale.units, 0, SaveLimits::MaxCount);
      n += ClampMoney(sale.revenue);
    }
  }
  return n;
}

bool SaveController::Save() {
  store_->Store(PROGRESSION, Progression);
  store_->Store(TUTORIAL, Tutorial);
  store_->Store(OBJECTIVE, Objective);
  store_->Store(PRICE, Price);
  store_->Store(SETTINGS, Settings);
  store_->Store(PERMISSIONS, Permissions);
  const bool ok = store_->Write();
  // Tell the player once when saving stops working, not at every focus change.
  if (!ok && !lastSaveFailed_) pending_.push_back(SaveNotice{kCannotSave, Colors::Red});
  // A successful save clears the flag, so a later failure is announced again.
  lastSaveFailed_ = !ok;
  return ok;
}

std::optional<SaveNotice> SaveController::PendingMessage() const {
  if (pending_.empty()) return std::nullopt;
  return pending_.front();
}

std::optional<SaveNotice> SaveController::TakePendingMessage() {
  if (pending_.empty()) return std::nullopt;
  // Moved out before pop_front, which destroys the element.
  SaveNotice out = std::move(pending_.front());
  pending_.pop_front();
  return out;
}

}  // namespace tb
