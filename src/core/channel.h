// An unbounded multi-producer, single-consumer channel. The receiving end sees "disconnected"
// once every sender is gone and the queue is empty; a send fails once the receiver is gone.
// This is how background threads hand results to the main thread (by value, never shared).
#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tarn {

namespace detail {
template <class T>
struct ChannelState {
  std::mutex mutex;
  std::deque<T> queue;
  int senders = 0;
  bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {
    if (s_) { std::lock_guard lock(s_->mutex); ++s_->senders; }
  }
  Sender(const Sender& o) : Sender(o.s_) {}
  Sender(Sender&& o) noexcept : s_(std::move(o.s_)) {}
  Sender& operator=(Sender o) { std::swap(s_, o.s_); return *this; }
  ~Sender() { release(); }

  // False when the receiver is gone (the value is dropped).
  bool send(T value) {
    if (!s_) return false;
    std::lock_guard lock(s_->mutex);
    if (!s_->receiver_alive) return false;
    s_->queue.push_back(std::move(value));
    return true;
  }
  bool valid() const { return s_ != nullptr; }
  // False once the receiver is gone: a producer checks before costly work it would only drop.
  bool receiver_alive() const {
    if (!s_) return false;
    std::lock_guard lock(s_->mutex);
    return s_->receiver_alive;
  }

 private:
  void release() {
    if (s_) { std::lock_guard lock(s_->mutex); --s_->senders; }
    s_.reset();
  }
  std::shared_ptr<detail::ChannelState<T>> s_;
};

enum class RecvStatus { Value, Empty, Disconnected };

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  Receiver(Receiver&& o) noexcept : s_(std::move(o.s_)) {}
  Receiver& operator=(Receiver&& o) noexcept {
    if (this != &o) {
      close();
      s_ = std::move(o.s_);
    }
    return *this;
  }
  ~Receiver() { close(); }

  // Takes one waiting value without blocking.
  RecvStatus try_recv(T& out) {
    if (!s_) return RecvStatus::Disconnected;
    std::lock_guard lock(s_->mutex);
    if (!s_->queue.empty()) {
      out = std::move(s_->queue.front());
      s_->queue.pop_front();
      return RecvStatus::Value;
    }
    return s_->senders == 0 ? RecvStatus::Disconnected : RecvStatus::Empty;
  }
  // The same without telling "empty" from "disconnected"; T needs no default constructor.
  std::optional<T> try_recv() {
    if (!s_) return std::nullopt;
    std::lock_guard lock(s_->mutex);
    if (s_->queue.empty()) return std::nullopt;
    std::optional<T> value(std::move(s_->queue.front()));
    s_->queue.pop_front();
    return value;
  }

 private:
  void close() {
    std::deque<T> dropped;  // destroyed outside the lock: a value may own a sender itself
    if (s_) {
      std::lock_guard lock(s_->mutex);
      s_->receiver_alive = false;
      dropped.swap(s_->queue);
    }
    s_.reset();
  }
  std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto s = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(s), Receiver<T>(s)};
}

}  // namespace tarn
