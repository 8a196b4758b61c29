/*
 * Counts frame time towards the next gift and, when the wait is over, spawns a box and hands it to
 * the indicator. giftSpawned switches between the two phases: SpawnGift sets it, which halts the
 * counting in Update, and the indicator clears it through RemoveGiftBox when the gift ends. Awake
 * also answers the script query "gift" with this state.
 */
#include "progression/GiftManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/IDManager.h"
#include "core/SaveController.h"
#include "core/Definitions.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "progression/GiftBoxIndicator.h"
#include "progression/TutorialManager.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"
#include "stock/Box.h"
#include "stock/BoxGenerator.h"

namespace tb {

void GiftManager::Awake() {
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("gift", [this](const auto&) {
      nlohmann::json out{{"out", giftSpawned}, {"counter", giftSpawnCounter}};
      if (giftBoxIndicator && giftBoxIndicator->GiftBox()) {
        Box* box = giftBoxIndicator->GiftBox();
        const Vec3 p = box->transform().Position();
        out["countdown"] = giftBoxIndicator->CountdownText();
        out["seconds"] = giftBoxIndicator->RemainderCounter();
        out["product"] = box->ProductID();
        out["position"] = {p.x, p.y, p.z};
        out["label"] = giftBoxIndicator->gameObject().activeInHierarchy();
      }
      return out;
    }));
  }
}

// The query captures this, so it must not outlive the component.
void GiftManager::OnDestroy() { script_.clear(); }

void GiftManager::RemoveGiftBox() { giftSpawned = false; }

bool GiftManager::Counting() const {
  // Not while the tutorial runs: its own box is the one to take.
  const SaveController* save = SaveController::Instance;
  return !save || save->Tutorial.Step >= TutorialManager::FINISHED_STEP;
}

void GiftManager::Update() {
  if (giftSpawned || !Counting()) return;
  const float dt = world().time().deltaTime;
  if (std::isfinite(dt) && dt > 0.f) giftSpawnCounter += dt;
  if (giftSpawnCounter > giftBoxSpawnTimer) {
    // Reset before the attempt, so a spawn that fails waits another full giftBoxSpawnTimer instead
    // of trying again next frame.
    giftSpawnCounter = 0.f;
    SpawnGift();
  }
}

void GiftManager::SpawnGift() {
  const IDManager* ids = IDManager::Instance;
  BoxGenerator* generator = BoxGenerator::Instance;
  if (!ids || !generator || !giftBoxSpawnTransform || ids->GetProductListCount() <= 0) return;
  // Takes product IDs to run from 1: with 10 products the bounds are 1 and 11. An ID without a
  // product gives up this attempt.
  const ProductSO* product = ids->GetProductFromID(world().random().Range(1, ids->GetProductListCount() + 1));
  if (!product) return;
  Box* box = generator->SpawnBox(product->boxSize, giftBoxSpawnTransform->Position(), Quat(1.f, 0.f, 0.f, 0.f));
  if (!box) return;
  // Set only once a box exists, so the early returns above leave the counting running.
  giftSpawned = true;
  box->Setup(product, true);
  if (giftBoxIndicator) giftBoxIndicator->SetInfo(box, giftBoxRemainderTimer);
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(GIFT_APPEARED, Colors::Green);
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::Purchase);
}

}  // namespace tb
