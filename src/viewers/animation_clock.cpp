#include "viewers/animation_clock.h"

namespace tarn {

AnimationMoment animation_moment(const std::vector<std::chrono::milliseconds>& delays,
                                 std::chrono::milliseconds elapsed) {
  if (delays.size() <= 1) return {};
  int64_t period = 0;
  for (auto d : delays) period += std::max<int64_t>(d.count(), 0);
  if (period == 0) return {};
  const int64_t t = std::max<int64_t>(elapsed.count(), 0) % period;
  int64_t sum = 0;
  for (size_t i = 0; i < delays.size(); ++i) {
    sum += std::max<int64_t>(delays[i].count(), 0);
    if (sum > t) return AnimationMoment{i, std::chrono::milliseconds(sum - t)};
  }
  return {};  // not reached: the last running sum is the period, which exceeds t
}

}  // namespace tarn
