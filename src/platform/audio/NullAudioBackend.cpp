/*
 * Stands in for a sound device by accepting the voice calls and doing nothing with them. It
 * reports the sample rate it was given and two channels, while real() returns false so callers can
 * tell that nothing is heard.
 */
#include "platform/audio/AudioBackend.h"

namespace tb::audio_detail {

namespace {

// No device: the audio system's own bookkeeping is all there is.
class NullAudioBackend final : public AudioBackend {
 public:
  explicit NullAudioBackend(const BackendSettings& s) : rate_(s.sampleRate) {}
  const char* name() const override { return "null"; }
  bool real() const override { return false; }
  int sampleRate() const override { return rate_; }
  int channels() const override { return 2; }
  void Play(int, std::span<const std::int16_t>, bool) override {}
  // The feed is never read here, so its read position does not advance.
  void PlayFeed(int, FeedReader*) override {}
  void Stop(int) override {}
  void Pause(int) override {}
  void Resume(int) override {}
  void SetGains(int, float, float, float) override {}

 private:
  int rate_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend(const BackendSettings& settings) {
  return std::make_unique<NullAudioBackend>(settings);
}

}  // namespace tb::audio_detail
