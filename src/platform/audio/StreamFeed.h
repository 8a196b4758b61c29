// StreamFeed: a streamed clip made ahead of the device on a worker thread, into a ring of fixed size.
// Private to the module.
//
// The worker opens the clip's stream, then keeps the ring filled a block at a time while the
// device's thread reads it as it plays; memory is the ring and what the stream itself holds,
// however long the clip. Stop() asks the worker to end (between blocks) without waiting for it;
// destroying the feed waits for it, at once when finished().
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace tb::audio_detail {

class StreamFeed final : public FeedReader {
 public:
  // `capacity` frames of ring; ready once `preroll` frames are made (or the stream ended). A feed
  // that does not loop ends after the clip's frames.
  StreamFeed(const AudioClip& clip, std::size_t capacity, std::size_t preroll, bool loop);
  ~StreamFeed() override;
  StreamFeed(const StreamFeed&) = delete;
  StreamFeed& operator=(const StreamFeed&) = delete;

  bool loops() const { return loop_; }
  // Asks the worker to end; it lets go of its stream and finishes after the block it is making.
  void Stop();
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  bool ready() const;
  // The stream could not be opened (the voice stays silent).
  bool failed() const { return failed_.load(std::memory_order_acquire); }
  void Read(std::int16_t* out, std::size_t frames) override;

  // Bytes held now: the ring and the stream's own.
  std::size_t heldBytes() const;
  std::size_t framesMade() const { return written_.load(std::memory_order_acquire); }
  // Frames the device asked for before they were made (heard as silence).
  std::size_t underrunFrames() const { return underrun_.load(std::memory_order_relaxed); }

  static constexpr std::size_t kBlockFrames = 2048;

 private:
  void Run(AudioClip::StreamFactory factory);
  void Fill(std::unique_ptr<AudioClip::Stream> stream);

  const int channels_;
  const std::size_t clipFrames_;
  const std::size_t capacity_;
  const std::size_t preroll_;
  std::vector<std::int16_t> ring_;
  std::atomic<std::size_t> written_{0};  // frames ever written
  std::atomic<std::size_t> read_{0};     // frames ever read
  std::atomic<std::size_t> underrun_{0};
  std::atomic<std::size_t> streamBytes_{0};
  const bool loop_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> finished_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread worker_;
};

}  // namespace tb::audio_detail
