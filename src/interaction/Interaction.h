// The interaction framework: what every usable object of the store offers the player.
//
//   IInteractable   the object can be aimed at (highlight on / off), shows a text, and is operated
//                   by a tap or a hold; Interact() returns true when a longer interaction begins.
//   IAnimatable     the object also opens and closes (fridge doors): offered as two buttons.
//   Interaction     base of the components that run a longer interaction on the player's object
//                   (carrying a box or a piece of furniture, serving at a checkout, the computer).
//   IPriceSlot      a place on a display whose price the player can set while aiming at it.
//   IRecycleTarget  something a carried object can be thrown into (the trash bin).
//
// Implementers are components, so the controller finds them with GetComponent<IInteractable>().
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

class Transform;
struct ProductSO;

// The kinds of usable objects. Stored and compared as these integer values.
enum class InteractionType {
  Box = 0,
  Furniture = 1,
  Checkout = 2,
  Computer = 3,
  StoreStatusSign = 4,
  Radio = 5,
  Newspaper = 6,
  Cashier = 7,
  Restocker = 8,
};
inline constexpr int kInteractionTypeCount = 9;

// "Box", "Furniture", ...; empty for a value outside the list.
std::string_view InteractionTypeName(InteractionType type);

class IInteractable {
 public:
  virtual ~IInteractable() = default;

  // The object's kind (the InteractionType property).
  virtual InteractionType GetInteractionType() const = 0;
  // The object has become the target: switch its highlight on.
  virtual void StartInteraction() = 0;
  // No longer the target, or just operated: switch the highlight off.
  virtual void StopInteraction() = 0;
  // Operates the object. True when a longer interaction has started (targeting pauses until the
  // matching Interaction ends it); false when the operation is complete.
  virtual bool Interact() = 0;
  // The text shown while the object is the target ("Tap to pick up").
  virtual std::string GetInteractionText() const = 0;
  // Operated by holding rather than by a tap.
  virtual bool HoldToInteract() const = 0;
  // Also implements IAnimatable (open and close buttons are offered).
  virtual bool IsAnimatable() const = 0;
  // Operating it first needs a rewarded ad to be shown (a gift box).
  virtual bool NeedsRewardedAd() const { return false; }
};

// A slot of a display, as the targeting and the price screen see it (the stock's DisplaySlot).
class IPriceSlot {
 public:
  virtual ~IPriceSlot() = default;
  virtual bool IsEmpty() const = 0;
  // The slot is aimed at (highlight on) / no longer (highlight off).
  virtual void StartPriceInteraction() = 0;
  virtual void StopInteraction() = 0;
  // What the price screen opens on: the product, its count, and the view onto the slot.
  virtual const ProductSO* GetProduct() const = 0;
  virtual int GetProductCount() const = 0;
  virtual Transform* GetSetPriceTransform() const = 0;
};

// A place that takes thrown objects (the stock's TrashBin): highlighted while a carried object aims
// at it, and the point a thrown object is sent to.
class IRecycleTarget {
 public:
  virtual ~IRecycleTarget() = default;
  virtual Vec3 DiscardPosition() const = 0;
  virtual void StartInteraction() = 0;
  virtual void StopInteraction() = 0;
};

class IAnimatable {
 public:
  virtual ~IAnimatable() = default;
  virtual bool IsOpen() const = 0;
  virtual void OpenAnimation() = 0;
  virtual void CloseAnimation() = 0;
};

// A longer interaction: switched on when its kind's object is operated and off when it is over.
// Each subclass keeps the object it serves as its own type, does its own start-up work in
// SetInteractionObject, and ends by calling InteractionController::Instance->InteractionEnd(this).
// The subclasses sit on the same object as the InteractionController.
class Interaction : public Component {
 public:
  Event<> OnInteractionStarted;
  Event<> OnInteractionEnd;

  // The kind of object this interaction serves (the InteractionType property).
  virtual InteractionType GetInteractionType() const = 0;
  // The object in use, or nullptr.
  virtual IInteractable* GetInteractionObject() const = 0;
  // Takes the object when it is of this interaction's own type (none otherwise) and starts up.
  virtual void SetInteractionObject(IInteractable* interactable) = 0;

  // The Enabled property. Setting it switches the component on or off and then raises
  // OnInteractionStarted (on) or OnInteractionEnd (off). Call it through Interaction: the plain
  // Component::SetEnabled does not announce.
  bool Enabled() const { return enabled(); }
  void SetEnabled(bool enabled);
};

}  // namespace tb
