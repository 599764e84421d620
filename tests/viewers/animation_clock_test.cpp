// Which animation frame shows at a moment and how long until the next is due.
#include "viewers/animation_clock.h"

#include <gtest/gtest.h>

namespace tarn::test {
namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

TEST(AnimationClock, FrameAndNextChangeThroughTheLoop) {
  const std::vector<ms> delays{100ms, 20ms, 20ms};  // a 140 ms period
  struct Case {
    ms elapsed;
    size_t frame;
    ms next;
  };
  const Case cases[] = {
      {0ms, 0, 100ms},   {99ms, 0, 1ms},    {100ms, 1, 20ms}, {119ms, 1, 1ms}, {120ms, 2, 20ms},
      {130ms, 2, 10ms},  {139ms, 2, 1ms},   {140ms, 0, 100ms},  // the loop starts again
      {150ms, 0, 90ms},  {270ms, 2, 10ms},  {14000ms + 101ms, 1, 19ms},
      {-5000ms, 0, 100ms},  // a clock that reads earlier than the start shows the first frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed.count());
    EXPECT_EQ(animation_moment(delays, c.elapsed), (AnimationMoment{c.frame, c.next}));
  }
}

TEST(AnimationClock, RepaintingWhenDueWalksEveryFrameInOrder) {
  // A loop that sleeps exactly until each change sees every frame once per period, in order,
  // and no moment in between.
  const std::vector<ms> delays{20ms, 50ms, 30ms, 100ms};
  ms t = 0ms;
  std::vector<size_t> seen;
  for (int i = 0; i < 8; ++i) {
    const AnimationMoment m = animation_moment(delays, t);
    seen.push_back(m.frame);
    ASSERT_TRUE(m.next_change);
    EXPECT_EQ(*m.next_change, delays[m.frame]);  // woken at a change, the whole delay remains
    t += *m.next_change;
  }
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(t, 400ms);
}

TEST(AnimationClock, NothingMovesWithOneFrameOrNoDuration) {
  EXPECT_EQ(animation_moment({100ms}, 500ms), AnimationMoment{});
  EXPECT_EQ(animation_moment({}, 500ms), AnimationMoment{});
  EXPECT_EQ(animation_moment({0ms, 0ms}, 7ms), AnimationMoment{});
  // Frames without duration in a moving animation are passed over.
  EXPECT_EQ(animation_moment({0ms, 30ms, 0ms, 30ms}, 35ms), (AnimationMoment{3, 25ms}));
}

}  // namespace
}  // namespace tarn::test
