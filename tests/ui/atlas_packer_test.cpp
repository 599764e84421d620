// Places in the font texture: no overlap, padding kept, the texture grows instead of failing,
// and growing never moves what was placed.
#include "ui/glyphs/atlas_packer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tarn::test {
namespace {

bool overlap_with_padding(const AtlasRect& a, const AtlasRect& b, int pad) {
  return a.x < b.x + b.w + pad && b.x < a.x + a.w + pad && a.y < b.y + b.h + pad && b.y < a.y + a.h + pad;
}

TEST(AtlasPacker, PlacesWithoutOverlapAndGrowsKeepingEveryPlace) {
  AtlasPacker packer(64, 64, 1024);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> side(1, 24);
  std::vector<AtlasRect> placed;
  int grew = 0;
  for (int i = 0; i < 900; ++i) {
    int w = side(rng), h = side(rng);
    auto r = packer.place(w, h);
    ASSERT_TRUE(r) << "rectangle " << i;
    EXPECT_EQ(r->w, w);
    EXPECT_EQ(r->h, h);
    grew += packer.take_grown();
    placed.push_back(*r);
  }
  EXPECT_GT(grew, 0);
  for (size_t i = 0; i < placed.size(); ++i) {
    const AtlasRect& a = placed[i];
    EXPECT_GE(a.x, 1);
    EXPECT_GE(a.y, 1);
    EXPECT_LE(a.x + a.w + 1, packer.width());
    EXPECT_LE(a.y + a.h + 1, packer.height());
    for (size_t j = i + 1; j < placed.size(); ++j)
      ASSERT_FALSE(overlap_with_padding(a, placed[j], 1)) << i << " and " << j;
  }
  // Doubling keeps the texture a power of two and only as large as needed: a square texture a
  // quarter of the size could not have held the area placed.
  long area = 0;
  for (const AtlasRect& r : placed) area += long(r.w + 1) * (r.h + 1);
  EXPECT_GT(area, long(packer.width()) * packer.height() / 4);
}

TEST(AtlasPacker, GrowsAlternatelyAndStopsAtTheLargestSize) {
  AtlasPacker packer(16, 16, 32);
  EXPECT_TRUE(packer.place(14, 14));  // fills the first size
  EXPECT_FALSE(packer.take_grown());
  EXPECT_TRUE(packer.place(14, 14));
  EXPECT_TRUE(packer.take_grown());
  EXPECT_EQ(packer.width(), 32);
  EXPECT_EQ(packer.height(), 16);
  EXPECT_TRUE(packer.place(14, 14));  // beside the first, on the lengthened shelf
  EXPECT_TRUE(packer.place(14, 14));
  EXPECT_EQ(packer.height(), 32);
  EXPECT_FALSE(packer.place(40, 2)) << "wider than the largest texture";
  EXPECT_FALSE(packer.place(0, 3));
  EXPECT_FALSE(packer.place(20, 20)) << "the largest texture is full";
}

TEST(AtlasPacker, TheDirtyRectangleCoversWhatWasPlacedSinceItWasTaken) {
  AtlasPacker packer(128, 128, 128);
  EXPECT_EQ(packer.take_dirty(), AtlasRect{});
  auto a = *packer.place(10, 12);
  auto b = *packer.place(30, 12);
  auto c = *packer.place(8, 40);
  AtlasRect d = packer.take_dirty();
  for (const AtlasRect& r : {a, b, c}) {
    EXPECT_LE(d.x, r.x);
    EXPECT_LE(d.y, r.y);
    EXPECT_GE(d.x + d.w, r.x + r.w);
    EXPECT_GE(d.y + d.h, r.y + r.h);
  }
  EXPECT_EQ(packer.take_dirty(), AtlasRect{});
  auto e = *packer.place(5, 5);
  EXPECT_EQ(packer.take_dirty(), e);
}

}  // namespace
}  // namespace tarn::test
