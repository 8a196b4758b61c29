/*
 * Builds a piece's placement ghost and decides whether the piece may stand where the ghost is.
 * BuildFor copies the meshes under one material and adds a trigger box; the trigger callbacks then
 * keep colliderHashSet, and SetPlacedOnCorrectSurface records whether the surface is right. Both
 * feed CanBePlaced, which RefreshTint turns into green or red. Disabling the ghost empties the set
 * and puts it back on its piece.
 */
#include "furniture/PlacingMode.h"

#include <algorithm>

#include "furniture/Furniture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace tb {

namespace {

// Defaults to the identity, which stands for the root's own pose in its own space.
struct LocalPose {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  Vec3 scale{1.f};
};

// The pose of `t` in the space of its ancestor `root`.
LocalPose PoseUnder(const Transform& t, const Transform& root) {
  LocalPose p{t.localPosition, t.localRotation, t.localScale};
  // Applies each parent's scale, rotation and offset in turn, stopping short of root so that its
  // own transform stays out: x = 1 under an unrotated parent at x = 2 with scale 3 becomes 2 + 3 *
  // 1 = 5.
  for (const Transform* parent = t.Parent(); parent && parent != &root; parent = parent->Parent()) {
    p.position = parent->localPosition + parent->localRotation * (parent->localScale * p.position);
    p.rotation = parent->localRotation * p.rotation;
    p.scale = parent->localScale * p.scale;
  }
  return p;
}

// The box, in the piece's space, around its solid box colliders.
Bounds SolidBounds(Furniture& piece) {
  // Starts inside out so that the first corner sets both ends; with no box collider it stays that
  // way, which BuildFor catches with Empty().
  Bounds b{Vec3(1e9f), Vec3(-1e9f)};
  const Transform& root = piece.transform();
  for (Collider* c : piece.colliderArray) {
    auto* box = dynamic_cast<BoxCollider*>(c);
    if (!box) continue;
    const LocalPose pose = &c->transform() == &root ? LocalPose{} : PoseUnder(c->transform(), root);
    const Vec3 half = box->size() * 0.5f;
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z.
      const Vec3 corner = box->center() + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
      const Vec3 p = pose.position + pose.rotation * (pose.scale * corner);
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
  }
  return b;
}

}  // namespace

PlacingMode* PlacingMode::BuildFor(Furniture& piece) {
  World& world = piece.world();
  Transform& root = piece.transform();
  GameObject* ghost = world.CreateObject("PlacingMode", &root);
  ghost->SetActive(false);
  int layer = world.layers().NameToLayer(LayerNames::IgnoreRaycast);
  if (layer < 0) layer = 0;
  ghost->SetLayer(layer);

  auto* mode = ghost->AddComponent<PlacingMode>();
  mode->owner_ = &piece;
  mode->material_ = Material::Create(RED_COLOR);
  mode->material_->translucent = true;
  mode->material_->unlit = true;
  mode->material_->receiveShadows = false;

  // The piece's own meshes: what stands on its slots (products) is not part of it.
  const int productLayer = world.layers().NameToLayer(LayerNames::Product);
  for (MeshRenderer* r : piece.gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    if (!r->mesh || !r->visible || &r->gameObject() == ghost) continue;
    if (!r->gameObject().activeInHierarchy() && r->gameObject().activeSelf()) continue;
    if (r->gameObject().layer() == productLayer) continue;
    if (r->transform().IsChildOf(ghost->transform)) continue;
    const LocalPose pose = &r->transform() == &root ? LocalPose{} : PoseUnder(r->transform(), root);
    GameObject* copy = world.CreateObject(r->gameObject().name, &ghost->transform);
    copy->SetLayer(layer);
    // The ghost sits on the piece's origin, so a pose relative to the piece lays the copy over its
    // original.
    copy->transform.localPosition = pose.position;
    copy->transform.localRotation = pose.rotation;
    copy->transform.localScale = pose.scale;
    auto* renderer = copy->AddComponent<MeshRenderer>(r->mesh, mode->material_);
    renderer->castShadows = false;
    mode->rendererArray.push_back(renderer);
  }

  Bounds b = SolidBounds(piece);
  if (b.Empty()) b = Bounds{Vec3(-0.25f, 0.f, -0.25f), Vec3(0.25f, 0.5f, 0.25f)};
  // INSET comes off both sides: a box 0.5 wide becomes 0.5 - 2 * 0.03 = 0.44. The minimum of 0.02
  // below keeps a thin piece from getting a zero or negative size.
  Vec3 size = b.Size() - Vec3(2.f * INSET);
  size = glm::max(size, Vec3(0.02f));
  auto* trigger = ghost->AddComponent<BoxCollider>(size, b.Center());
  trigger->SetTrigger(true);
  mode->trigger_ = trigger;
  mode->RefreshTint();
  return mode;
}

bool PlacingMode::Ignored(const Collider& other) const {
  const GameObject& go = other.gameObject();
  if (go.CompareTag(TAG_FLOOR) || go.CompareTag(TAG_PLAYER)) return true;
  if (other.isTrigger()) return true;
  if (&other == trigger_) return true;
  if (owner_) {
    const Transform& piece = owner_->transform();
    if (&other.transform() == &piece || other.transform().IsChildOf(piece)) return true;
  }
  // A body's collider on a child object (the player's, a walker's) counts as that body's.
  if (const Rigidbody* body = other.attachedRigidbody())
    if (body->gameObject().CompareTag(TAG_PLAYER)) return true;
  return false;
}

void PlacingMode::OnEnable() {
  // Overlaps from an earlier carry must not block this one.
  colliderHashSet.clear();
}

void PlacingMode::OnDisable() {
  colliderHashSet.clear();
  // Back onto its piece until the next pick-up.
  transform().localPosition = Vec3(0.f);
  transform().localRotation = Quat(1.f, 0.f, 0.f, 0.f);
  transform().localScale = Vec3(1.f);
}

void PlacingMode::OnTriggerEnter(Collider& other) {
  if (colliderHashSet.count(&other) || Ignored(other)) return;
  colliderHashSet.insert(&other);
  RefreshTint();
}

void PlacingMode::OnTriggerExit(Collider& other) {
  // Looks in the set rather than asking Ignored again, so a collider that was counted can leave
  // even if its tag has changed since.
  if (!colliderHashSet.count(&other)) return;
  colliderHashSet.erase(&other);
  RefreshTint();
}

void PlacingMode::SetPlacedOnCorrectSurface(bool value) {
  if (value == placedOnCorrectSurface) return;
  placedOnCorrectSurface = value;
  RefreshTint();
}

// kNone is static because a reference to it is returned.
const Color& PlacingMode::CurrentColor() const {
  static const Color kNone = Colors::Clear;
  return material_ ? material_->color : kNone;
}

void PlacingMode::RefreshTint() {
  const Color c = CanBePlaced() ? GREEN_COLOR : RED_COLOR;
  if (material_) material_->color = c;
  // The shared material is already recoloured; this reaches a renderer that has been given another
  // one.
  for (MeshRenderer* r : rendererArray)
    if (r && r->material && r->material != material_) r->material->color = c;
}

}  // namespace tb
