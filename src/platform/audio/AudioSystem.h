// AudioSystem: the engine's sound output, a WorldSystem that owns a fixed pool of voices.
//
//   world.AddSystem<AudioSystem>(AudioSettings{.headless = true});
//
// AudioSource components start voices on it; every frame (FrameEnd, after the camera has moved) it
// advances the voices on real time, ends the finished ones, and sets each voice's volume and
// left/right balance from its source and the active AudioListener. Output goes to SDL_mixer; when no
// sound device can be opened (or when headless) it goes nowhere, while every state stays tracked
// exactly the same, so tests and script queries can read what plays, at which volume and where.
// Nothing is made for a device that is not there: clips made on first use (the effects) are made
// only when a device is open, on a worker behind the loading screen (Preload) or when first played; streamed clips (the music) play from a ring of two seconds that a worker keeps
// filled, and are never held whole. Long clips made whole are given back when they stop playing.
// When all voices are busy a new sound takes the oldest one-shot voice; looping voices (music, the
// walking loop) are never taken.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace tb {

class AudioClip;
class AudioListener;
class AudioSource;
namespace audio_detail {
class AudioBackend;
class StreamFeed;
}

struct AudioSettings {
  bool headless = false;   // no sound device at all (--headless, tests)
  int sampleRate = 44100;  // output rate in Hz
  int voices = 32;         // sounds that can play at once
  int bufferFrames = 1024; // device buffer; smaller is quicker to react, larger is safer
};

// A voice as the system last set it, for queries.
struct VoiceInfo {
  int voice = -1;
  const AudioClip* clip = nullptr;
  const AudioSource* source = nullptr;
  bool loop = false;
  bool oneShot = false;  // started by PlayOneShot, not the source's own clip
  bool paused = false;
  bool waiting = false;  // the clip is being made on a worker; the device starts it once made
  bool streamed = false; // played from a stream (a ring kept filled by a worker), never held whole
  float time = 0.f;   // seconds into the clip
  float gain = 0.f;   // overall, after volume, mute, the listener's volume and distance
  float left = 1.f;   // per-ear balance
  float right = 1.f;
};

class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(AudioSettings settings = {});
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // True when sound reaches a real device; false when headless or when no device could be opened.
  bool hasDevice() const;
  // "sdl" or "null".
  const char* backendName() const;
  // Why no device was opened, when one was wanted; empty otherwise.
  const std::string& deviceError() const { return deviceError_; }
  int sampleRate() const;
  int voiceLimit() const;

  // Holds every sound where it is (the application went to the background), or lets them go on.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  // The listener sounds are heard from: the most recently enabled AudioListener, or none (then
  // sounds are heard from the world's origin at full volume).
  const AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

  // Queries.
  std::vector<VoiceInfo> Voices() const;
  int ActiveVoiceCount() const;

  // With a device, makes the clips made on first use among `clips` from now on, one after another
  // on a worker, so playing them later waits for nothing. Nothing without a device.
  void Preload(const std::vector<std::shared_ptr<const AudioClip>>& clips);
  int preloadsLeft() const { return static_cast<int>(preload_.size()) + (preloading_ ? 1 : 0); }
  // With a device, gets `clip` ready to start at once: a streamed clip's first seconds are made
  // (one clip at a time: preparing another lets the first go), a clip made on first use is made
  // on a worker. Nothing without a device, or for a made clip.
  void Prepare(const std::shared_ptr<const AudioClip>& clip);
  // `clip` is still being got ready.
  bool Preparing(const AudioClip* clip) const;

  // Streams opened so far, and the bytes they hold now (rings and the streams' own buffers).
  int streamsOpened() const { return streamsOpened_; }
  std::size_t streamedBytes() const;
  // Frames of streamed sound the device had to play as silence because they were not made in time.
  std::size_t streamUnderrunFrames() const;

  void FrameBegin(World& world) override;
  void FrameEnd(World& world) override;

 private:
  friend class AudioSource;
  friend class AudioListener;

  struct VoiceId {
    int slot = -1;
    std::uint32_t generation = 0;
  };
  struct Voice;

  VoiceId Start(AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool loop, float scale, bool oneShot);
  void Stop(VoiceId id);
  void StopAll(const AudioSource& owner);
  void PauseAll(const AudioSource& owner, bool paused);
  bool IsActive(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  const Voice* Find(VoiceId id) const;
  int CountVoices(const AudioSource& owner) const;
  void AddListener(AudioListener* listener);
  void RemoveListener(AudioListener* listener);

  int TakeSlot();
  void Release(int slot);
  void UpdateGains(Voice& v, bool force);
  void StartOnDevice(Voice& v);

  bool Streamable(const AudioClip& clip) const;
  std::unique_ptr<audio_detail::StreamFeed> OpenFeed(const AudioClip& clip, bool loop);
  // Stops a feed's worker without waiting for it; FrameEnd lets it go once it has finished.
  void Retire(std::unique_ptr<audio_detail::StreamFeed> feed);

  std::unique_ptr<audio_detail::AudioBackend> backend_;
  std::vector<Voice> voices_;
  std::vector<AudioListener*> listeners_;
  std::vector<std::shared_ptr<const AudioClip>> released_;  // deferred clips whose voice ended
  std::vector<std::shared_ptr<const AudioClip>> preload_;
  std::shared_ptr<const AudioClip> preloading_;  // being made on a worker
  std::shared_ptr<const AudioClip> preparedClip_;
  std::unique_ptr<audio_detail::StreamFeed> prepared_;
  std::vector<std::unique_ptr<audio_detail::StreamFeed>> retired_;
  int streamsOpened_ = 0;
  std::string deviceError_;
  std::uint64_t startSerial_ = 0;
  bool paused_ = false;
  bool listenersScanned_ = false;
};

}  // namespace tb
