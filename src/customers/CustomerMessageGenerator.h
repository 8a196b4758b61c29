// CustomerMessageGenerator: speech bubbles for customers and staff, from the object pool.
// CustomerMessage: the bubble itself, a world text that stays upright and turned towards the view.
//
//   CustomerMessage* m = CustomerMessageGenerator::Instance->GenerateCustomerMessage(transform());
//   m->SetText("I can't find Oat Milk here.");
//   world.pool().Return(&m->gameObject(), 4.f);   // callers return it themselves
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectPool.h"

namespace tb {

class TextMesh;
class World;
class Transform;

class CustomerMessage : public Component {
 public:
  TextMesh* messageText = nullptr;     // the first TextMesh on the object when left unset
  Transform* source = nullptr;         // its own transform
  Transform* destination = nullptr;    // the view it turns to (the main camera when left unset)

  void SetText(const std::string& text);
  const std::string& Text() const;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool Face();
  std::string text_;
};

class CustomerMessageGenerator : public SingletonComponent<CustomerMessageGenerator> {
 public:
  // The bubble's default offset above a walker's feet.
  static constexpr Vec3 DEFAULT_OFFSET{0.f, 2.15f, 0.f};

  CustomerMessageGenerator();

  // The bubble template (a white card with dark text when left as made). Its build may set the
  // object's local position: that is the bubble's offset above its speaker.
  Prefab customerMessageTemplate;
  Vec3 localOffset = DEFAULT_OFFSET;

  // A bubble from the pool as a child of `parent`, at the template's offset.
  CustomerMessage* GenerateCustomerMessage(Transform& parent);
};

// One speaker's bubble (a customer's, a restocker's, a cashier's): saying something new ends the
// bubble on show at once, and each bubble goes back to the pool after its time.
class SpeechBubble {
 public:
  // A new bubble over `speaker` for `seconds` (nothing without a generator).
  void Say(Component& speaker, const std::string& text, float seconds);
  // The bubble on show goes back to the pool now.
  void End(World& world);
  // Forgets the bubble without touching the pool (a speaker taken from the pool afresh).
  void Forget() {
    message_ = nullptr;
    removalId_ = -1;
  }

  CustomerMessage* Message() const { return message_; }
  std::string Text() const { return message_ ? message_->Text() : std::string(); }
  int RemovalId() const { return removalId_; }  // the pending removal's call id, -1 when none

 private:
  CustomerMessage* message_ = nullptr;
  int removalId_ = -1;
};

}  // namespace tb
