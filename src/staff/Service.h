// Service: one service the player buys on the computer's services page. Each kind is a small
// component on the ServiceController's object; ServiceController finds it by its ServiceType.
//
//   GarbageCollectionService   20 energy   every empty box anywhere in the store is discarded
//   HireCashierService        100 cash     a cashier takes the first counter without one
//   HireRestockerService      100 cash     a restocker appears at its spawn point (at most 8)
//
// A refusal shows its message in red with the Error sound and takes nothing; a purchase shows
// "Service purchased" in green with the Purchase sound.
#pragma once

#include "core/Enums.h"
#include "platform/core/Component.h"

namespace tb {

class Service : public Component {
 public:
  static constexpr const char* PURCHASED_MESSAGE = "Service purchased";
  static constexpr const char* NOT_ENOUGH_MONEY_MESSAGE = "Not enough money";
  static constexpr const char* NOT_ENOUGH_ENERGY_MESSAGE = "Not enough energy";
  static constexpr const char* CASHIER_PRESENT_MESSAGE = "Cashier already present";
  static constexpr const char* MAX_RESTOCKERS_MESSAGE = "Max restockers already";

  virtual int ServiceCost() const = 0;
  virtual ServiceType GetServiceType() const = 0;
  virtual void Purchase() = 0;

 protected:
  // A refusal: the message in red and the Error sound.
  static void Refuse(const char* message);
  // A success: "Service purchased" in green (the caller plays Purchase when it is done).
  static void ShowPurchased();
  static void PlayPurchase();
};

class GarbageCollectionService : public Service {
 public:
  static constexpr int SERVICE_COST = 20;
  int ServiceCost() const override { return SERVICE_COST; }
  ServiceType GetServiceType() const override { return ServiceType::GarbageCollection; }
  void Purchase() override;
};

class HireCashierService : public Service {
 public:
  static constexpr int SERVICE_COST = 100;
  int ServiceCost() const override { return SERVICE_COST; }
  ServiceType GetServiceType() const override { return ServiceType::HireCashier; }
  void Purchase() override;
};

class HireRestockerService : public Service {
 public:
  static constexpr int SERVICE_COST = 100;
  int ServiceCost() const override { return SERVICE_COST; }
  ServiceType GetServiceType() const override { return ServiceType::HireRestocker; }
  void Purchase() override;
};

}  // namespace tb
