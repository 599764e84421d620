// Uploading pictures within the GPU's texture limit, and drawing tiled textures.
#include "ui/textures.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <set>

#include "app/headless.h"

namespace tarn::test {
namespace {

RgbaImage picture(uint32_t w, uint32_t h) {
  RgbaImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
  for (size_t i = 0; i < img.pixels.size(); i += 4) img.pixels[i] = uint8_t(i / 4);
  return img;
}

struct Uploads {
  std::vector<TileRect> parts;
  std::vector<uint64_t> released;
  size_t fail_at = SIZE_MAX;  // the upload that fails, as a GPU out of memory would
};

TextureUploader recording(Uploads& u) {
  return [&u](const RgbaImage&, const TileRect& part, const std::string&) -> TextureRef {
    if (u.parts.size() == u.fail_at) return nullptr;
    u.parts.push_back(part);
    auto t = std::make_shared<GpuTexture>();
    t->id = 100 + u.parts.size();
    t->width = part.width;
    t->height = part.height;
    t->release = [&u](uint64_t id) { u.released.push_back(id); };
    return t;
  };
}

// An ImGui context whose stand-in uploader the test replaces, and puts back afterwards (the
// recording one refers to the test's own records).
struct Textures : ::testing::Test {
  HeadlessUi ui;
  Uploads u;
  void TearDown() override { ui.set_texture_limit(16384); }
};

TEST_F(Textures, APictureOverTheLimitIsUploadedTileByTileNeverWhole) {
  set_texture_uploader(recording(u), 100);
  TextureRef t = upload_texture(picture(250, 90), "frame_0");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name, "frame_0");
  EXPECT_EQ(t->id, 0u);
  EXPECT_EQ(t->width, 250u);
  EXPECT_EQ(t->height, 90u);
  ASSERT_EQ(t->tiles.size(), 3u);
  EXPECT_EQ(u.parts, (std::vector<TileRect>{{0, 0, 84, 90}, {84, 0, 83, 90}, {167, 0, 83, 90}}));
  EXPECT_EQ(t->tiles[1].texture->name, "frame_0@84,0");

  // Drawn over 500 x 180 points, each tile gets its share; tiles outside the clip are skipped.
  ImDrawList dl(ImGui::GetDrawListSharedData());
  dl._ResetForNewFrame();
  dl.PushClipRect(ImVec2(0, 0), ImVec2(300, 200));
  draw_texture(&dl, *t, ImVec2(0, 0), ImVec2(500, 180));
  std::set<uint64_t> drawn;
  for (const ImDrawCmd& cmd : dl.CmdBuffer)
    if (cmd.ElemCount) drawn.insert(uint64_t(reinterpret_cast<intptr_t>(cmd.TextureId)));
  EXPECT_EQ(drawn, (std::set<uint64_t>{101, 102}));  // the third starts at x = 334
  ASSERT_GE(dl.VtxBuffer.Size, 8);
  EXPECT_FLOAT_EQ(dl.VtxBuffer[4].pos.x, 168.0f);  // the second tile from 84 / 250 of the width

  // Freed with the picture.
  t.reset();
  EXPECT_EQ(std::set<uint64_t>(u.released.begin(), u.released.end()), (std::set<uint64_t>{101, 102, 103}));

  // Within the limit: one plain texture.
  TextureRef small = upload_texture(picture(100, 100), "frame_1");
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(small->tiles.empty());
  EXPECT_EQ(u.parts.back(), (TileRect{0, 0, 100, 100}));
}

TEST_F(Textures, AFailedTileFailsThePictureAndFreesTheOthers) {
  u.fail_at = 2;
  set_texture_uploader(recording(u), 50);
  EXPECT_EQ(upload_texture(picture(120, 40), "frame_0"), nullptr);
  EXPECT_EQ(u.released.size(), 2u);
}

}  // namespace
}  // namespace tarn::test
