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

TEST(ZoomMath, FrameGestureIsThePinchElseTheModifiedWheel) {
  EXPECT_FLOAT_EQ(frame_zoom_factor(1.0f, false, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(frame_zoom_factor(1.0f, false, 2.0f), 1.0f);  // the wheel alone scrolls
  EXPECT_FLOAT_EQ(frame_zoom_factor(1.0f, true, 1.0f), 1.25f);
  EXPECT_FLOAT_EQ(frame_zoom_factor(1.0f, true, -1.0f), 0.8f);
  EXPECT_FLOAT_EQ(frame_zoom_factor(1.1f, true, 1.0f), 1.1f);  // a pinch wins
  EXPECT_FLOAT_EQ(frame_zoom_factor(0.9f, false, 0.0f), 0.9f);
}

TEST(ZoomMath, ThePointUnderThePointerStaysPut) {
  // A 1000-pixel picture in a 400-point view. Each case: where the pointer is, the scroll and
  // margin before, the zoom before and after; the point under the pointer must come back to
  // the same place, unless the scroll's range stops it.
  struct Case {
    float scroll, offset, margin, from, to;
    float scroll_after;
  };
  const Case cases[] = {
      {0, 200, 0, 1.0f, 2.0f, 200},      // 200 px under the pointer -> 400 at 2x, scrolled by 200
      {300, 100, 0, 1.0f, 1.25f, 400},   // pixel 400 -> 500 - 100
      {600, 400, 0, 1.0f, 0.5f, 100},    // pixel 1000 (the right edge) -> 500 - 400
      {0, 0, 0, 1.0f, 16.0f, 0},         // the left edge stays at the left edge
      {0, 300, 0, 1.0f, 0.25f, 0},       // now smaller than the view: centred, no scroll
      {100, 399, 0, 1.0f, 1.0001f, 100.05f},
      {0, 10, 50, 0.3f, 3.0f, 0},        // over the margin, left of the picture: scroll stops at 0
      {0, 390, 50, 0.3f, 3.0f, 2600},    // right of it: at most shown size - view size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scroll) + " " + std::to_string(c.offset) + " " + std::to_string(c.to));
    const float p = picture_point_under(c.scroll, c.offset, c.margin, c.from);
    const float after = scroll_keeping_point(p, c.offset, 1000.0f, c.to, 400.0f);
    EXPECT_NEAR(after, c.scroll_after, 0.05f);
    const float shown = 1000.0f * c.to;
    if (after > 0.0f && after < shown - 400.0f) {
      EXPECT_NEAR(picture_point_under(after, c.offset, 0.0f, c.to), p, 1e-3f);
    }
  }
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
