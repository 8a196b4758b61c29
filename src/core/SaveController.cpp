#include "core/SaveController.h"

#include "platform/save/SaveStore.h"

namespace tb {

namespace {
constexpr const char* kCannotSave = "Can't save the game: progress will not be kept";
}

SaveController::SaveController(SaveStore& store) : store_(&store) {}

void SaveController::Awake() { Load(); }

void SaveController::Start() { Progression.IsNew = false; }

void SaveController::OnApplicationFocus(bool) { Save(); }

void SaveController::OnApplicationQuit() { Save(); }

void SaveController::Load() {
  const SaveStoreStatus& status = store_->Open();
  store_->Load(PROGRESSION, Progression);
  store_->Load(TUTORIAL, Tutorial);
  store_->Load(OBJECTIVE, Objective);
  store_->Load(PRICE, Price);
  store_->Load(SETTINGS, Settings);
  store_->Load(PERMISSIONS, Permissions);
  if (!status.message.empty()) {
    const bool restored = status.open == SaveOpenResult::RestoredBackup && status.writable;
    pending_ = SaveNotice{status.message, restored ? Colors::White : Colors::Red};
  }
  lastSaveFailed_ = !status.writable;
}

bool SaveController::Save() {
  store_->Store(PROGRESSION, Progression);
  store_->Store(TUTORIAL, Tutorial);
  store_->Store(OBJECTIVE, Objective);
  store_->Store(PRICE, Price);
  store_->Store(SETTINGS, Settings);
  store_->Store(PERMISSIONS, Permissions);
  const bool ok = store_->Write();
  // Tell the player once when saving stops working, not at every focus change.
  if (!ok && !lastSaveFailed_) pending_ = SaveNotice{kCannotSave, Colors::Red};
  lastSaveFailed_ = !ok;
  return ok;
}

std::optional<SaveNotice> SaveController::TakePendingMessage() {
  std::optional<SaveNotice> out = std::move(pending_);
  pending_.reset();
  return out;
}

}  // namespace tb
