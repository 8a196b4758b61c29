// Records that live inside one of the saved lists while their owner is registered.
//
// A box, a display or a furniture piece keeps its persisted record (BoxData, DisplayData,
// FurnitureData) in a BoundRecord. While the owner is registered with its manager, the record *is*
// the entry of the saved list (ProgressionContainer.BoxDataList ...): every edit the owner makes
// goes straight into the list the next save writes, without copying back. While the owner is not
// registered (a gift box, a piece being set up, a display thrown away) the record is the owner's own.
//
//   RecordList<BoxData> records;  records.Attach(&save.Progression.BoxDataList);
//   BoundRecord<BoxData> mine;    records.Append(mine);   // the list grows by one entry
//   mine.Get().productCount = 3;                          // edits the list's entry
//   records.Remove(mine);                                 // the entry leaves the list; mine keeps it
//
// Entries are found by position, so references into the list are never kept across edits (a list
// that grows may move). A list edited behind the manager's back never makes an owner read outside
// it: an owner whose position no longer exists falls back to its own copy.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

// A saved position or rotation made safe to use: non-finite values become zero, and a rotation of
// zero length (a record that never held one) becomes the identity.
inline Vec3 SanePosition(const Vec3& p) {
  return {std::isfinite(p.x) ? p.x : 0.f, std::isfinite(p.y) ? p.y : 0.f, std::isfinite(p.z) ? p.z : 0.f};
}
inline Quat SaneRotation(const Quat& q) {
  const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!std::isfinite(len2) || len2 < 1e-8f) return Quat(1.f, 0.f, 0.f, 0.f);
  return q * (1.f / std::sqrt(len2));
}

template <class T>
class RecordList;

template <class T>
class BoundRecord {
 public:
  BoundRecord() = default;
  ~BoundRecord() {
    if (list_) list_->Forget(*this);
  }
  BoundRecord(const BoundRecord&) = delete;
  BoundRecord& operator=(const BoundRecord&) = delete;

  // The record: the list's entry while registered, the owner's own copy otherwise.
  T& Get() {
    if (list_) {
      std::vector<T>& data = list_->Data();
      if (index_ >= 0 && static_cast<std::size_t>(index_) < data.size()) return data[static_cast<std::size_t>(index_)];
    }
    return local_;
  }
  const T& Get() const { return const_cast<BoundRecord*>(this)->Get(); }

  // Registered in a list.
  bool Bound() const { return list_ != nullptr; }
  // Position in the list, -1 when not registered.
  int Index() const { return list_ ? index_ : -1; }

  // The component that keeps this record (for finding it back from a list position).
  void* owner = nullptr;

 private:
  friend class RecordList<T>;
  T local_{};
  RecordList<T>* list_ = nullptr;
  int index_ = -1;
};

template <class T>
class RecordList {
 public:
  RecordList() = default;
  ~RecordList() {
    for (BoundRecord<T>* owner : owners_)
      if (owner) owner->list_ = nullptr;
  }
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;

  // Works on `data` (a saved list) from now on, or on a list of its own when null. Entries already
  // in the list have no owner until Adopt gives them one.
  void Attach(std::vector<T>* data) {
    for (BoundRecord<T>* owner : owners_)
      if (owner) owner->list_ = nullptr;
    data_ = data ? data : &own_;
    owners_.assign(data_->size(), nullptr);
  }

  std::vector<T>& Data() { return *data_; }
  const std::vector<T>& Data() const { return *data_; }
  std::size_t Size() const { return data_->size(); }

  // Appends the owner's record to the list and makes it the owner's record. Nothing when the owner
  // is already registered here; an owner registered elsewhere is moved.
  void Append(BoundRecord<T>& owner) {
    if (owner.list_ == this) return;
    if (owner.list_) owner.list_->Remove(owner);
    Sync();
    data_->push_back(owner.local_);
    owners_.push_back(&owner);
    owner.list_ = this;
    owner.index_ = static_cast<int>(data_->size()) - 1;
  }

  // Makes entry `index` (already in the list) the owner's record. False for a position outside it.
  bool Adopt(BoundRecord<T>& owner, int index) {
    Sync();
    if (index < 0 || static_cast<std::size_t>(index) >= data_->size()) return false;
    if (owner.list_ == this && owner.index_ == index) return true;
    if (owner.list_ == this) {
      // Already the owner of another entry here: that entry stays in the list, ownerless.
      owner.local_ = (*data_)[static_cast<std::size_t>(owner.index_)];
      owners_[static_cast<std::size_t>(owner.index_)] = nullptr;
      owner.list_ = nullptr;
    } else if (owner.list_) {
      owner.list_->Remove(owner);
    }
    if (BoundRecord<T>* previous = owners_[static_cast<std::size_t>(index)]) {
      previous->local_ = (*data_)[static_cast<std::size_t>(index)];
      previous->list_ = nullptr;
      previous->index_ = -1;
    }
    owners_[static_cast<std::size_t>(index)] = &owner;
    owner.list_ = this;
    owner.index_ = index;
    return true;
  }

  // Takes the owner's entry out of the list; the owner keeps it as its own copy. False when the
  // owner is not registered here.
  bool Remove(BoundRecord<T>& owner) {
    if (owner.list_ != this) return false;
    Sync();
    const int index = owner.index_;
    owner.list_ = nullptr;
    owner.index_ = -1;
    if (index < 0 || static_cast<std::size_t>(index) >= data_->size()) return true;
    owner.local_ = std::move((*data_)[static_cast<std::size_t>(index)]);
    data_->erase(data_->begin() + index);
    owners_.erase(owners_.begin() + index);
    for (std::size_t i = static_cast<std::size_t>(index); i < owners_.size(); ++i)
      if (owners_[i]) owners_[i]->index_ = static_cast<int>(i);
    return true;
  }

  // The position of `record` when it is an entry of this list, else -1.
  int IndexOf(const T* record) const {
    if (!record || data_->empty()) return -1;
    const T* first = data_->data();
    if (record < first || record >= first + data_->size()) return -1;
    return static_cast<int>(record - first);
  }

  // The owner of entry `index`, or null.
  BoundRecord<T>* OwnerAt(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < owners_.size() ? owners_[static_cast<std::size_t>(index)] : nullptr;
  }

 private:
  friend class BoundRecord<T>;
  void Forget(BoundRecord<T>& owner) {
    if (owner.index_ >= 0 && static_cast<std::size_t>(owner.index_) < owners_.size() &&
        owners_[static_cast<std::size_t>(owner.index_)] == &owner)
      owners_[static_cast<std::size_t>(owner.index_)] = nullptr;
    owner.list_ = nullptr;
  }
  // Keeps one owner place per entry even when the list was edited behind our back.
  void Sync() {
    if (owners_.size() == data_->size()) return;
    for (std::size_t i = data_->size(); i < owners_.size(); ++i)
      if (owners_[i]) {
        owners_[i]->list_ = nullptr;
        owners_[i]->index_ = -1;
      }
    owners_.resize(data_->size(), nullptr);
  }

  std::vector<T> own_;
  std::vector<T>* data_ = &own_;
  std::vector<BoundRecord<T>*> owners_;
};

}  // namespace tb
