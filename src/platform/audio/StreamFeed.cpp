/*
 * Fills a ring of 16-bit frames on a worker thread and copies them out in Read. The worker alone
 * advances written_ and the reader alone advances read_; both only grow, so their difference is
 * the number of unread frames and the remainder by capacity_ is the place in the ring. That lets
 * samples pass without a lock, and the mutex serves only to wake a waiting worker on Stop.
 */
#include "platform/audio/StreamFeed.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tb::audio_detail {

// The ring holds at least two blocks, 4096 frames. Preroll is capped at the capacity, since more
// could not be made before reading starts.
StreamFeed::StreamFeed(const AudioClip& clip, std::size_t capacity, std::size_t preroll, bool loop)
    : channels_(clip.channels()),
      clipFrames_(clip.frames()),
      capacity_(std::max(capacity, 2 * kBlockFrames)),
      preroll_(std::min(preroll, capacity_)),
      ring_(capacity_ * static_cast<std::size_t>(clip.channels()), 0),
      loop_(loop) {
  // Started last, once the members it uses are built; it takes its own copy of the factory.
  worker_ = std::thread([this, factory = clip.streamFactory()] { Run(factory); });
}

StreamFeed::~StreamFeed() {
  Stop();
  if (worker_.joinable()) worker_.join();
}

void StreamFeed::Stop() {
  {
    // Setting the flag under the lock keeps the wake-up from falling between the worker's check
    // and its sleep.
    std::lock_guard lock(mutex_);
    stop_.store(true, std::memory_order_relaxed);
  }
  wake_.notify_all();
}

bool StreamFeed::ready() const {
  return ended_.load(std::memory_order_acquire) || written_.load(std::memory_order_acquire) >= preroll_;
}

std::size_t StreamFeed::heldBytes() const {
  return ring_.capacity() * sizeof(std::int16_t) + streamBytes_.load(std::memory_order_relaxed);
}

void StreamFeed::Run(AudioClip::StreamFactory factory) {
#ifdef __linux__
  // Below the frames in the queue for the processor: the ring holds seconds, a frame does not.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
  Fill(factory ? factory(stop_) : nullptr);
  // Set after Fill has returned and its stream is destroyed, so only the thread's exit remains to
  // be joined.
  finished_.store(true, std::memory_order_release);
}

void StreamFeed::Fill(std::unique_ptr<AudioClip::Stream> stream) {
  if (!stream) {
    // No stream after a stop request counts as cancelled, not failed.
    failed_.store(!stop_.load(), std::memory_order_release);
    ended_.store(true, std::memory_order_release);
    return;
  }
  const std::size_t ch = static_cast<std::size_t>(channels_);
  std::vector<float> block(kBlockFrames * ch);
  std::size_t made = 0;
  while (!stop_.load(std::memory_order_relaxed)) {
    std::size_t want = kBlockFrames;
    // A 5000-frame clip is made as 2048, 2048 and 904 frames, then want is 0 and the loop ends.
    if (!loop_) want = std::min(want, clipFrames_ - std::min(clipFrames_, made));
    if (want == 0) break;
    const std::size_t w = written_.load(std::memory_order_relaxed);
    const std::size_t room = capacity_ - (w - read_.load(std::memory_order_acquire));
    if (room < want) {
      std::unique_lock lock(mutex_);
      // Read does not signal when it frees room, so the worker looks again every 15 ms.
      wake_.wait_for(lock, std::chrono::milliseconds(15), [this] { return stop_.load(std::memory_order_relaxed); });
      continue;
    }
    stream->Render(std::span<float>(block.data(), want * ch));
    std::size_t at = w % capacity_;
    for (std::size_t i = 0; i < want; ++i) {
      for (std::size_t c = 0; c < ch; ++c) ring_[at * ch + c] = AudioClip::ToSample(block[i * ch + c]);
      if (++at == capacity_) at = 0;
    }
    // Published after the samples are in place; the release pairs with Read's acquire.
    written_.store(w + want, std::memory_order_release);
    streamBytes_.store(stream->heldBytes() + block.capacity() * sizeof(float), std::memory_order_relaxed);
    made += want;
  }
  ended_.store(true, std::memory_order_release);
}

void StreamFeed::Read(std::int16_t* out, std::size_t frames) {
  const std::size_t ch = static_cast<std::size_t>(channels_);
  const std::size_t r = read_.load(std::memory_order_relaxed);
  const std::size_t n = std::min(frames, written_.load(std::memory_order_acquire) - r);
  std::size_t at = r % capacity_;
  for (std::size_t done = 0; done < n;) {
    // Split at the ring's end: with capacity 4096, at 4000 and n 512, it copies 96 frames, then
    // 416 from the start.
    const std::size_t count = std::min(n - done, capacity_ - at);
    std::memcpy(out + done * ch, ring_.data() + at * ch, count * ch * sizeof(std::int16_t));
    done += count;
    at = (at + count) % capacity_;
  }
  read_.store(r + n, std::memory_order_release);
  if (n < frames) {
    std::memset(out + n * ch, 0, (frames - n) * ch * sizeof(std::int16_t));
    if (!ended_.load(std::memory_order_relaxed)) underrun_.fetch_add(frames - n, std::memory_order_relaxed);
  }
}

}  // namespace tb::audio_detail
