// The output behind the audio system: SDL_mixer channels, or nothing at all. Private to the module.
//
// The audio system keeps every voice's state itself (what plays, where in the clip, volumes) and
// only tells the backend what to do, so the null backend needs no state of its own and a game
// without a sound device behaves exactly like one with.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tb::audio_detail {

struct BackendSettings {
  int sampleRate = 44100;
  int voices = 32;
  int bufferFrames = 1024;
};

// What a streamed voice plays. The device's own thread calls Read for every stretch it mixes (it
// must neither wait nor allocate); frames not ready yet are given as silence.
class FeedReader {
 public:
  virtual ~FeedReader() = default;
  virtual void Read(std::int16_t* out, std::size_t frames) = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual bool real() const = 0;
  virtual int sampleRate() const = 0;
  virtual int channels() const = 0;
  // Starts `samples` (interleaved, in the device layout) on the voice, from the start.
  virtual void Play(int voice, std::span<const std::int16_t> samples, bool loop) = 0;
  // Starts the voice on `feed` (in the device layout), read as long as the voice plays; the feed
  // lives until the voice is stopped or started again.
  virtual void PlayFeed(int voice, FeedReader* feed) = 0;
  virtual void Stop(int voice) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  // Overall gain and per-ear gains, each in [0, 1].
  virtual void SetGains(int voice, float gain, float left, float right) = 0;
};

// SDL_mixer on the default output device; nullptr (and `error` filled) when no device opens.
std::unique_ptr<AudioBackend> MakeSdlBackend(const BackendSettings& settings, std::string* error);
// Plays nothing.
std::unique_ptr<AudioBackend> MakeNullBackend(const BackendSettings& settings);

}  // namespace tb::audio_detail
