// Which frame of an animation shows at a moment, and when the next one is due. The animation
// runs on a clock from when it was opened and loops for ever; the frame loop sleeps until the
// shown frame's time is up rather than redrawing on a fixed beat. Pure.
#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace tarn {

struct AnimationMoment {
  size_t frame = 0;
  // How long after the moment asked about the shown frame gives way; none when nothing
  // moves (a single frame, or frames without duration).
  std::optional<std::chrono::milliseconds> next_change;
  friend bool operator==(const AnimationMoment&, const AnimationMoment&) = default;
};

// `delays`: each frame's delay in whole milliseconds, in order; `elapsed`: time since the
// clock started (earlier counts as 0). The time is taken modulo the period (the sum of the
// delays); the frame shown is the first whose running sum of delays exceeds it.
AnimationMoment animation_moment(const std::vector<std::chrono::milliseconds>& delays, std::chrono::milliseconds elapsed);

}  // namespace tarn
