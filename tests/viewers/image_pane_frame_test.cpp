// The image pane in whole headless frames: pictures over the GPU's texture limit shown as
// tiles, the zoom gesture (Ctrl + wheel, pinch) over the picture and, for a PDF, over its page
// bar only, and the point under the pointer kept in place as the zoom changes.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <set>

#include "app/headless.h"
#include "core/files.h"
#include "support/fixtures.h"
#include "support/pane_frames.h"
#include "support/picture_bytes.h"
#include "support/temp_dir.h"
#include "support/ui_test_frame.h"
#include "viewers/pdf_render.h"
#include "viewers/picture_load.h"
#include "window/open_path.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The textures the last frame drew with.
std::set<uint64_t> drawn_textures() {
  std::set<uint64_t> ids;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int i = 0; data && i < data->CmdListsCount; ++i)
    for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
      ids.insert(uint64_t(reinterpret_cast<intptr_t>(cmd.GetTexID())));
  return ids;
}

struct ImagePane : PaneFramesFixture {
  ImageView& open_picture(const char* name, int w, int h) {
    open_path(app, dir.write(name, encode_picture("png", w, h)));
    finish_picture_loads(app);
    return std::get<ImageView>(app.active().kind);
  }
  // One frame with the zoom modifier held and `notches` of the wheel.
  void ctrl_wheel(float notches) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    io.MouseWheel = notches;
    ui.frame(app);
    io.KeyCtrl = false;
  }
};

TEST_F(ImagePane, APictureOverTheTextureLimitIsShownInTiles) {
  ui.set_texture_limit(64);
  ImageView& v = open_picture("wide.png", 200, 100);
  ui.frame(app);
  ui.frame(app);
  EXPECT_EQ(app.status_message.find("Cannot"), std::string::npos) << app.status_message;
  ASSERT_TRUE(v.frames[0].uploaded());
  const TextureRef& texture = std::get<TextureRef>(v.frames[0].image);
  EXPECT_EQ(texture->width, 200u);
  EXPECT_EQ(texture->height, 100u);
  ASSERT_EQ(texture->tiles.size(), 8u);  // 4 columns of 50, 2 rows of 50
  EXPECT_EQ(ui.oversized_uploads(), 0u);
  EXPECT_EQ(ui.uploads(), 8u);
  // Every tile is drawn (the picture fits the pane at Fit).
  const std::set<uint64_t> drawn = drawn_textures();
  for (const GpuTexture::Tile& tile : texture->tiles) {
    EXPECT_LE(tile.texture->width, 64u);
    EXPECT_LE(tile.texture->height, 64u);
    EXPECT_TRUE(drawn.count(tile.texture->id)) << tile.rect.x << "," << tile.rect.y;
  }
  // Under the limit a picture is one texture, as before.
  ImageView& small = open_picture("small.png", 64, 64);
  ui.frame(app);
  ASSERT_TRUE(small.frames[0].uploaded());
  EXPECT_TRUE(std::get<TextureRef>(small.frames[0].image)->tiles.empty());
  EXPECT_EQ(ui.oversized_uploads(), 0u);
}

TEST_F(ImagePane, TheCheckerboardUnderThePictureHasOnlyItsVisibleSquares) {
  ImageView& v = open_picture("p.png", 100, 100);
  v.zoom = ViewerZoomCustom{1.0f};
  ui.frame(app);
  ImGuiWindow* area = drawn_window("image_scroll");
  ASSERT_NE(area, nullptr);
  auto vertices_of = [&](ImU32 colour) {
    size_t n = 0;
    for (const ImDrawVert& vert : area->DrawList->VtxBuffer) n += vert.col == colour;
    return n;
  };
  // 100 points a side: 9 × 9 squares of 12 points, 41 of them light (the top-left one is),
  // each a rectangle of 4 vertices, over one base rectangle.
  EXPECT_EQ(vertices_of(IM_COL32(0x41, 0x41, 0x41, 255)), 41u * 4);
  EXPECT_EQ(vertices_of(IM_COL32(0x32, 0x32, 0x32, 255)), 4u);
  // At 16x (1600 points a side, far larger than the view) only the squares in view are
  // painted: about half of those that fit in it.
  v.zoom = ViewerZoomCustom{16.0f};
  ui.frame(app);
  area = drawn_window("image_scroll");
  ASSERT_NE(area, nullptr);
  const ImVec2 view = area->InnerRect.GetSize();
  const size_t in_view = size_t((view.x / 12 + 1) * (view.y / 12 + 1));
  EXPECT_LE(vertices_of(IM_COL32(0x41, 0x41, 0x41, 255)), (in_view / 2 + 2) * 4);
  EXPECT_GT(vertices_of(IM_COL32(0x41, 0x41, 0x41, 255)), in_view / 4 * 4);
}

TEST_F(ImagePane, CtrlWheelOverThePictureZoomsAroundThePointer) {
  ImageView& v = open_picture("big.png", 600, 400);
  v.zoom = ViewerZoomCustom{2.0f};  // 1200 x 800 points: larger than the view both ways
  ui.frame(app);
  ui.frame(app);
  ImGuiWindow* area = drawn_window("image_scroll");
  ASSERT_NE(area, nullptr);
  ASSERT_LT(area->InnerRect.GetWidth(), 1200.0f);
  ASSERT_LT(area->InnerRect.GetHeight(), 800.0f);
  // The pointer over picture pixel (150, 100), a quarter of the way in both ways.
  const ImVec2 pointer(area->InnerRect.Min.x + 300.0f, area->InnerRect.Min.y + 200.0f);
  ui.mouse_move(pointer.x, pointer.y);
  ui.frame(app);
  ctrl_wheel(1.0f);
  ASSERT_TRUE(std::holds_alternative<ViewerZoomCustom>(v.zoom));
  EXPECT_FLOAT_EQ(std::get<ViewerZoomCustom>(v.zoom).factor, 2.5f);
  ui.frame(app);
  area = drawn_window("image_scroll");
  ASSERT_NE(area, nullptr);
  // The same pixel is still under the pointer: 150 × 2.5 - 300 = 75 points scrolled.
  EXPECT_NEAR(area->Scroll.x, 75.0f, 1.0f);
  EXPECT_NEAR(area->Scroll.y, 50.0f, 1.0f);
  EXPECT_NEAR((area->Scroll.x + pointer.x - area->InnerRect.Min.x) / 2.5f, 150.0f, 0.5f);

  // The pointer outside the pane (over the sidebar): the wheel leaves the zoom alone.
  ui.mouse_move(5.0f, 300.0f);
  ui.frame(app);
  ctrl_wheel(1.0f);
  EXPECT_FLOAT_EQ(std::get<ViewerZoomCustom>(v.zoom).factor, 2.5f);
  // Without the modifier the wheel only scrolls.
  ui.mouse_move(pointer.x, pointer.y);
  ui.frame(app);
  ImGui::GetIO().MouseWheel = -1.0f;
  ui.frame(app);
  EXPECT_FLOAT_EQ(std::get<ViewerZoomCustom>(v.zoom).factor, 2.5f);
}

TEST_F(ImagePane, APinchZoomsFromTheShownZoomWithinTheBounds) {
  ImageView& v = open_picture("p.png", 100, 100);
  ui.frame(app);
  ImGuiWindow* area = drawn_window("image_scroll");
  ASSERT_NE(area, nullptr);
  ui.mouse_move(area->InnerRect.GetCenter().x, area->InnerRect.GetCenter().y);
  ui.frame(app);
  FrameInput pinch;
  pinch.pinch = 1.5f;
  ui.frame(app, pinch);  // from Fit, which shows the picture at 1.0
  ASSERT_TRUE(std::holds_alternative<ViewerZoomCustom>(v.zoom));
  EXPECT_FLOAT_EQ(std::get<ViewerZoomCustom>(v.zoom).factor, 1.5f);
  pinch.pinch = 20.0f;
  ui.frame(app, pinch);
  EXPECT_FLOAT_EQ(std::get<ViewerZoomCustom>(v.zoom).factor, 16.0f);
  ui.frame(app);  // no pinch: nothing changes
  EXPECT_FLOAT_EQ(std::get<ViewerZoomCustom>(v.zoom).factor, 16.0f);
}

TEST_F(ImagePane, PdfZoomsOnlyOverItsPageBar) {
  open_path(app, dir.write("a.pdf", make_pdf({{}, {}})));
  finish_pdf_opening(app);
  PdfView& v = std::get<PdfView>(app.active().kind);
  for (int i = 0; i < 3; ++i) ui.frame(app);
  ImGuiWindow* pages = drawn_window("pdf_scroll");
  ASSERT_NE(pages, nullptr);
  // Over the pages: Ctrl + wheel does not zoom.
  ui.mouse_move(pages->InnerRect.GetCenter().x, pages->InnerRect.GetCenter().y);
  ui.frame(app);
  ctrl_wheel(1.0f);
  EXPECT_TRUE(std::holds_alternative<ViewerZoomFit>(v.zoom));
  // Over the first button of the page bar, the row above the separator: it does.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float row_mid = pages->Pos.y - 2.0f * style.ItemSpacing.y - 1.0f - ImGui::GetFrameHeight() / 2.0f;
  ui.mouse_move(pages->Pos.x + 8.0f, row_mid);
  ui.frame(app);
  ctrl_wheel(1.0f);
  EXPECT_TRUE(std::holds_alternative<ViewerZoomCustom>(v.zoom));
}

// A picture whose helper fails goes as the answer comes, in the frames that follow: shown in
// the split pane beside the active tab, or in a tab nobody looks at.
TEST_F(ImagePane, ABrokenPictureLeavesNoTabWhereverItWasShown) {
  const fs::path broken = dir.write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect");
  open_path(app, dir.write("a.txt", "a\n"));
  const DocumentId a = app.active().id;
  open_path(app, dir.write("b.txt", "b\n"));
  const DocumentId b = app.active().id;
  auto settle = [&] {
    ASSERT_TRUE(eventually([] { return running_picture_loads() == 0; }, 120s));
    for (int i = 0; i < 3; ++i) ui.frame(app);
  };
  auto tabs = [&] {
    std::vector<DocumentId> ids;
    for (const Document& d : app.documents) ids.push_back(d.id);
    return ids;
  };
  const std::string why = "Cannot open " + canonical_or_same(broken).string() + ": XML parse error: ";

  open_path(app, broken);
  const DocumentId split = app.active().id;
  app.active_document = a;
  app.layout.split_view = true;
  app.layout.split_document = split;
  ui.frame(app);
  settle();
  EXPECT_EQ(tabs(), (std::vector<DocumentId>{a, b}));
  EXPECT_EQ(app.active_document, a);
  EXPECT_EQ(app.layout.split_document, b);
  EXPECT_EQ(app.status_message.rfind(why, 0), 0u) << app.status_message;

  app.layout.split_view = false;
  app.status_message.clear();
  open_path(app, broken);
  app.active_document = b;
  ui.frame(app);
  settle();
  EXPECT_EQ(tabs(), (std::vector<DocumentId>{a, b}));
  EXPECT_EQ(app.active_document, b);
  EXPECT_EQ(app.status_message.rfind(why, 0), 0u) << app.status_message;
}

}  // namespace
}  // namespace tarn::test
