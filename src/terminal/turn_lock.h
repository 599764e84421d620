// A lock taken in turns: whoever asks first gets it first (a ticket lock). A thread that
// re-locks at once, as the terminal's reader does between pieces of output, cannot get ahead of
// one that already waits, so the frame waits for at most the hold under way. The holder can
// also ask whether anyone waits and hand over early. No ImGui here.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tarn {

class TurnLock {
 public:
  void lock();
  void unlock();
  // True when another thread waits for its turn (asked by the holder).
  bool others_waiting() const;

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::atomic<uint64_t> next_{0};     // the ticket the next caller of lock() draws
  std::atomic<uint64_t> serving_{0};  // the ticket that holds the lock, or gets it next
};

}  // namespace tarn
