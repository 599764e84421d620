#include "terminal/turn_lock.h"

namespace tarn {

void TurnLock::lock() {
  std::unique_lock hold(mutex_);
  const uint64_t mine = next_.fetch_add(1);
  turn_.wait(hold, [&] { return serving_.load() == mine; });
}

void TurnLock::unlock() {
  {
    std::lock_guard hold(mutex_);
    serving_.fetch_add(1);
  }
  // Every waiter checks its ticket; only the next one goes on.
  turn_.notify_all();
}

bool TurnLock::others_waiting() const { return next_.load() - serving_.load() > 1; }

}  // namespace tarn
