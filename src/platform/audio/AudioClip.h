// AudioClip: a sound held in memory as 16-bit PCM, mono or stereo, at its own sample rate.
//
//   auto beep = AudioClip::FromFloat("Beep", samples, 1, 44100);
//   float seconds = beep->length();
//
// Clips are shared (std::shared_ptr<const AudioClip>) between sources; a playing voice keeps its
// clip alive. A deferred clip knows its size up front and makes its samples on first use, so long
// music tracks cost nothing until they are played. It can also be made on a worker thread
// (MakeInBackground), so no frame waits for it, and given back (Unload) once nothing plays it.
// A streamed clip (a music track) can also be played from its start block by block, so the device
// never needs it whole: the audio system streams it through a small buffer that a worker keeps
// filled; anything that asks for its samples still gets them whole.
// Bad input never throws: a clip with an unusable layout is simply empty (length 0) and plays
// nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tb {

class AudioClip {
 public:
  // Makes the samples of a deferred clip: `frames * channels` interleaved values in [-1, 1].
  using Generator = std::function<std::vector<float>()>;

  // From interleaved samples in [-1, 1] (values outside are clipped, NaN becomes silence).
  static std::shared_ptr<AudioClip> FromFloat(std::string name, std::span<const float> interleaved, int channels,
                                              int sampleRate);
  static std::shared_ptr<AudioClip> FromInt16(std::string name, std::span<const std::int16_t> interleaved,
                                              int channels, int sampleRate);
  // A clip of `frames` frames whose samples `generate` makes the first time they are needed.
  static std::shared_ptr<AudioClip> Deferred(std::string name, int channels, int sampleRate, std::size_t frames,
                                             Generator generate);

  // Makes a clip's samples a slice at a time, so the work can be spread over frames.
  class Maker {
   public:
    virtual ~Maker() = default;
    // Does a bounded slice of the work; true once all of it is done.
    virtual bool Step() = 0;
    // The samples (as for Generator), once Step has answered true.
    virtual std::vector<float> Finish() = 0;
  };
  using MakerFactory = std::function<std::unique_ptr<Maker>()>;
  // A deferred clip made by a Maker: LoadStep() advances it one slice, anything that needs the
  // samples before then finishes it at once.
  static std::shared_ptr<AudioClip> DeferredInSteps(std::string name, int channels, int sampleRate,
                                                    std::size_t frames, MakerFactory make);

  // Makes a clip block by block from its start: Render fills the next out.size() / channels frames
  // (interleaved, in [-1, 1]) and at the clip's end goes on from its start. It runs on a worker.
  class Stream {
   public:
    virtual ~Stream() = default;
    virtual void Render(std::span<float> out) = 0;
    // Memory the stream holds, in bytes.
    virtual std::size_t heldBytes() const { return 0; }
  };
  // Opens a stream (it may take a while, on a worker); nullptr when `cancel` is set meanwhile.
  using StreamFactory = std::function<std::unique_ptr<Stream>(const std::atomic<bool>& cancel)>;
  // A deferred clip made whole by `make` when its samples are asked for, and played as a stream by
  // an audio system with a device.
  static std::shared_ptr<AudioClip> Streamed(std::string name, int channels, int sampleRate, std::size_t frames,
                                             MakerFactory make, StreamFactory stream);
  bool streamed() const { return static_cast<bool>(stream_); }
  const StreamFactory& streamFactory() const { return stream_; }
  // Long clips (made in steps, or streamed) give their samples back once nothing plays them;
  // effects made on first use keep theirs.
  bool givenBackWhenSilent() const { return remakeMaker_ != nullptr; }

  // A sample in [-1, 1] as 16-bit PCM (clipped; NaN is silence), as every clip converts its own.
  static std::int16_t ToSample(float v);

  ~AudioClip();

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  std::size_t frames() const { return frames_; }
  // Length in seconds.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / static_cast<float>(sampleRate_) : 0.f; }
  bool empty() const { return frames_ == 0; }

  // False for a deferred clip whose samples have not been made yet.
  bool loaded() const { return loaded_; }
  // Makes the samples of a deferred clip now (nothing for others).
  void Load() const;
  // One slice of a deferred clip's making (all of it for a clip made in one go); true once loaded.
  bool LoadStep() const;
  // A deferred clip's samples are being made on a worker thread from now on (nothing for a made
  // clip or one already being made). Poll() takes them over once done; anything that needs them
  // earlier waits for the worker.
  void MakeInBackground() const;
  bool makingInBackground() const { return background_ != nullptr; }
  // Takes over samples finished on the worker; true once the clip is loaded.
  bool Poll() const;
  // A deferred clip frees its samples and goes back to being made on first use (nothing for other
  // clips, or while a worker makes it). Only for a clip nothing plays.
  void Unload() const;
  bool deferred() const { return remakeMaker_ != nullptr || regenerate_ != nullptr; }

  // Interleaved 16-bit samples (made first for a deferred clip).
  std::span<const std::int16_t> samples() const;
  // One sample as a float in [-1, 1]; 0 outside the clip.
  float Sample(std::size_t frame, int channel) const;
  // Largest absolute sample value, in [0, 1].
  float Peak() const;

  // The samples converted to a device layout (rate and channel count), made once and kept.
  // The audio backend plays from this; it is the clip's own buffer when the layouts match.
  std::span<const std::int16_t> DeviceSamples(int sampleRate, int channels) const;

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

 private:
  AudioClip() = default;
  static std::vector<std::int16_t> ToInt16(std::span<const float> in);
  // Runs the maker or generator to the end: the clip's samples at their promised size.
  static std::vector<std::int16_t> Make(std::unique_ptr<Maker> maker, Generator generate, std::size_t count);
  struct Background;
  void Adopt() const;

  std::string name_;
  int channels_ = 1;
  int sampleRate_ = 44100;
  std::size_t frames_ = 0;
  mutable bool loaded_ = true;
  mutable Generator generate_;
  mutable MakerFactory makeMaker_;
  mutable std::unique_ptr<Maker> maker_;
  MakerFactory remakeMaker_;  // kept to make a deferred clip again after Unload
  Generator regenerate_;
  StreamFactory stream_;
  mutable std::unique_ptr<Background> background_;
  mutable std::vector<std::int16_t> samples_;
  mutable int deviceRate_ = 0;
  mutable int deviceChannels_ = 0;
  mutable std::vector<std::int16_t> device_;
};

}  // namespace tb
