/*
 * Keeps sound as interleaved 16-bit samples, either converted when the clip is created or made
 * later from a generator or a stepwise maker. A deferred clip is filled by Load at once, by
 * LoadStep in slices, or by MakeInBackground on a worker whose result Poll or Load adopts. The
 * sample accessors call Load first, so they may block while the sound is made. These const methods
 * change the clip's members without a lock, so calls on one clip must not overlap; the worker
 * shares just the Background object with it.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace tb {

namespace {

// Keeps a zero channel count or rate away from the divisions below. The factories answer a refused
// layout with a clip that has only its name, not with null.
bool UsableLayout(int channels, int sampleRate) {
  return (channels == 1 || channels == 2) && sampleRate >= 1000 && sampleRate <= 384000;
}

}  // namespace

// A making on a worker thread: the worker owns the maker and fills `made`, then sets `done`.
struct AudioClip::Background {
  std::thread worker;
  std::atomic<bool> done{false};
  // Belongs to the worker until `done` is seen or the thread is joined.
  std::vector<std::int16_t> made;
};

// The worker writes through a raw pointer into Background, and destroying a joinable std::thread
// ends the program, so this waits for the making to finish.
AudioClip::~AudioClip() {
  if (background_ && background_->worker.joinable()) background_->worker.join();
}

// `count` is in samples, not frames. A maker takes precedence over a generator, and with neither
// the result is pure silence.
std::vector<std::int16_t> AudioClip::Make(std::unique_ptr<Maker> maker, Generator generate, std::size_t count) {
  std::vector<float> made;
  if (maker) {
    while (!maker->Step()) {
    }
    made = maker->Finish();
  } else if (generate) {
    made = generate();
  }
  // The size was promised up front: pad a short result with silence, cut a long one.
  made.resize(count, 0.f);
  return ToInt16(made);
}

void AudioClip::MakeInBackground() const {
  if (loaded_ || background_) return;
  auto bg = std::make_unique<Background>();
  Background* raw = bg.get();
  // Everything the making needs moves to the worker (the maker itself is made there too: setting
  // up a song's buffers is work as well), so the clip's members are not shared with it.
  bg->worker = std::thread([raw, factory = std::move(makeMaker_), maker = std::move(maker_),
                            gen = std::move(generate_), count = frames_ * static_cast<std::size_t>(channels_)]() mutable {
    // A maker that LoadStep has already begun carries on from where it was.
    if (!maker && factory) maker = factory();
    raw->made = Make(std::move(maker), std::move(gen), count);
    // Pairs with the acquire in Poll, so whoever sees true also sees the finished samples.
    raw->done.store(true, std::memory_order_release);
  });
  // A moved-from std::function has no specified content, so it is cleared explicitly; LoadStep and
  // Load test these members.
  makeMaker_ = nullptr;
  maker_.reset();
  generate_ = nullptr;
  background_ = std::move(bg);
}

void AudioClip::Adopt() const {
  // Waits if the worker is still busy, which is how Load blocks; Poll comes here only once `done`
  // is set.
  background_->worker.join();
  samples_ = std::move(background_->made);
  background_.reset();
  loaded_ = true;
}

bool AudioClip::Poll() const {
  if (background_ && background_->done.load(std::memory_order_acquire)) Adopt();
  return loaded_;
}

void AudioClip::Unload() const {
  if (!loaded_ || background_ || !deferred()) return;
  // Swapping with an empty vector gives the memory back, which clear() need not do. Spans handed
  // out earlier become invalid.
  std::vector<std::int16_t>().swap(samples_);
  std::vector<std::int16_t>().swap(device_);
  deviceRate_ = deviceChannels_ = 0;
  loaded_ = false;
  // Restores copies of the kept factories, since making the sound uses up the working ones.
  makeMaker_ = remakeMaker_;
  generate_ = regenerate_;
}

std::int16_t AudioClip::ToSample(float v) {
  // NaN would pass through the clamp, so it is turned into silence first. Scaling by 32767 keeps
  // both signs symmetric: 0.5 becomes 16384 and -1 becomes -32767.
  if (!std::isfinite(v)) v = 0.f;
  v = std::clamp(v, -1.f, 1.f);
  return static_cast<std::int16_t>(std::lround(v * 32767.f));
}

std::vector<std::int16_t> AudioClip::ToInt16(std::span<const float> in) {
  std::vector<std::int16_t> out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) out[i] = ToSample(in[i]);
  return out;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, std::span<const float> interleaved, int channels,
                                                int sampleRate) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  if (!UsableLayout(channels, sampleRate)) return clip;
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  // Rounds down, so an incomplete last frame is dropped: 7 stereo values give 3 frames and 6
  // samples.
  clip->frames_ = interleaved.size() / static_cast<std::size_t>(channels);
  clip->samples_ = ToInt16(interleaved.first(clip->frames_ * static_cast<std::size_t>(channels)));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, std::span<const std::int16_t> interleaved,
                                                int channels, int sampleRate) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  if (!UsableLayout(channels, sampleRate)) return clip;
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->frames_ = interleaved.size() / static_cast<std::size_t>(channels);
  const auto used = interleaved.first(clip->frames_ * static_cast<std::size_t>(channels));
  clip->samples_.assign(used.begin(), used.end());
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int channels, int sampleRate, std::size_t frames,
                                               Generator generate) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  if (!UsableLayout(channels, sampleRate) || !generate) return clip;
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->frames_ = frames;
  clip->loaded_ = false;
  // The copy must come before the move on the next line; it is what Unload restores.
  clip->regenerate_ = generate;
  clip->generate_ = std::move(generate);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::DeferredInSteps(std::string name, int channels, int sampleRate,
                                                      std::size_t frames, MakerFactory make) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  if (!UsableLayout(channels, sampleRate) || !make) return clip;
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->frames_ = frames;
  clip->loaded_ = false;
  clip->remakeMaker_ = make;
  clip->makeMaker_ = std::move(make);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Streamed(std::string name, int channels, int sampleRate, std::size_t frames,
                                               MakerFactory make, StreamFactory stream) {
  auto clip = DeferredInSteps(std::move(name), channels, sampleRate, frames, std::move(make));
  // The stream comes in addition to `make`, which can still produce the whole clip.
  if (!clip->empty()) clip->stream_ = std::move(stream);
  return clip;
}

bool AudioClip::LoadStep() const {
  if (loaded_) return true;
  if (background_) return Poll();
  // A plain generator cannot be split, so it runs in full within this one call.
  if (!makeMaker_ && !maker_) {
    Load();
    return true;
  }
  if (!maker_) {
    maker_ = makeMaker_();
    makeMaker_ = nullptr;
    if (!maker_) {
      // The factory gave no maker, so Load fills the promised length with silence.
      Load();
      return true;
    }
  }
  // Make calls Step again before Finish, so a finished maker must keep returning true.
  if (maker_->Step()) Load();
  return loaded_;
}

void AudioClip::Load() const {
  if (loaded_) return;
  if (background_) {
    Adopt();
    return;
  }
  loaded_ = true;
  if (makeMaker_ && !maker_) maker_ = makeMaker_();
  makeMaker_ = nullptr;
  Generator gen = std::move(generate_);
  generate_ = nullptr;
  samples_ = Make(std::move(maker_), std::move(gen), frames_ * static_cast<std::size_t>(channels_));
}

std::span<const std::int16_t> AudioClip::samples() const {
  Load();
  return samples_;
}

float AudioClip::Sample(std::size_t frame, int channel) const {
  // Checked before Load, so an out-of-range request does not trigger the making.
  if (frame >= frames_ || channel < 0 || channel >= channels_) return 0.f;
  Load();
  return static_cast<float>(samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)]) /
         32767.f;
}

float AudioClip::Peak() const {
  Load();
  int peak = 0;
  // Widened to int first because -32768 has no positive 16-bit counterpart; the min below then
  // caps the result at 1.
  for (std::int16_t s : samples_) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return std::min(1.f, static_cast<float>(peak) / 32767.f);
}

std::span<const std::int16_t> AudioClip::DeviceSamples(int sampleRate, int channels) const {
  Load();
  if (!UsableLayout(channels, sampleRate) || frames_ == 0) return {};
  if (sampleRate == sampleRate_ && channels == channels_) return samples_;
  // One converted layout is cached. Asking for another overwrites it and invalidates the span
  // returned before.
  if (deviceRate_ == sampleRate && deviceChannels_ == channels) return device_;

  // Linear resampling, then mono is spread to both sides and stereo folded to mono as needed.
  const double ratio = static_cast<double>(sampleRate_) / static_cast<double>(sampleRate);
  // From 22050 to 44100 Hz the ratio is 0.5, so 100 frames become 200. Output frame 3 then reads
  // position 1.5, halfway between input frames 1 and 2.
  const std::size_t outFrames =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(static_cast<double>(frames_) / ratio)));
  device_.assign(outFrames * static_cast<std::size_t>(channels), 0);
  const std::size_t inCh = static_cast<std::size_t>(channels_);
  for (std::size_t i = 0; i < outFrames; ++i) {
    const double src = static_cast<double>(i) * ratio;
    const std::size_t i0 = std::min(frames_ - 1, static_cast<std::size_t>(src));
    // Past the last input frame both indices meet, so the final sample is held instead of reading
    // beyond the end.
    const std::size_t i1 = std::min(frames_ - 1, i0 + 1);
    const float f = static_cast<float>(src - static_cast<double>(i0));
    float frame[2] = {0.f, 0.f};
    for (std::size_t c = 0; c < inCh; ++c) {
      const float a = samples_[i0 * inCh + c];
      const float b = samples_[i1 * inCh + c];
      frame[c] = a + (b - a) * f;
    }
    if (channels == 2) {
      const float l = frame[0];
      const float r = inCh == 2 ? frame[1] : frame[0];
      device_[i * 2] = static_cast<std::int16_t>(std::lround(l));
      device_[i * 2 + 1] = static_cast<std::int16_t>(std::lround(r));
    } else {
      const float m = inCh == 2 ? 0.5f * (frame[0] + frame[1]) : frame[0];
      device_[i] = static_cast<std::int16_t>(std::lround(m));
    }
  }
  deviceRate_ = sampleRate;
  deviceChannels_ = channels;
  return device_;
}

}  // namespace tb
