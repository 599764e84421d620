// When the loop gives freed memory back: the first rest always, later rests only after enough
// work and time since the last release; a rest that releases nothing leaves the record alone.
#include <gtest/gtest.h>

#include "app/memory_release.h"

namespace tarn::test {
namespace {

TEST(MemoryRelease, FirstRestReleasesThenWorkAndTimeBothGateTheNext) {
  MemoryRelease r;
  EXPECT_TRUE(memory_release_due(r, 10.0, 0.5)) << "the first rest after the start";
  struct Case {
    double now, cpu;
    bool due;
    const char* why;
  };
  const Case cases[] = {
      {10.2, 2.0, false, "much work, but within a second of the last release"},
      {30.0, 0.55, false, "long after, but the caret's blinks are no work"},
      {30.5, 0.59, false, "work adds up from the last release, not from the last look"},
      {31.0, 0.61, true, "enough work and time since the release at 10 s"},
      {31.5, 5.0, false, "a second must pass again after that release"},
      {32.1, 5.0, true, "and then it may"},
  };
  for (const Case& c : cases) EXPECT_EQ(memory_release_due(r, c.now, c.cpu), c.due) << c.why;
}

}  // namespace
}  // namespace tarn::test
