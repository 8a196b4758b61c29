/*
 * Takes unit objects from the world's pool and gives them back, and switches their highlight
 * outline; SpawnProduct and ReturnProduct each clear the state a reused object could carry over.
 */
#include "stock/Product.h"

#include "core/Definitions.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/World.h"
#include "platform/render/Outline.h"

namespace tb {

namespace {
// A unit with no model, for products whose template the content has not given.
const Prefab& BareUnit() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const Prefab prefab{"Product", [](GameObject& go) { go.AddComponent<Product>(); }};
  return prefab;
}
}  // namespace

void Product::Awake() {
  if (!outline) outline = gameObject().GetComponentInChildren<Outline>(true);
}

void Product::StartInteraction(const Color& color) {
  if (!outline) return;
  outline->color = color;
  outline->SetEnabled(true);
}

void Product::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}

bool Product::OutlineOn() const { return outline && outline->enabled(); }

const Color* Product::OutlineColor() const { return outline ? &outline->color : nullptr; }

Product* SpawnProduct(const ProductSO& product, Transform& parent) {
  World& world = parent.gameObject().world();
  const Prefab& prefab = product.product ? *product.product : BareUnit();
  GameObject* go = world.pool().Spawn(prefab, parent);
  if (!go) return nullptr;
  Product* unit = go->GetComponent<Product>();
  // A template may lack the component; it is added so callers get a usable unit.
  if (!unit) unit = go->AddComponent<Product>();
  // Only the address is kept, so the definition must outlive the unit.
  unit->productSO = &product;
  unit->StopInteraction();
  return unit;
}

void ReturnProduct(Product* product) {
  if (!product) return;
  GameObject& go = product->gameObject();
  // Must come before the return to the pool: a tween still running would go on moving the object
  // in its next use.
  go.world().tweens().CancelTarget(&go.transform);
  product->StopInteraction();
  go.world().pool().Return(&go);
}

}  // namespace tb
