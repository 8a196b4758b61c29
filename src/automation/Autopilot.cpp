#include "automation/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "automation/OrderPlan.h"
#include "automation/StaffPlan.h"
#include "automation/tasks/HireTask.h"
#include "automation/tasks/LookAroundTask.h"
#include "automation/tasks/OrderTask.h"
#include "automation/tasks/PressTask.h"
#include "automation/tasks/PriceTask.h"
#include "automation/tasks/ServeTask.h"
#include "automation/tasks/StockTask.h"
#include "automation/tasks/Task.h"
#include "automation/tasks/UseObjectTask.h"
#include "automation/tasks/WaitTask.h"
#include "automation/tasks/WalkAroundTask.h"
#include "automation/tasks/WalkTask.h"
#include "checkout/Checkout.h"
#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutInteractionUI.h"
#include "checkout/CheckoutManager.h"
#include "checkout/CheckoutScript.h"
#include "customers/Customer.h"
#include "customers/CustomerController.h"
#include "customers/CustomerScript.h"
#include "core/Definitions.h"
#include "core/MoneyController.h"
#include "day/DailyStatisticsManager.h"
#include "day/DayNightManager.h"
#include "shell/DaySummaryUI.h"
#include "day/SpeedUpTimeController.h"
#include "day/StoreStatusSign.h"
#include "portal/ComputerInteractionUI.h"
#include "ordering/DeliveryController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UISystem.h"
#include "player/ComputerInteraction.h"
#include "player/InteractionController.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "pricing/SetPriceUI.h"
#include "progression/StoreLevelController.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialUI.h"
#include "screens/NewspaperUI.h"
#include "screens/PrivacyUI.h"
#include "screens/RateUsUI.h"
#include "shell/HouseAdUI.h"
#include "shell/LoadingUI.h"
#include "staff/Cashier.h"
#include "staff/Restocker.h"
#include "staff/RestockerManager.h"
#include "staff/StaffScript.h"
#include "stock/Box.h"
#include "stock/BoxInteraction.h"
#include "stock/BoxManager.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"

namespace tb {

using namespace pilot;

Autopilot::Autopilot(AutopilotSettings settings) : settings_(settings) {}

Autopilot::~Autopilot() = default;

void Autopilot::Hook(World& world) {
  if (hooked_ || !DayNightManager::Instance) return;
  hooked_ = true;
  // A day is reported once it is finished: when its summary is closed and the day goes into the
  // history (customers still served after midnight and the night's orders belong to it).
  if (DailyStatisticsManager* stats = DailyStatisticsManager::Instance)
    subscriptions_.push_back(stats->OnDayRecorded.Scoped([this](const DayRecord& d) { OnDayEnded(d); }));
  // A tick of `tickTimer` seconds moves the clock on `timeMultiplier` minutes.
  const DayNightManager& clock = *DayNightManager::Instance;
  const float minuteSeconds = clock.tickTimer > 0.f && clock.timeMultiplier > 0 ? clock.tickTimer / float(clock.timeMultiplier) : 1.f;
  // While the store is closed the clock stands still; a minute of game time is then the least a
  // walk across the store and back may take without anything changing.
  stall_ = StallDetector(std::max(settings_.stallGameMinutes * minuteSeconds, settings_.minStallSeconds));
}

void Autopilot::OnDayEnded(const DayRecord& d) {
  DayReport r;
  r.day = d.day;
  r.revenue = d.revenue;
  r.spending = d.spending;
  r.customers = d.customers;
  r.level = d.storeLevel;
  r.cash = d.cash;
  r.staff = StaffEmployed();
  reports_.push_back(r);
  std::ostream& out = settings_.out ? *settings_.out : std::cout;
  out << FormatDayReport(r) << std::endl;
  if (settings_.days > 0 && int(reports_.size()) >= settings_.days) quitAfterSummary_ = true;
}

ProgressSignature Autopilot::Signature(World& world) const {
  ProgressSignature s;
  if (auto* m = MoneyController::Instance) {
    s.cashCents = std::llround(double(m->Money()) * 100.0);
    s.energy = m->Energy();
  }
  if (auto* d = DayNightManager::Instance) s.day = d->CurrentDay();
  s.tutorialStep = CurrentTutorialStep();
  if (auto* stats = DailyStatisticsManager::Instance) s.customersServed = stats->TotalCustomers();
  if (auto* l = StoreLevelController::Instance) s.experience = l->StoreExperience();
  s.storeOpen = StoreOpen();
  // The clock running with the store open is the game moving on (towards the day's end).
  if (auto* d = DayNightManager::Instance) s.minute = d->CurrentTime();
  if (auto* boxes = BoxManager::Instance) s.boxes = int(boxes->GetBoxList().size());
  if (auto* dm = DisplayManager::Instance)
    for (DisplaySlot* slot : dm->DisplaySlotList())
      if (slot) s.unitsOnDisplay += slot->GetProductCount();
  if (UISystem* ui = Ui(world)) {
    std::size_t h = 0;
    for (const std::string& label : ui->VisibleButtonLabels()) h = h * 31 + std::hash<std::string>{}(label);
    s.screen = int(h & 0x7fffffff);
  }
  // Giving a target up is the autopilot moving on (each at most once a day, so never for ever).
  s.givenUp = int(failedBoxes_.size() + failedSlots_.size() + failedPrices_.size() + counterRetry_.size()) + (binRefused_ ? 1 : 0) +
              (hireRefused_ ? 1 : 0);
  return s;
}

namespace {

// What the game looked like when the autopilot stopped (TB_AUTOPILOT_DEBUG): the clock, the
// counters and their queues, the customers and the staff, one JSON object a line.
void DumpState(World& world, std::ostream& err) {
  nlohmann::json day;
  if (DayNightManager* d = DayNightManager::Instance)
    day = {{"time", d->GetDisplayTime()}, {"ended", d->DayEnded()}, {"newDayPending", d->NewDayPending()}, {"open", StoreOpen()}};
  err << "autopilot: day " << day.dump() << "\n";
  if (UISystem* ui = Ui(world)) {
    nlohmann::json labels = ui->VisibleButtonLabels();
    err << "autopilot: buttons " << labels.dump() << "\n";
  }
  if (CheckoutManager* m = CheckoutManager::Instance)
    for (std::size_t i = 0; i < m->CheckoutList().size(); ++i)
      if (const Checkout* c = m->CheckoutList()[i]) err << "autopilot: checkout " << checkout_script::CheckoutJson(*c, int(i)).dump() << "\n";
  if (CustomerController* cc = CustomerController::Instance)
    for (const Customer* c : cc->ActiveCustomers())
      if (c) err << "autopilot: customer " << customer_script::CustomerJson(*c).dump() << "\n";
  if (RestockerManager* r = RestockerManager::Instance)
    for (const Restocker* k : r->restockerList)
      if (k) {
        const Vec3 at = k->transform().Position();
        err << "autopilot: restocker " << k->id << " " << staff_script::RestockerStateName(int(k->CurrentState())) << " at (" << at.x
            << ", " << at.z << ")" << (k->Carrying() ? " carrying" : "") << (k->GetBox() ? " with a box" : "") << "\n";
      }
  for (Cashier* c : world.FindAll<Cashier>())
    if (c) err << "autopilot: cashier " << c->id << " " << staff_script::CashierStateName(int(c->CurrentState())) << "\n";
  err << std::flush;
}

}  // namespace

void Autopilot::Stop(World& world, int code, std::string reason) {
  finished_ = true;
  exitCode_ = code;
  stopReason_ = std::move(reason);
  if (code != 0) {
    std::ostream& err = settings_.err ? *settings_.err : std::cerr;
    err << "autopilot: " << stopReason_ << std::endl;
    if (std::getenv("TB_AUTOPILOT_DEBUG")) DumpState(world, err);
  }
  if (InputSystem* in = In(world)) in->Scripted().Clear();
  world.RequestQuit();
}

std::unique_ptr<Task> Autopilot::Decide(World& world) {
  // Dialogs first: whatever panel is up is answered before anything else.
  static const char* const kDialogs[] = {
      TutorialUI::CONFIRM_LABEL, TutorialUI::CLOSE_LABEL, HouseAdUI::CLOSE_LABEL, DaySummaryUI::NO_LOAN_LABEL,
      DaySummaryUI::CONTINUE_LABEL, DaySummaryUI::DAY_SUMMARY_LABEL, DaySummaryUI::SKIP_TO_MORNING_LABEL,
      NewspaperUI::NO_THANKS_LABEL, PrivacyUI::CLOSE_LABEL, RateUsUI::NO_THANKS_LABEL};
  for (const char* label : kDialogs) {
    // The summary waits for the day's end (a day closed early keeps its number and runs again).
    if (label == DaySummaryUI::DAY_SUMMARY_LABEL && DayNightManager::Instance && !DayNightManager::Instance->DayEnded()) continue;
    if (ButtonVisible(world, label)) return std::make_unique<PressTask>(label);
  }

  // Nothing to do in the world while the loading screen is up or before the first morning.
  if (LoadingUI::Instance && LoadingUI::Instance->IsShown()) return std::make_unique<WaitTask>(0.25);
  // (The clock reads 0 before the first morning, and again once a day has ended.)
  if (DayNightManager* d = DayNightManager::Instance; d && d->CurrentTime() < 360 && !d->DayEnded() && !StoreOpen())
    return std::make_unique<WaitTask>(0.25);

  const int step = CurrentTutorialStep();
  if (TutorialManager::Instance && step == 0) return std::make_unique<WaitTask>(0.25);  // its panel comes up
  if (TutorialManager::Instance && step == static_cast<int>(TutorialStep::LookAround))
    return std::make_unique<LookAroundTask>();
  if (TutorialManager::Instance && step == static_cast<int>(TutorialStep::MoveAround))
    return std::make_unique<WalkAroundTask>();

  // Whatever a task left open (a task that failed on the way, or the state the game came back in)
  // is closed before anything else: the price screen, the computer, a counter nobody waits at.
  if (ButtonVisible(world, SetPriceUI::CONFIRM_LABEL)) return std::make_unique<PressTask>(SetPriceUI::CONFIRM_LABEL);
  if (ComputerInteraction::Instance && ComputerInteraction::Instance->GetComputer())
    return std::make_unique<PressTask>(ComputerInteractionUI::LEAVE_LABEL);
  if (CheckoutInteraction* ci = CheckoutInteraction::Instance; ci && ci->GetCheckout()) {
    Checkout* at = ci->GetCheckout();
    // A counter a cashier runs is not the player's.
    if (at->HasCashier() && ButtonVisible(world, CheckoutInteractionUI::LEAVE_LABEL))
      return std::make_unique<PressTask>(CheckoutInteractionUI::LEAVE_LABEL);
    const auto retry = counterRetry_.find(at);
    const bool resting = retry != counterRetry_.end() && world.time().time < retry->second;
    if ((at->GetCurrentCustomer() && !resting) || !ButtonVisible(world, CheckoutInteractionUI::LEAVE_LABEL))
      return std::make_unique<ServeTask>(at);
    return std::make_unique<PressTask>(CheckoutInteractionUI::LEAVE_LABEL);
  }

  // A box in the hands is dealt with before anything else (nothing else can be used meanwhile).
  if (BoxInteraction::Instance && BoxInteraction::Instance->GetBox())
    return std::make_unique<StockTask>(BoxInteraction::Instance->GetBox(), failedSlots_, binRefused_);

  // Customers waiting at a counter that has no cashier.
  if (CheckoutManager::Instance)
    for (Checkout* c : CheckoutManager::Instance->CheckoutList())
      if (c && !c->HasCashier() && c->GetCurrentCustomer()) {
        if (auto it = counterRetry_.find(c); it != counterRetry_.end() && world.time().time < it->second) continue;
        return std::make_unique<ServeTask>(c);
      }

  // Boxes waiting in the store go onto the shelves.
  if (BoxManager::Instance && BoxInteraction::Instance) {
    Box* best = nullptr;
    float bestDistance = 1e9f;
    const Vec3 here = Steering::PlayerPosition();
    for (Box* b : BoxManager::Instance->GetBoxList()) {
      if (!b || b->IsPicked() || b->MarkedForPicking() || b->IsEmpty() || b->InAnimation()) continue;
      if (!StockTask::SlotFor(*b, &failedSlots_) || failedBoxes_.count(b)) continue;
      const float d = glm::length(b->transform().Position() - here);
      if (d < bestDistance) bestDistance = d, best = b;
    }
    if (best) return std::make_unique<StockTask>(best, failedSlots_, binRefused_);
  }

  // Products on sale without a price of the player's: priced inside the good band.
  if (DisplayManager::Instance && PriceController::Instance && InteractionController::Instance) {
    for (DisplaySlot* s : DisplayManager::Instance->DisplaySlotList()) {
      const ProductSO* product = s ? s->GetProduct() : nullptr;
      if (!product || s->IsEmpty() || PriceController::Instance->GetPriceSetByPlayer(product->ID)) continue;
      if (failedPrices_.count(product->ID)) continue;
      float price = PriceController::RoundPrice(product->marketPrice * 1.15f);
      if (product->maxPrice > 0.f && !(price <= product->maxPrice)) price = PriceController::RoundPrice(product->maxPrice);
      if (price < product->minPrice) price = PriceController::RoundPrice(product->minPrice);
      return std::make_unique<PriceTask>(s, price);
    }
  }

  // Staff, once the tutorial is over and the cash covers a hire beside the rent reserve and the
  // next orders (before those orders, which would otherwise spend the margin).
  const bool tutorialOver = !TutorialManager::Instance || step >= TutorialManager::FINISHED_STEP;
  if (tutorialOver && !hireRefused_ && world.time().time >= nextHireTime_)
    if (const std::optional<ServiceType> hire = NextHire(ReadStaff())) {
      nextHireTime_ = world.time().time + 10.0;
      return std::make_unique<HireTask>(*hire);
    }

  // Stock to order, once the boxes in the store are on the shelves and nothing is on its way.
  const bool tutorialOrder = TutorialManager::Instance && (step == static_cast<int>(TutorialStep::UseComputer) || step == static_cast<int>(TutorialStep::OrderProduct));
  const DeliveryController* delivery = DeliveryController::Instance;
  const bool deliveryIdle = !delivery || (delivery->PendingCount() == 0 && delivery->ArrivingCount() == 0);
  if ((tutorialOrder || tutorialOver) && deliveryIdle && world.time().time >= nextOrderTime_) {
    std::vector<OrderTask::Want> wants = PlanOrder(8);
    // The tutorial's last steps: open the computer and order something, whatever the reserve.
    if (wants.empty() && tutorialOrder) wants = CheapestBox();
    if (!wants.empty() || step == static_cast<int>(TutorialStep::UseComputer)) {
      nextOrderTime_ = world.time().time + 30.0;
      return std::make_unique<OrderTask>(std::move(wants));
    }
    nextOrderTime_ = world.time().time + 10.0;  // nothing worth ordering now: look again later
  }

  // Open the store with the sign while there is day left.
  DayNightManager* day = DayNightManager::Instance;
  const bool signStep = step >= static_cast<int>(TutorialStep::OpenStore);
  if (day && signStep && !StoreOpen() && !day->DayEnded() && !day->NewDayPending() && day->CurrentTime() < 1290 && day->storeStatusSign) {
    StoreStatusSign* sign = day->storeStatusSign;
    return std::make_unique<UseObjectTask>(
        "open the store", [sign] { return sign->transform().Position(); }, [] { return StoreOpen(); }, 1.5f);
  }

  if (settings_.speedUp && StoreOpen() && ButtonVisible(world, SpeedUpTimeController::SPEED_UP_LABEL))
    return std::make_unique<PressTask>(SpeedUpTimeController::SPEED_UP_LABEL);

  // Nothing to do: wait beside the first counter the player runs (the first one when a cashier
  // runs them all), off the shelves' fronts where customers stand.
  if (CheckoutManager::Instance && !CheckoutManager::Instance->CheckoutList().empty()) {
    const Checkout* first = CheckoutManager::Instance->CheckoutList().front();
    for (const Checkout* c : CheckoutManager::Instance->CheckoutList())
      if (c && !c->HasCashier()) {
        first = c;
        break;
      }
    if (first && first->leaveTransform && world.time().time >= nextRestTime_) {
      const Vec3 rest = first->leaveTransform->Position();
      Vec3 d = rest - Steering::PlayerPosition();
      d.y = 0.f;
      if (glm::length(d) > 1.0f) {
        nextRestTime_ = world.time().time + 10.0;  // one try at a time, should the walk fail
        return std::make_unique<WalkTask>(rest, 0.5f);
      }
    }
  }
  return std::make_unique<WaitTask>(0.25);
}

void Autopilot::FrameBegin(World& world) {
  if (finished_) return;
  Hook(world);
  if (!Steering::Player() || !In(world)) {
    if (++framesWithoutGame_ > 600) Stop(world, EXIT_NO_GAME, "there is no player to drive");
    return;
  }
  const double now = world.time().time;

  if (stall_.Observe(Signature(world), now)) {
    Stop(world, EXIT_STALLED,
         "nothing has changed for a game hour (task: " + taskName_ + ", day " +
             std::to_string(DayNightManager::Instance ? DayNightManager::Instance->CurrentDay() : 0) + ")");
    return;
  }

  // After the last day: go on from the summary (so its charges count), then quit.
  if (quitAfterSummary_) {
    if (quitDeadline_ == 0.0) quitDeadline_ = now + 120.0;
    DayNightManager* day = DayNightManager::Instance;
    const bool summaryDone = day && (!day->DayEnded() || day->NewDayPending());
    if (summaryDone || now > quitDeadline_) {
      Stop(world, 0, "played " + std::to_string(reports_.size()) + " days");
      return;
    }
  }

  if (DayNightManager::Instance && DayNightManager::Instance->CurrentDay() != lastDay_) {
    lastDay_ = DayNightManager::Instance->CurrentDay();
    failedBoxes_.clear();
    failedSlots_.clear();
    failedPrices_.clear();
    counterRetry_.clear();
    binRefused_ = false;
    hireRefused_ = false;
  }
  if (!task_) {
    task_ = Decide(world);
    task_->started = now;
    taskName_ = task_->name;
    if (settings_.verbose && taskName_ != "wait") {
      std::ostream& err = settings_.err ? *settings_.err : std::cerr;
      err << "autopilot: [" << (DayNightManager::Instance ? DayNightManager::Instance->GetDisplayTime() : std::string("--:--"))
          << "] " << taskName_ << std::endl;
    }
  }
  const TaskStatus status = task_->Step(world);
  ++task_->frame;
  if (status == TaskStatus::Failed && settings_.verbose) {
    std::ostream& err = settings_.err ? *settings_.err : std::cerr;
    err << "autopilot: " << taskName_ << " failed: " << task_->error << std::endl;
  }
  if (auto* stock = dynamic_cast<StockTask*>(task_.get()); stock && stock->binRefused) binRefused_ = true;
  if (status == TaskStatus::Failed) {
    if (auto* stock = dynamic_cast<StockTask*>(task_.get())) failedBoxes_.insert(stock->box);
    if (auto* serve = dynamic_cast<ServeTask*>(task_.get())) counterRetry_[serve->checkout] = now + 30.0;
    if (auto* price = dynamic_cast<PriceTask*>(task_.get()); price && price->slot && price->slot->GetProduct())
      failedPrices_.insert(price->slot->GetProduct()->ID);
    if (dynamic_cast<HireTask*>(task_.get())) hireRefused_ = true;
  }
  if (status != TaskStatus::Running) {
    // A failed task is tried afresh when the planner picks it again; a stall stops the run.
    task_.reset();
    taskName_ = "idle";
  }
}

}  // namespace tb
