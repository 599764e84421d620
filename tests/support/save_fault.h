// A failure injected into every save for the life of the object: the given step fails with
// the errno value, whichever way the temporary is made (a full disk refuses both).
#pragma once
#include <atomic>

#include "core/atomic_save.h"

namespace tarn::test {

class InjectedSaveFault {
 public:
  InjectedSaveFault(SaveStep step, int err) {
    step_ = step;
    err_ = err;
    set_save_fault([](SaveStep s, SaveTemp) { return s == step_.load() ? err_.load() : 0; });
  }
  ~InjectedSaveFault() { set_save_fault(nullptr); }
  InjectedSaveFault(const InjectedSaveFault&) = delete;
  InjectedSaveFault& operator=(const InjectedSaveFault&) = delete;

 private:
  static inline std::atomic<SaveStep> step_{SaveStep::Create};
  static inline std::atomic<int> err_{0};
};

}  // namespace tarn::test
