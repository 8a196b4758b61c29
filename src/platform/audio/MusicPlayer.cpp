/*
 * Plays one track at a time from a list through an AudioSource and moves that source's volume with
 * tweens. Awake must run first, because it finds or adds the source that the playback and volume
 * calls work on. One fade at a time is tracked in fade_, and FadeTo and SetVolume cancel it before
 * they touch the volume. ChangeTrack chains two fades around Play, while Prepare and Update follow
 * one clip being readied through preparing_.
 */
#include "platform/audio/MusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace tb {

namespace {
// The finite test comes first because std::clamp would pass NaN through. Infinity becomes 0 as
// well, not 1.
float Clean01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
}  // namespace

void MusicPlayer::Awake() {
  source_ = gameObject().GetComponent<AudioSource>();
  if (!source_) source_ = gameObject().AddComponent<AudioSource>();
  source_->spatial = false;
}

// The running tween's callbacks hold this player and its source, so it must not outlive them.
void MusicPlayer::OnDestroy() { CancelFade(); }

void MusicPlayer::SetTracks(std::vector<std::shared_ptr<const AudioClip>> tracks) {
  tracks_ = std::move(tracks);
  // An index still in range is kept even though it may now name another clip; otherwise PlayNext
  // starts again at 0.
  if (current_ >= TrackCount()) current_ = -1;
  preparing_ = -1;
}

const std::shared_ptr<const AudioClip>& MusicPlayer::Track(int index) const {
  static const std::shared_ptr<const AudioClip> none;
  return index >= 0 && index < TrackCount() ? tracks_[static_cast<std::size_t>(index)] : none;
}

bool MusicPlayer::Play(int index) {
  if (index < 0 || index >= TrackCount() || !source_) return false;
  current_ = index;
  source_->clip = tracks_[static_cast<std::size_t>(index)];
  source_->loop = loop;
  source_->Play();
  return true;
}

bool MusicPlayer::PlayNext() {
  if (tracks_.empty()) return false;
  // With three tracks and current_ at 2, (2 + 1) % 3 gives 0.
  return Play(current_ < 0 ? 0 : (current_ + 1) % TrackCount());
}

void MusicPlayer::Stop() {
  if (source_) source_->Stop();
}

bool MusicPlayer::isPlaying() const { return source_ && source_->isPlaying(); }

float MusicPlayer::volume() const { return source_ ? source_->volume : 0.f; }

void MusicPlayer::SetVolume(float v) {
  CancelFade();
  if (source_) source_->volume = Clean01(v);
}

bool MusicPlayer::mute() const { return source_ && source_->mute; }

void MusicPlayer::SetMute(bool m) {
  if (source_) source_->mute = m;
}

int MusicPlayer::FadeTo(float target, float seconds, std::function<void()> onComplete) {
  CancelFade();
  target = Clean01(target);
  if (!source_ || !std::isfinite(seconds) || seconds <= 0.f) {
    if (source_) source_->volume = target;
    if (onComplete) onComplete();
    return 0;
  }
  AudioSource* src = source_;
  auto tween = world().tweens().Value(src->volume, target, seconds, [src](float v) { src->volume = v; });
  tween.SetTarget(static_cast<const Component*>(this)).SetRealTime(realTimeFades);
  tween.OnComplete([this, src, target, done = std::move(onComplete)] {
    src->volume = target;  // exactly, whatever the rounding of the last step
    // Cleared before done runs: done may start another fade, as ChangeTrack's does, and clearing
    // afterwards would lose the new id.
    fade_ = 0;
    if (done) done();
  });
  fade_ = tween.id();
  return fade_;
}

bool MusicPlayer::isFading() const { return fade_ != 0 && world().tweens().IsActive(fade_); }

void MusicPlayer::CancelFade() {
  if (fade_ != 0) world().tweens().Cancel(fade_);
  fade_ = 0;
}

void MusicPlayer::Prepare(int index) {
  const auto& track = Track(index);
  // Reset ahead of the early returns, so a track that needs no work does not leave an older index
  // marked as preparing.
  preparing_ = -1;
  // Without a sound device nothing is heard, so nothing is made.
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  if (!track || !audio || !audio->hasDevice()) return;
  if (!track->streamed() && track->loaded()) return;
  audio->Prepare(track);
  preparing_ = index;
}

void MusicPlayer::Update() {
  if (preparing_ < 0) return;
  const auto& track = Track(preparing_);
  const AudioSystem* audio = world().GetSystem<AudioSystem>();
  if (track && !track->streamed()) track->Poll();  // takes over a track made whole on the worker
  if (!track || !audio || !audio->Preparing(track.get())) preparing_ = -1;
}

bool MusicPlayer::ChangeTrack(int index, float fadeOutSeconds, float fadeInSeconds, float target) {
  if (index < 0 || index >= TrackCount()) return false;
  current_ = index;
  Prepare(index);
  // With a fade-out of zero seconds this callback runs inside FadeTo, so the new track starts
  // before ChangeTrack returns.
  FadeTo(0.f, fadeOutSeconds, [this, index, fadeInSeconds, target] {
    if (index >= TrackCount()) return;  // the list changed meanwhile
    Play(index);
    FadeTo(target, fadeInSeconds);
  });
  return true;
}

}  // namespace tb
