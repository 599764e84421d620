// Where a zoomed picture sits in its view and which checkerboard squares are painted.
#include "viewers/image_layout.h"

#include <gtest/gtest.h>

namespace tarn::test {
namespace {

TEST(ImageLayout, MarginsCentreWhatFitsAndVanishWhereThePictureIsLarger) {
  struct Case {
    float avail_w, avail_h, w, h, mx, my;
  };
  const Case cases[] = {
      {500, 300, 100, 100, 200, 100},  // 100 x 100 at 1.0
      {500, 300, 800, 800, 0, 0},      // the same at 8.0 starts at the top-left corner
      {500, 300, 800, 100, 0, 100},    // wider only: centred vertically
      {500, 300, 500, 300, 0, 0},
  };
  for (const Case& c : cases) {
    const ImageMargins m = image_margins(c.avail_w, c.avail_h, c.w, c.h);
    EXPECT_FLOAT_EQ(m.x, c.mx) << c.w;
    EXPECT_FLOAT_EQ(m.y, c.my) << c.h;
  }
}

TEST(ImageLayout, CheckerSquaresTouchingTheVisiblePart) {
  // A 5 x 5 point picture: one light square, cut to it, covers it.
  CheckerSquares tiny = checker_squares({10, 10, 15, 15}, {0, 0, 500, 300});
  EXPECT_EQ(tiny.count(), 1);
  EXPECT_TRUE(checker_square_light(tiny.row_begin, tiny.col_begin));

  // A picture 12 000 points square scrolled to its middle: only the squares of the view.
  const ScreenRect picture{-6000, -6000, 6000, 6000};
  const ScreenRect view{0, 0, 500, 300};
  CheckerSquares middle = checker_squares(picture, view);
  EXPECT_EQ(middle.row_begin, 500);  // (0 - -6000) / 12
  EXPECT_EQ(middle.row_end, 525);    // ceil(6300 / 12)
  EXPECT_EQ(middle.col_begin, 500);
  EXPECT_EQ(middle.col_end, 542);    // ceil(6500 / 12)
  EXPECT_LE(middle.count(), (500 / 12 + 2) * (300 / 12 + 2));

  // Half-visible squares at the edges count; a square just past the edge does not.
  CheckerSquares edge = checker_squares({0, 0, 100, 100}, {6, 13, 24, 24});
  EXPECT_EQ(edge.col_begin, 0);
  EXPECT_EQ(edge.col_end, 2);
  EXPECT_EQ(edge.row_begin, 1);
  EXPECT_EQ(edge.row_end, 2);

  // Scrolled out of view: nothing beyond the base.
  EXPECT_EQ(checker_squares({0, 0, 100, 100}, {200, 0, 300, 100}).count(), 0);
  // Squares alternate, the top-left one light.
  EXPECT_TRUE(checker_square_light(0, 0));
  EXPECT_FALSE(checker_square_light(0, 1));
  EXPECT_FALSE(checker_square_light(1, 0));
  EXPECT_TRUE(checker_square_light(501, 501));
}

TEST(ImageLayout, ScrollViewLosesTheScrollbarsItsContentNeeds) {
  const float bar = 14.0f;
  struct Case {
    float cw, ch, w, h;
  };
  const Case cases[] = {
      {100, 100, 500, 300},   // fits: no bars
      {100, 400, 486, 300},   // tall: a vertical bar
      {600, 100, 500, 286},   // wide: a horizontal bar
      {490, 295, 500, 300},   // fits both ways
      {495, 400, 486, 286},   // tall, and then too wide beside the vertical bar
      {600, 290, 486, 286},   // wide, and then too tall above the horizontal bar
  };
  for (const Case& c : cases) {
    const PointSize v = scroll_view_size(500, 300, c.cw, c.ch, bar);
    EXPECT_FLOAT_EQ(v.w, c.w) << c.cw << "x" << c.ch;
    EXPECT_FLOAT_EQ(v.h, c.h) << c.cw << "x" << c.ch;
  }
}

}  // namespace
}  // namespace tarn::test
