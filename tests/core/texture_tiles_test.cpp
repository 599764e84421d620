// Cutting a picture into textures no larger than the GPU's limit.
#include "core/texture_tiles.h"

#include <gtest/gtest.h>

namespace tarn::test {
namespace {

TEST(TextureTiles, WholePictureWhenItFitsOrNoLimitIsKnown) {
  EXPECT_EQ(plan_texture_tiles(16384, 16384, 16384), (std::vector<TileRect>{{0, 0, 16384, 16384}}));
  EXPECT_EQ(plan_texture_tiles(5, 3, 0), (std::vector<TileRect>{{0, 0, 5, 3}}));
  EXPECT_TRUE(plan_texture_tiles(0, 10, 64).empty());
  EXPECT_TRUE(plan_texture_tiles(10, 0, 64).empty());
}

TEST(TextureTiles, GridOfAsFewNearlyEqualTilesAsTheLimitAllows) {
  struct Case {
    uint32_t w, h, max;
    uint32_t cols, rows;
  };
  const Case cases[] = {
      {16385, 10, 16384, 2, 1},  // one pixel over: two halves, not 16384 + a sliver
      {200, 100, 64, 4, 2},      // both ways
      {64, 65, 64, 1, 2},
      {100000, 1300, 16384, 7, 1},
      {7, 7, 1, 7, 7},           // one pixel per tile at the extreme
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " max " + std::to_string(c.max));
    const std::vector<TileRect> tiles = plan_texture_tiles(c.w, c.h, c.max);
    ASSERT_EQ(tiles.size(), size_t(c.cols) * c.rows);
    uint64_t area = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
      const TileRect& t = tiles[i];
      EXPECT_GT(t.width, 0u);
      EXPECT_GT(t.height, 0u);
      EXPECT_LE(t.width, c.max);
      EXPECT_LE(t.height, c.max);
      EXPECT_LE(t.x + t.width, c.w);
      EXPECT_LE(t.y + t.height, c.h);
      // Row by row, each tile starting where its left neighbour ends; sizes within a pixel.
      const size_t col = i % c.cols, row = i / c.cols;
      EXPECT_EQ(t.x, col == 0 ? 0u : tiles[i - 1].x + tiles[i - 1].width);
      EXPECT_EQ(t.y, row == 0 ? 0u : tiles[i - c.cols].y + tiles[i - c.cols].height);
      EXPECT_LE(tiles[0].width - t.width, 1u);
      EXPECT_LE(tiles[0].height - t.height, 1u);
      area += uint64_t(t.width) * t.height;
    }
    EXPECT_EQ(area, uint64_t(c.w) * c.h);  // covered exactly once
  }
}

}  // namespace
}  // namespace tarn::test
