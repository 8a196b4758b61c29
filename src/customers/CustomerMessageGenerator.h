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

}  // namespace tb
