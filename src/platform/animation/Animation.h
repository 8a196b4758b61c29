// Animation: plays named AnimationClips on an object's transforms (a box lid, a fridge door).
//
//   anim->AddClip(openClip);  anim->AddClip(closeClip);
//   anim->Play("Open");                 // from the start
//   anim->CrossFade("Close", 0.2f);     // blends from the present pose into "Close" over 0.2 s
//   anim->JumpToEnd("Close");           // shows the last frame of "Close" at once, nothing plays
//
// One clip plays at a time, advanced on scaled game time in LateUpdate (so a clip started in Update
// moves the same frame). A clip that plays once holds its last frame when it ends and stops. A cross
// fade blends from the pose the transforms had when it began. Unknown clip names do nothing and
// answer false or 0.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"

namespace tb {

class Animation : public Component {
 public:
  float speed = 1.f;  // multiplies the game time the clips advance by

  // Adds a clip, replacing one of the same name.
  void AddClip(std::shared_ptr<const AnimationClip> clip);
  const AnimationClip* GetClip(std::string_view name) const;

  bool Play(std::string_view name);
  bool CrossFade(std::string_view name, float seconds);
  // The clip's last frame, applied at once; whatever played stops.
  bool JumpToEnd(std::string_view name);
  // Applies the clip's pose at `time` seconds without playing it.
  bool Sample(std::string_view name, float time);
  void Stop();

  // The clip is the one playing and has not reached its end.
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const { return playing_; }
  // The clip's length in seconds; 0 for an unknown name.
  float Length(std::string_view name) const;
  // The clip chosen last ("" when none) and the time into it.
  const std::string& currentClip() const;
  float time() const { return time_; }

  void LateUpdate() override;

 private:
  struct Held {
    Transform* transform;
    TrackProperty property;
    Vec3 vector;
    Quat rotation;
  };
  const std::shared_ptr<const AnimationClip>* Find(std::string_view name) const;
  Transform* Resolve(const std::string& path) const;
  void Apply(const AnimationClip& clip, float time, float weight);

  std::vector<std::shared_ptr<const AnimationClip>> clips_;
  std::shared_ptr<const AnimationClip> current_;
  float time_ = 0.f;
  bool playing_ = false;
  std::vector<Held> from_;  // the pose a cross fade starts from
  float fade_ = 0.f;
  float fadeElapsed_ = 0.f;
};

}  // namespace tb
