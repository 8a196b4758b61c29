// Product: one unit of a product standing on a slot, lying in a box or passing the checkout.
//
// Product objects come from the definition's `product` template through the object pool and go
// back to it when they leave the game; use SpawnProduct / ReturnProduct so a unit always carries
// its definition and never keeps an old placement arc running after it went back.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Outline;
class Transform;
struct ProductSO;

class Product : public Component {
 public:
  const ProductSO* productSO = nullptr;
  Outline* outline = nullptr;  // the first Outline on the object or its children when left unset

  // Outline on, in `color`.
  void StartInteraction(const Color& color);
  // Outline off.
  void StopInteraction();
  const ProductSO* GetProductSO() const { return productSO; }
  // The outline is on (false when the unit has no outline).
  bool OutlineOn() const;
  const Color* OutlineColor() const;

  void Awake() override;
};

// A unit of `product` from the pool under `parent` (at its local origin), outline off. A product
// without a template gets a bare unit, so the game's counts stay right even without models.
Product* SpawnProduct(const ProductSO& product, Transform& parent);
// Gives the unit back to the pool: its arc stops and its outline goes off.
void ReturnProduct(Product* product);

}  // namespace tb
