/*
 * Swallows boxes and thrown furniture that collide with the bin. OnCollisionEnter finds the object
 * behind the contact and hands it to RecycleBox or RecycleFurniture, which move and shrink it into
 * the bin; when the shrinking completes, the object is discarded. recycling_ holds the objects on
 * their way in, so further contacts do not start the process again.
 */
#include "stock/TrashBin.h"

#include "furniture/Furniture.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "kit/NotificationController.h"
#include "stock/Box.h"
#include "stock/TrashBinManager.h"

namespace tb {

namespace {
// The cap takes 0.15 to open, waits 0.5 and takes 0.15 to close, 0.8 in all, so it is still open
// when the object has shrunk away at 0.25.
constexpr float CAP_MOVE_TIME = 0.15f;
constexpr float CAP_OPEN_WAIT = 0.5f;
constexpr float SHRINK_TIME = 0.25f;

void ShowRecycled() {
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(TrashBin::RECYCLED_MESSAGE, Colors::White);
}
}  // namespace

void TrashBin::Awake() {
  if (!outline) outline = gameObject().GetComponentInChildren<Outline>(true);
  if (outline) outline->SetEnabled(false);
}

Vec3 TrashBin::DiscardPosition() const {
  // The bin's own transform stands in when no separate discard point is set.
  return (discardPositionTransform ? discardPositionTransform : &transform())->Position();
}

void TrashBin::StartInteraction() {
  if (outline) outline->SetEnabled(true);
}

void TrashBin::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}

bool TrashBin::OutlineOn() const { return outline && outline->enabled(); }

void TrashBin::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject) return;
  // The piece the touching collider belongs to: its body's object, or the collider's own.
  GameObject& touched = collision.rigidbody ? collision.rigidbody->gameObject() : *collision.gameObject;
  // One object can report several contacts while it shrinks; without this check each would start
  // new tweens and a second discard.
  if (recycling_.count(&touched)) return;
  if (touched.CompareTag(TAG_BOX) || collision.gameObject->CompareTag(TAG_BOX)) {
    if (touched.GetComponent<Box>()) {
      if (collision.collider) collision.collider->SetEnabled(false);
      RecycleBox(touched);
    }
    // Anything tagged as a box ends here, even without a Box component, and is not tried as
    // furniture.
    return;
  }
  if (touched.CompareTag(TAG_FURNITURE) || collision.gameObject->CompareTag(TAG_FURNITURE)) {
    Furniture* piece = touched.GetComponent<Furniture>();
    // Furniture that is not thrown may touch the bin without being recycled.
    if (piece && piece->GetFurnitureData().isThrown) RecycleFurniture(touched);
  }
}

void TrashBin::RecycleBox(GameObject& object) {
  TweenScheduler& tweens = world().tweens();
  recycling_.insert(&object);
  if (capTransform) {
    Transform* cap = capTransform;
    // Only x and z of this position are used, so it does not matter if the cap is already moving
    // when a second box arrives. It is captured by value because the callback runs after this
    // method has returned.
    const Vec3 rest = cap->localPosition;
    tweens.MoveLocal(*cap, {rest.x, CAP_OPEN_HEIGHT, rest.z}, CAP_MOVE_TIME).SetEase(Ease::OutCubic).OnComplete([cap, rest, &tweens] {
      tweens.MoveLocal(*cap, {rest.x, CAP_CLOSED_HEIGHT, rest.z}, CAP_MOVE_TIME).SetDelay(CAP_OPEN_WAIT);
    });
  }
  const Vec3 inside = (trashPositionTransform ? trashPositionTransform : &transform())->Position();
  GameObject* target = &object;
  tweens.Move(object.transform, inside, SHRINK_TIME);
  tweens.ScaleLocal(object.transform, Vec3(0.f), SHRINK_TIME).OnComplete([this, target] {
    // Removed from the set before the discard, since a stale address would make the bin ignore a
    // later object at the same address.
    recycling_.erase(target);
    if (Box* box = target->GetComponent<Box>()) box->Discard();
  });
  // The event and the message go out as the shrinking starts, before the box is discarded.
  if (TrashBinManager::Instance) TrashBinManager::Instance->OnBoxRecycled.Raise();
  ShowRecycled();
}

void TrashBin::RecycleFurniture(GameObject& object) {
  TweenScheduler& tweens = world().tweens();
  recycling_.insert(&object);
  // The piece turns off its colliders itself, where a box loses just the one that touched. This
  // path also leaves the cap still and does not raise OnBoxRecycled.
  if (Furniture* piece = object.GetComponent<Furniture>()) piece->DisableColliders();
  const Vec3 inside = (trashPositionTransform ? trashPositionTransform : &transform())->Position();
  GameObject* target = &object;
  tweens.Move(object.transform, inside, SHRINK_TIME);
  tweens.ScaleLocal(object.transform, Vec3(0.f), SHRINK_TIME).OnComplete([this, target] {
    recycling_.erase(target);
    if (Furniture* piece = target->GetComponent<Furniture>()) piece->Discard();
  });
  ShowRecycled();
}

}  // namespace tb
