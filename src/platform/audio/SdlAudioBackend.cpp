#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace tb::audio_detail {

namespace {

// A streamed voice plays a short looping chunk of silence; an effect on its channel, the first in
// the channel's chain (so volume and balance still apply after it), writes the feed over it.
constexpr std::size_t kCarrierFrames = 1024;
const std::int16_t kSilence[kCarrierFrames * 2] = {};

void FeedEffect(int, void* stream, int len, void* feed) {
  static_cast<FeedReader*>(feed)->Read(static_cast<std::int16_t*>(stream),
                                       static_cast<std::size_t>(len) / (2 * sizeof(std::int16_t)));
}

// One SDL_mixer channel per voice. Chunks point straight into the clips' device buffers (the audio
// system keeps a playing clip alive), so nothing is copied and nothing needs freeing by the mixer.
class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend(int rate, int voices) : rate_(rate), chunks_(static_cast<std::size_t>(voices)) {}
  ~SdlAudioBackend() override {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const char* name() const override { return "sdl"; }
  bool real() const override { return true; }
  int sampleRate() const override { return rate_; }
  int channels() const override { return 2; }

  void Play(int voice, std::span<const std::int16_t> samples, bool loop) override {
    if (!Valid(voice) || samples.empty()) return;
    Mix_HaltChannel(voice);
    Mix_Chunk& c = chunks_[static_cast<std::size_t>(voice)];
    c.allocated = 0;
    c.abuf = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples.data()));
    c.alen = static_cast<Uint32>(samples.size_bytes());
    c.volume = MIX_MAX_VOLUME;
    Mix_PlayChannel(voice, &c, loop ? -1 : 0);
  }
  void PlayFeed(int voice, FeedReader* feed) override {
    if (!Valid(voice) || !feed) return;
    Mix_HaltChannel(voice);  // also ends the effects of what played before
    Mix_Chunk& c = chunks_[static_cast<std::size_t>(voice)];
    c.allocated = 0;
    c.abuf = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(kSilence));
    c.alen = static_cast<Uint32>(sizeof(kSilence));
    c.volume = MIX_MAX_VOLUME;
    Mix_RegisterEffect(voice, FeedEffect, nullptr, feed);
    Mix_PlayChannel(voice, &c, -1);
  }
  void Stop(int voice) override {
    if (Valid(voice)) Mix_HaltChannel(voice);
  }
  void Pause(int voice) override {
    if (Valid(voice)) Mix_Pause(voice);
  }
  void Resume(int voice) override {
    if (Valid(voice)) Mix_Resume(voice);
  }
  void SetGains(int voice, float gain, float left, float right) override {
    if (!Valid(voice)) return;
    Mix_Volume(voice, static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
    const auto l = static_cast<Uint8>(std::lround(std::clamp(left, 0.f, 1.f) * 255.f));
    const auto r = static_cast<Uint8>(std::lround(std::clamp(right, 0.f, 1.f) * 255.f));
    Mix_SetPanning(voice, l, r);
  }

 private:
  bool Valid(int voice) const { return voice >= 0 && voice < static_cast<int>(chunks_.size()); }
  int rate_;
  std::vector<Mix_Chunk> chunks_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlBackend(const BackendSettings& s, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // No format changes allowed: SDL converts to whatever the hardware wants, and every clip is
  // prepared once in this one layout.
  if (Mix_OpenAudioDevice(s.sampleRate, AUDIO_S16SYS, 2, s.bufferFrames, nullptr, 0) != 0) {
    if (error) *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(s.voices);
  return std::make_unique<SdlAudioBackend>(s.sampleRate, s.voices);
}

}  // namespace tb::audio_detail
