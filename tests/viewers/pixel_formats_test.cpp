// Decoder pixel layouts into straight RGBA: rows with padding and three channels, cairo's
// premultiplied BGRA converted where it lies, and pictures scaled down to a preview's side.
#include "viewers/pixel_formats.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn::test {
namespace {

TEST(PixelFormats, RowsOfEveryLayoutBecomeStraightRgba) {
  // Two rows of two RGB pixels, each row padded to eight bytes.
  const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  const PixelRows rows{rgb.data(), 2, 2, 8, 3};
  std::vector<uint8_t> out(2 * 4);
  copy_rgba_rows(rows, 1, 1, out.data());  // the second row alone
  EXPECT_EQ(out, (std::vector<uint8_t>{7, 8, 9, 255, 10, 11, 12, 255}));
  EXPECT_EQ(rgba_from_rows(rgb.data(), 2, 2, 8, 3).pixels,
            (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));

  // In place, with a stride wider than the row: the padding is left alone.
  std::vector<uint8_t> bgra = {0, 0, 255, 255, 0, 64, 128, 128, 9, 9, 0, 0, 0, 0, 0, 0};
  straighten_premultiplied_bgra(bgra.data(), 3, 1, 16);
  const RgbaImage copied = rgba_from_premultiplied_bgra(std::vector<uint8_t>{0, 0, 255, 255, 0, 64, 128, 128, 9, 9, 0, 0}.data(), 3, 1, 12);
  EXPECT_EQ(std::vector<uint8_t>(bgra.begin(), bgra.begin() + 12), copied.pixels);
  EXPECT_EQ(copied.pixels, (std::vector<uint8_t>{255, 0, 0, 255, 255, 128, 0, 128, 0, 0, 0, 0}));
  EXPECT_EQ(bgra[12], 0);
}

TEST(PixelFormats, ScaledToFitKeepsTheProportions) {
  // 8 × 2 pixels whose columns count up: scaled to a side of 4, every other column is kept.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 2; ++y)
    for (uint8_t x = 0; x < 8; ++x) rgba.insert(rgba.end(), {x, uint8_t(y), 0, 200});
  const RgbaImage half = scaled_to_fit(PixelRows{rgba.data(), 8, 2, 32, 4}, 4);
  EXPECT_EQ(half.width, 4u);
  EXPECT_EQ(half.height, 1u);
  EXPECT_EQ(half.pixels, (std::vector<uint8_t>{1, 1, 0, 200, 3, 1, 0, 200, 5, 1, 0, 200, 7, 1, 0, 200}));
  // A tall thin picture keeps at least one pixel across; one that fits is kept whole.
  std::vector<uint8_t> tall(1 * 100 * 3, 7);
  const RgbaImage thin = scaled_to_fit(PixelRows{tall.data(), 1, 100, 3, 3}, 10);
  EXPECT_EQ(thin.width, 1u);
  EXPECT_EQ(thin.height, 10u);
  EXPECT_EQ(thin.pixels[3], 255);
  EXPECT_EQ(scaled_to_fit(PixelRows{rgba.data(), 8, 2, 32, 4}, 8).pixels, rgba);
}

}  // namespace
}  // namespace tarn::test
