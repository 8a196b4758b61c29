/*
 * Builds keyframe tracks and reads values between their keys. The Add methods pass their keys
 * through Cleaned, store times and values side by side in a new track, and raise the clip's length
 * where needed. Sampling relies on that order: Locate finds the two keys around a time by binary
 * search, and the Sample methods blend their values.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

// The segment around `time`: keys i and i + 1 and the eased progress between them.
struct Segment {
  std::size_t i = 0;
  std::size_t j = 0;
  float u = 0.f;
};

Segment Locate(const std::vector<float>& times, float time, Interpolation interpolation) {
  const std::size_t n = times.size();
  // Written as a negation so that a NaN time also lands on the first key. An empty list gives
  // index 0 too, so callers check for keys first.
  if (n <= 1 || !(time > times.front())) return {0, 0, 0.f};
  if (time >= times.back()) return {n - 1, n - 1, 0.f};
  // Finds the first key later than `time`, so of several keys sharing a time the last one starts
  // the segment. With keys at 0, 0.4 and 1, time 0.7 gives j = 2, i = 1 and u = 0.3 / 0.6 = 0.5.
  const std::size_t j = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  const std::size_t i = j - 1;
  const float span = times[j] - times[i];
  float u = span > 0.f ? (time - times[i]) / span : 1.f;
  switch (interpolation) {
    case Interpolation::Linear: break;
    case Interpolation::Smooth: u = u * u * (3.f - 2.f * u); break;
    case Interpolation::Step: u = 0.f; break;
  }
  return {i, j, u};
}

template <class T>
std::vector<std::pair<float, T>> Cleaned(std::vector<std::pair<float, T>> keys) {
  // NaN times would break the ordering the sort needs. The sort is stable so that keys of equal
  // time stay in the order given, which lets two of them make a jump.
  std::erase_if(keys, [](const auto& k) { return !std::isfinite(k.first); });
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return keys;
}

}  // namespace

Vec3 AnimationTrack::SampleVector(float time) const {
  if (vectors.empty()) return property == TrackProperty::Scale ? Vec3(1.f) : Vec3(0.f);
  const Segment s = Locate(times, time, interpolation);
  return glm::mix(vectors[s.i], vectors[s.j], s.u);
}

Quat AnimationTrack::SampleRotation(float time) const {
  if (rotations.empty()) return Quat(1.f, 0.f, 0.f, 0.f);
  const Segment s = Locate(times, time, interpolation);
  return s.i == s.j ? rotations[s.i] : glm::normalize(glm::slerp(rotations[s.i], rotations[s.j], s.u));
}

// The reference points into tracks_, so it is valid only until another track is added.
AnimationTrack& AnimationClip::NewTrack(std::string path, TrackProperty property, Interpolation interpolation) {
  AnimationTrack& t = tracks_.emplace_back();
  t.path = std::move(path);
  t.property = property;
  t.interpolation = interpolation;
  return t;
}

AnimationClip& AnimationClip::AddPosition(std::string path, VectorKeys keys, Interpolation interpolation) {
  AnimationTrack& t = NewTrack(std::move(path), TrackProperty::Position, interpolation);
  for (const auto& [time, v] : Cleaned(std::move(keys))) {
    t.times.push_back(time);
    t.vectors.push_back(v);
  }
  if (!t.times.empty()) length_ = std::max(length_, t.times.back());
  return *this;
}

AnimationClip& AnimationClip::AddScale(std::string path, VectorKeys keys, Interpolation interpolation) {
  AddPosition(std::move(path), std::move(keys), interpolation);
  // Relies on AddPosition appending a track even when no usable key is left.
  tracks_.back().property = TrackProperty::Scale;
  return *this;
}

AnimationClip& AnimationClip::AddRotation(std::string path, RotationKeys keys, Interpolation interpolation) {
  AnimationTrack& t = NewTrack(std::move(path), TrackProperty::Rotation, interpolation);
  for (const auto& [time, q] : Cleaned(std::move(keys))) {
    t.times.push_back(time);
    t.rotations.push_back(glm::normalize(q));
  }
  if (!t.times.empty()) length_ = std::max(length_, t.times.back());
  return *this;
}

// The blend is between orientations, not angles: slerp takes the shorter way, so keys of 0 and 270
// degrees about one axis turn 90 degrees backwards. Larger turns need keys in between.
AnimationClip& AnimationClip::AddRotationEuler(std::string path, VectorKeys degrees, Interpolation interpolation) {
  RotationKeys keys;
  keys.reserve(degrees.size());
  for (const auto& [time, e] : degrees) keys.emplace_back(time, QuatFromEuler(e));
  return AddRotation(std::move(path), std::move(keys), interpolation);
}

AnimationClip& AnimationClip::SetLength(float seconds) {
  if (std::isfinite(seconds)) length_ = std::max(length_, seconds);
  return *this;
}

}  // namespace tb
