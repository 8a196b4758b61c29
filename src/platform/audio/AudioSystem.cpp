#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Spatial.h"
#include "platform/audio/StreamFeed.h"
#include "platform/core/GameObject.h"

namespace tb {

struct AudioSystem::Voice {
  bool active = false;
  std::uint32_t generation = 0;
  AudioSource* owner = nullptr;
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool oneShot = false;
  bool paused = false;
  bool fresh = true;  // started this frame: not advanced until the next
  bool waiting = false;  // its clip is being made on a worker: the device starts it once made
  std::unique_ptr<audio_detail::StreamFeed> feed;  // a streamed clip's ring
  float scale = 1.f;
  double time = 0.0;
  std::uint64_t serial = 0;
  float gain = -1.f, left = -1.f, right = -1.f;  // as last sent to the backend
};

namespace {
float Clean01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
// A streamed voice's ring: two seconds, started once half a second is made.
constexpr float kRingSeconds = 2.f;
constexpr float kPrerollSeconds = 0.5f;
}  // namespace

AudioSystem::AudioSystem(AudioSettings settings) {
  audio_detail::BackendSettings bs;
  bs.sampleRate = std::clamp(settings.sampleRate, 8000, 192000);
  bs.voices = std::clamp(settings.voices, 1, 256);
  bs.bufferFrames = std::clamp(settings.bufferFrames, 128, 16384);
  if (!settings.headless) backend_ = audio_detail::MakeSdlBackend(bs, &deviceError_);
  if (!backend_) backend_ = audio_detail::MakeNullBackend(bs);
  voices_.resize(static_cast<std::size_t>(bs.voices));
}

AudioSystem::~AudioSystem() {
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
    if (voices_[static_cast<std::size_t>(i)].active) backend_->Stop(i);
  // The feeds' workers stop before the device goes (the backend's own teardown closes it).
  for (Voice& v : voices_) v.feed.reset();
  prepared_.reset();
  retired_.clear();
}

void AudioSystem::Retire(std::unique_ptr<audio_detail::StreamFeed> feed) {
  if (!feed) return;
  feed->Stop();
  retired_.push_back(std::move(feed));
}

bool AudioSystem::Streamable(const AudioClip& clip) const {
  return backend_->real() && clip.streamed() && clip.sampleRate() == backend_->sampleRate() &&
         clip.channels() == backend_->channels();
}

std::unique_ptr<audio_detail::StreamFeed> AudioSystem::OpenFeed(const AudioClip& clip, bool loop) {
  ++streamsOpened_;
  const float rate = static_cast<float>(backend_->sampleRate());
  return std::make_unique<audio_detail::StreamFeed>(clip, static_cast<std::size_t>(kRingSeconds * rate),
                                                    static_cast<std::size_t>(kPrerollSeconds * rate), loop);
}

void AudioSystem::Preload(const std::vector<std::shared_ptr<const AudioClip>>& clips) {
  if (!backend_->real()) return;
  for (const auto& clip : clips)
    if (clip && !clip->loaded() && !clip->streamed()) preload_.push_back(clip);
}

void AudioSystem::Prepare(const std::shared_ptr<const AudioClip>& clip) {
  if (!clip || !backend_->real()) return;
  if (Streamable(*clip)) {
    if (preparedClip_ == clip && prepared_) return;
    Retire(std::move(prepared_));  // one at a time: the one prepared before is not wanted any more
    prepared_ = OpenFeed(*clip, true);  // music loops
    preparedClip_ = clip;
    return;
  }
  if (!clip->loaded()) clip->MakeInBackground();
}

bool AudioSystem::Preparing(const AudioClip* clip) const {
  if (!clip || !backend_->real()) return false;
  if (clip->streamed() && preparedClip_.get() == clip && prepared_) return !prepared_->ready();
  return clip->makingInBackground();
}

std::size_t AudioSystem::streamedBytes() const {
  std::size_t bytes = prepared_ ? prepared_->heldBytes() : 0;
  for (const Voice& v : voices_)
    if (v.feed) bytes += v.feed->heldBytes();
  return bytes;
}

std::size_t AudioSystem::streamUnderrunFrames() const {
  std::size_t frames = 0;
  for (const Voice& v : voices_)
    if (v.feed) frames += v.feed->underrunFrames();
  return frames;
}

bool AudioSystem::hasDevice() const { return backend_->real(); }
const char* AudioSystem::backendName() const { return backend_->name(); }
int AudioSystem::sampleRate() const { return backend_->sampleRate(); }
int AudioSystem::voiceLimit() const { return static_cast<int>(voices_.size()); }

void AudioSystem::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
    const Voice& v = voices_[static_cast<std::size_t>(i)];
    if (!v.active || v.paused) continue;
    if (paused)
      backend_->Pause(i);
    else
      backend_->Resume(i);
  }
}

int AudioSystem::TakeSlot() {
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].active) return static_cast<int>(i);
  // All busy: the oldest sound that ends by itself gives way.
  int oldest = -1;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (v.loop) continue;
    if (oldest < 0 || v.serial < voices_[static_cast<std::size_t>(oldest)].serial) oldest = static_cast<int>(i);
  }
  if (oldest >= 0) Release(oldest);
  return oldest;
}

void AudioSystem::Release(int slot) {
  Voice& v = voices_[static_cast<std::size_t>(slot)];
  if (!v.active) return;
  backend_->Stop(slot);
  v.active = false;
  v.owner = nullptr;
  v.waiting = false;
  Retire(std::move(v.feed));  // the device reads it no more: its worker stops
  // A long clip made whole is given back at the end of the frame unless it plays again by then, so
  // only the music that sounds is held.
  if (v.clip && v.clip->givenBackWhenSilent()) released_.push_back(std::move(v.clip));
  v.clip.reset();
  ++v.generation;
}

AudioSystem::VoiceId AudioSystem::Start(AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool loop,
                                        float scale, bool oneShot) {
  if (!clip || clip->empty()) return {};
  // Without a device nothing needs the samples, so a clip made on first use is never made. With
  // one, a streamed clip plays from a ring a worker fills (the voice waits for its first half
  // second), and any other clip made on first use is made on a worker while the voice waits for
  // it: no frame waits for music.
  const bool device = backend_->real();
  std::unique_ptr<audio_detail::StreamFeed> feed;
  bool waiting = false;
  if (Streamable(*clip)) {
    if (prepared_ && preparedClip_ == clip && prepared_->loops() == loop) {
      feed = std::move(prepared_);
      preparedClip_.reset();
    } else {
      feed = OpenFeed(*clip, loop);
    }
    waiting = !feed->ready();
  } else {
    waiting = device && !clip->Poll();
    if (waiting) clip->MakeInBackground();
    if (device && !waiting && clip->DeviceSamples(backend_->sampleRate(), backend_->channels()).empty()) return {};
  }
  const int slot = TakeSlot();
  if (slot < 0) return {};
  Voice& v = voices_[static_cast<std::size_t>(slot)];
  v.active = true;
  v.owner = &owner;
  v.clip = std::move(clip);
  v.loop = loop;
  v.oneShot = oneShot;
  v.paused = false;
  v.fresh = true;
  v.scale = Clean01(scale);
  v.time = 0.0;
  v.serial = ++startSerial_;
  v.gain = v.left = v.right = -1.f;
  v.waiting = waiting;
  v.feed = std::move(feed);
  if (!waiting) StartOnDevice(v);
  return {slot, v.generation};
}

void AudioSystem::StartOnDevice(Voice& v) {
  const int slot = static_cast<int>(&v - voices_.data());
  if (v.feed)
    backend_->PlayFeed(slot, v.feed.get());
  else if (backend_->real())
    backend_->Play(slot, v.clip->DeviceSamples(backend_->sampleRate(), backend_->channels()), v.loop);
  if (paused_ || v.paused) backend_->Pause(slot);
  // At once rather than at the end of the frame: the mixer resets a channel's balance when it starts.
  UpdateGains(v, true);
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  if (id.slot < 0 || id.slot >= static_cast<int>(voices_.size())) return nullptr;
  const Voice& v = voices_[static_cast<std::size_t>(id.slot)];
  return v.active && v.generation == id.generation ? &v : nullptr;
}

bool AudioSystem::IsActive(VoiceId id) const { return Find(id) != nullptr; }

bool AudioSystem::IsPaused(VoiceId id) const {
  const Voice* v = Find(id);
  return v && v->paused;
}

void AudioSystem::Stop(VoiceId id) {
  if (Find(id)) Release(id.slot);
}

void AudioSystem::StopAll(const AudioSource& owner) {
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].active && voices_[i].owner == &owner) Release(static_cast<int>(i));
}

void AudioSystem::PauseAll(const AudioSource& owner, bool paused) {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.active || v.owner != &owner || v.paused == paused) continue;
    v.paused = paused;
    if (paused_) continue;  // everything is held already; it stays held
    if (paused)
      backend_->Pause(static_cast<int>(i));
    else
      backend_->Resume(static_cast<int>(i));
  }
}

int AudioSystem::CountVoices(const AudioSource& owner) const {
  int n = 0;
  for (const Voice& v : voices_) n += v.active && v.owner == &owner ? 1 : 0;
  return n;
}

void AudioSystem::AddListener(AudioListener* l) {
  std::erase(listeners_, l);
  listeners_.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) { std::erase(listeners_, l); }

void AudioSystem::UpdateGains(Voice& v, bool force) {
  const AudioSource& src = *v.owner;
  const AudioListener* ear = listener();
  float gain = src.mute ? 0.f : Clean01(src.volume) * v.scale;
  if (ear) gain *= Clean01(ear->volume);
  StereoGains lr;
  if (src.spatial) {
    Vec3 earPos(0.f);
    Quat earRot(1.f, 0.f, 0.f, 0.f);
    if (ear) {
      earPos = ear->transform().Position();
      earRot = ear->transform().Rotation();
    }
    const Vec3 pos = src.transform().Position();
    gain *= DistanceGain(glm::length(pos - earPos), src.minDistance, src.maxDistance, src.rolloff);
    lr = PanGains(StereoPan(earPos, earRot, pos));
  }
  if (!force && gain == v.gain && lr.left == v.left && lr.right == v.right) return;
  v.gain = gain;
  v.left = lr.left;
  v.right = lr.right;
  const int slot = static_cast<int>(&v - voices_.data());
  backend_->SetGains(slot, gain, lr.left, lr.right);
}

void AudioSystem::FrameBegin(World& world) {
  // Listeners enabled before this system existed never announced themselves: look once.
  if (listenersScanned_) return;
  listenersScanned_ = true;
  for (AudioListener* l : world.FindAll<AudioListener>())
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.insert(listeners_.begin(), l);
}

void AudioSystem::FrameEnd(World& world) {
  const double dt = std::max(0.f, world.time().unscaledDeltaTime);
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.active) continue;
    if (v.waiting) {
      // Its clip is still being made: the voice starts once it is, from its beginning.
      if (v.feed ? !v.feed->ready() : !v.clip->Poll()) continue;
      v.waiting = false;
      StartOnDevice(v);
    } else if (v.fresh) {
      v.fresh = false;
    } else if (!v.paused && !paused_) {
      v.time += dt;
      const double length = v.clip->length();
      if (v.loop) {
        if (v.time >= length) v.time = std::fmod(v.time, length);
      } else if (v.time >= length) {
        Release(static_cast<int>(i));
        continue;
      }
    }
    UpdateGains(v, false);
  }
  for (auto& clip : released_) {
    bool used = false;
    for (const Voice& v : voices_) used = used || (v.active && v.clip == clip);
    if (!used) clip->Unload();
  }
  released_.clear();
  std::erase_if(retired_, [](const auto& feed) { return feed->finished(); });
  // The clips to preload are made one after another on a worker (up to ten milliseconds each: the
  // loading screen covers them all), never on the frame.
  if (preloading_ && preloading_->Poll()) preloading_.reset();
  while (!preloading_ && !preload_.empty()) {
    auto clip = std::move(preload_.front());
    preload_.erase(preload_.begin());
    if (clip->loaded() || clip->makingInBackground()) continue;
    clip->MakeInBackground();
    preloading_ = std::move(clip);
  }
}

std::vector<VoiceInfo> AudioSystem::Voices() const {
  std::vector<VoiceInfo> out;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (!v.active) continue;
    VoiceInfo info;
    info.voice = static_cast<int>(i);
    info.clip = v.clip.get();
    info.source = v.owner;
    info.loop = v.loop;
    info.oneShot = v.oneShot;
    info.paused = v.paused;
    info.waiting = v.waiting;
    info.streamed = v.feed != nullptr;
    info.time = static_cast<float>(v.time);
    info.gain = v.gain;
    info.left = v.left;
    info.right = v.right;
    out.push_back(info);
  }
  return out;
}

int AudioSystem::ActiveVoiceCount() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.active ? 1 : 0;
  return n;
}

}  // namespace tb
