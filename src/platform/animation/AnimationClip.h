// AnimationClip: named keyframe tracks over the transforms below an animated object.
//
//   auto open = std::make_shared<AnimationClip>("Open");
//   open->AddRotationEuler("Lid", {{0.f, {0, 0, 0}}, {0.4f, {-110, 0, 0}}}, Interpolation::Smooth);
//   animation->AddClip(open);
//
// A track drives the local position, rotation or scale of one transform, found by its path from the
// animated object ("Lid", "Door/Handle"; "" is the object itself). Keys may be given in any order;
// the clip's length is its last key's time unless set longer. Before the first key a track holds the
// first value, after the last key the last one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

enum class Interpolation {
  Linear,  // straight between keys
  Smooth,  // eases out of each key and into the next (no jolt at the keys)
  Step,    // holds each key until the next
};

enum class TrackProperty { Position, Rotation, Scale };

enum class WrapMode {
  Once,  // plays to the end, then holds the last frame and stops
  Loop,  // starts over until stopped
};

struct AnimationTrack {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;    // ascending
  std::vector<Vec3> vectors;   // position and scale keys
  std::vector<Quat> rotations; // rotation keys

  Vec3 SampleVector(float time) const;
  Quat SampleRotation(float time) const;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name, WrapMode wrap = WrapMode::Once) : name_(std::move(name)), wrap_(wrap) {}

  using VectorKeys = std::vector<std::pair<float, Vec3>>;
  using RotationKeys = std::vector<std::pair<float, Quat>>;

  AnimationClip& AddPosition(std::string path, VectorKeys keys, Interpolation interpolation = Interpolation::Linear);
  AnimationClip& AddScale(std::string path, VectorKeys keys, Interpolation interpolation = Interpolation::Linear);
  AnimationClip& AddRotation(std::string path, RotationKeys keys, Interpolation interpolation = Interpolation::Linear);
  // Rotation keys as Euler angles in degrees (pitch X, yaw Y, roll Z).
  AnimationClip& AddRotationEuler(std::string path, VectorKeys degrees,
                                  Interpolation interpolation = Interpolation::Linear);
  // Makes the clip at least this long (a pause after the last key).
  AnimationClip& SetLength(float seconds);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  WrapMode wrap() const { return wrap_; }
  const std::vector<AnimationTrack>& tracks() const { return tracks_; }

 private:
  AnimationTrack& NewTrack(std::string path, TrackProperty property, Interpolation interpolation);
  std::string name_;
  WrapMode wrap_;
  float length_ = 0.f;
  std::vector<AnimationTrack> tracks_;
};

}  // namespace tb
