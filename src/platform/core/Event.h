// Event<Args...>: synchronous announcements with subscription tokens.
//
// Subscribe returns a token; Unsubscribe with it. Raise calls the handlers in subscription order.
// A handler may unsubscribe itself or others while the event is being raised; handlers added during
// a raise are first called by the next one. Subscription is an RAII holder that unsubscribes when it
// goes away, and is safe even if the event died first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tb {

using EventToken = std::uint64_t;

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
  Subscription(Subscription&& o) noexcept : unsubscribe_(std::move(o.unsubscribe_)) { o.unsubscribe_ = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      unsubscribe_ = std::move(o.unsubscribe_);
      o.unsubscribe_ = nullptr;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }
  void Reset() {
    if (unsubscribe_) {
      auto f = std::move(unsubscribe_);
      unsubscribe_ = nullptr;
      f();
    }
  }

 private:
  std::function<void()> unsubscribe_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state_(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventToken Subscribe(Handler handler) {
    EventToken token = ++state_->nextToken;
    state_->entries.push_back({token, std::move(handler), true});
    return token;
  }

  // Subscribes and returns a holder that unsubscribes when destroyed.
  [[nodiscard]] Subscription Scoped(Handler handler) {
    EventToken token = Subscribe(std::move(handler));
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, token] {
      if (auto s = weak.lock()) Remove(*s, token);
    });
  }

  void Unsubscribe(EventToken token) { Remove(*state_, token); }

  void Raise(Args... args) const {
    // Keep the state alive even if a handler destroys the owner of this event.
    std::shared_ptr<State> s = state_;
    const std::size_t count = s->entries.size();
    ++s->raising;
    for (std::size_t i = 0; i < count && i < s->entries.size(); ++i) {
      if (!s->entries[i].alive) continue;
      // Copy the handler: the vector may grow while it runs.
      Handler h = s->entries[i].handler;
      h(args...);
    }
    if (--s->raising == 0) Compact(*s);
  }

  bool HasSubscribers() const {
    for (const auto& e : state_->entries)
      if (e.alive) return true;
    return false;
  }

  std::size_t SubscriberCount() const {
    std::size_t n = 0;
    for (const auto& e : state_->entries) n += e.alive ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    EventToken token;
    Handler handler;
    bool alive;
  };
  struct State {
    std::vector<Entry> entries;
    EventToken nextToken = 0;
    int raising = 0;
  };

  static void Remove(State& s, EventToken token) {
    for (auto& e : s.entries)
      if (e.token == token) e.alive = false;
    if (s.raising == 0) Compact(s);
  }
  static void Compact(State& s) {
    std::erase_if(s.entries, [](const Entry& e) { return !e.alive; });
  }

  std::shared_ptr<State> state_;
};

}  // namespace tb
