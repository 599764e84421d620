// Zoom steps from the shown zoom, their bounds, the gesture factor and the percentage label.
#include "viewers/zoom_math.h"

#include <gtest/gtest.h>

namespace tarn::test {
namespace {

TEST(ZoomMath, StepsStartFromTheShownZoomAndKeepOnlyTheirOwnBound) {
  struct Case {
    float from, in, out;
  };
  const Case cases[] = {
      {1.0f, 1.25f, 0.8f},
      {1.25f, 1.5625f, 1.0f},
      {1.5625f, 1.953125f, 1.25f},
      {16.0f, 16.0f, 12.8f},
      {14.0f, 16.0f, 11.2f},
      {0.05f, 0.0625f, 0.05f},
      {0.02f, 0.025f, 0.05f},  // a fit below the floor: "+" may stay below it, "−" lifts to it
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(zoom_in(c.from), c.in) << c.from;
    EXPECT_FLOAT_EQ(zoom_out(c.from), c.out) << c.from;
  }
}

TEST(ZoomMath, GestureMultipliesWithinBothBounds) {
  EXPECT_FLOAT_EQ(zoom_by(10.0f, 2.0f), 16.0f);
  EXPECT_FLOAT_EQ(zoom_by(0.1f, 0.1f), 0.05f);
  EXPECT_FLOAT_EQ(zoom_by(1.0f, 1.1f), 1.1f);
  // Successive frames of a pinch compound.
  EXPECT_FLOAT_EQ(zoom_by(zoom_by(1.0f, 1.1f), 1.1f), 1.21f);
  // Ctrl + wheel: a notch is one step either way, fractions in between, none is no change.
  EXPECT_FLOAT_EQ(wheel_zoom_factor(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(wheel_zoom_factor(1.0f), 1.25f);
  EXPECT_FLOAT_EQ(wheel_zoom_factor(-1.0f), 0.8f);
  EXPECT_FLOAT_EQ(wheel_zoom_factor(2.0f), 1.5625f);
  EXPECT_GT(wheel_zoom_factor(0.5f), 1.0f);
  EXPECT_LT(wheel_zoom_factor(0.5f), 1.25f);
}

TEST(ZoomMath, PercentLabelRoundsTiesToEven) {
  struct Case {
    float zoom;
    const char* text;
  };
  const Case cases[] = {{1.0f, "100%"}, {1.5625f, "156%"}, {1.953125f, "195%"}, {0.8f, "80%"},
                        {0.05f, "5%"},  {0.02f, "2%"},     {0.625f, "62%"},     {0.375f, "38%"},
                        {16.0f, "1600%"}};
  for (const Case& c : cases) EXPECT_EQ(zoom_percent_text(c.zoom), c.text) << c.zoom;
}

}  // namespace
}  // namespace tarn::test
