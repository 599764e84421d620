// The Markdown preview drawn headless (ImGui's asserts live): the rich fixture with a local
// picture the helper decodes, scrolled from top to bottom; a large file draws only its visible
// rows; a clicked link comes back to the caller.
#include "viewers/markdown_preview_view.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "app/headless.h"
#include "document/document_edit.h"
#include "support/bar_row.h"
#include "support/fixtures.h"
#include "support/picture_bytes.h"
#include "support/ui_test_frame.h"
#include "viewers/markdown_cache.h"
#include "viewers/picture_load.h"

namespace tarn::test {
namespace {

std::string read_fixture(const char* name) {
  std::ifstream in(std::string(TARN_TEST_DATA_DIR) + "/viewers/data/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

ImGuiWindow* preview_window() { return drawn_window("markdown_preview_scroll"); }

size_t vertices_drawn() {
  ImDrawData* data = ImGui::GetDrawData();
  return data ? static_cast<size_t>(data->TotalVtxCount) : 0;
}

TEST(MarkdownPreviewView, RichFixtureDrawsWithItsPictureAndScrollsToTheEnd) {
  TempDir dir;
  dir.write("pics/red.png", encode_picture("png", 120, 60));
  Document doc = document_with_text(read_fixture("rich.md"));
  doc.path = dir.write("rich.md", doc.text);
  HeadlessUi ui(900, 700);
  auto ctx = std::make_shared<GuiHandle>();
  auto draw = [&] { EXPECT_EQ(markdown_preview(doc, ctx), std::nullopt); };
  ui_frame(ui, draw);
  MarkdownCache& cache = markdown_cache_of(doc);
  ASSERT_FALSE(cache.layout.rows.empty());
  // The picture arrives from the helper; the frames take it and lay the page out again.
  ASSERT_TRUE(eventually([&] {
    ui_frame(ui, draw);
    const PreviewImage* img = markdown_image(cache, 0);
    return img && img->texture;
  }, std::chrono::seconds(60)));
  ui_frame(ui, draw);
  bool shown = false;
  for (const LaidBox& b : cache.layout.boxes) shown = shown || (b.kind == BoxKind::Image && b.image == 0);
  EXPECT_TRUE(shown);
  EXPECT_FLOAT_EQ(markdown_image(cache, 0)->width, 120.0f);
  // The missing picture fails (no helper is started for it) and stays alternative text.
  ASSERT_TRUE(eventually([&] {
    ui_frame(ui, draw);
    const PreviewImage* img = markdown_image(cache, 1);
    return img && img->error;
  }, std::chrono::seconds(60)));
  EXPECT_EQ(markdown_image(cache, 2), nullptr) << "web pictures are not fetched";

  const float height = cache.layout.height;
  ASSERT_GT(height, 700.0f);
  for (float y = 0; y < height + 700; y += 250) {
    cache.scroll_to = y;
    ui_frame(ui, draw);
    ui_frame(ui, draw);
  }
  ImGuiWindow* w = preview_window();
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->Scroll.y, w->ScrollMax.y, 1.0f);
  EXPECT_GT(w->ScrollMax.y, 0.0f);
  EXPECT_EQ(cache.parses, 1u);
}

TEST(MarkdownPreviewView, ALargeFileDrawsOnlyWhatIsVisible) {
  std::string small_text = "# Title\n\nA paragraph of *some* words with `code` and a [link](https://x.y).\n\n";
  std::string big;
  while (big.size() < 1024 * 1024) big += small_text + "- item\n- item two\n\n```cpp\nint x = 1;\n```\n\n";
  Document small = document_with_text(small_text + small_text + small_text);
  Document large = document_with_text(big);
  HeadlessUi ui(900, 700);
  ui_frame(ui, [&] { markdown_preview(small); });
  ui_frame(ui, [&] { markdown_preview(small); });
  const size_t small_vertices = vertices_drawn();
  // The first frames lay out, and again once the atlas holds the page's glyphs.
  for (int i = 0; i < 3; ++i) ui_frame(ui, [&] { markdown_preview(large); });
  const uint64_t layouts = markdown_cache_of(large).layouts;
  for (int step = 1; step <= 4; ++step) {
    markdown_cache_of(large).scroll_to = markdown_cache_of(large).layout.height * step / 5;
    ui_frame(ui, [&] { markdown_preview(large); });
  }
  ui_frame(ui, [&] { markdown_preview(large); });
  const size_t large_vertices = vertices_drawn();
  EXPECT_GT(markdown_cache_of(large).layout.rows.size(), 10000u);
  // A full window of rows, not the whole file: within a few windows' worth of the small page.
  EXPECT_LT(large_vertices, std::max<size_t>(small_vertices, 1000) * 20) << small_vertices;
  EXPECT_EQ(markdown_cache_of(large).layouts, layouts) << "scrolling lays nothing out again";
  EXPECT_EQ(markdown_cache_of(large).parses, 1u);
}

// Pages that once kept the window busy for as long as they were open: a letter under a
// million combining marks, and a hundred thousand pictures whose files are missing.
std::string letter_under_marks() {
  std::string text = "# t\n\na";
  text.reserve(2'000'010);
  for (int i = 0; i < 1'000'000; ++i) text += "\u0301";
  return text;
}

std::string missing_pictures() {
  std::string text;
  for (int i = 0; i < 100'000; ++i) text += "![i" + std::to_string(i) + "](x" + std::to_string(i) + ".png)\n";
  return text;
}

TEST(MarkdownPreviewView, ALaidOutPageCostsNothingAtRest) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {{"marks", letter_under_marks()}, {"missing pictures", missing_pictures()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Document doc = document_with_text(c.text);
    doc.path = dir.write("m.md", c.text);
    HeadlessUi ui(1100, 720);
    auto ctx = std::make_shared<GuiHandle>();
    auto draw = [&] { markdown_preview(doc, ctx); };
    MarkdownCache& cache = markdown_cache_of(doc);
    // Laid out over a few frames, once more when the atlas has gained the page's glyphs: done
    // when a frame of a complete page asks for no further frame.
    bool settled = false;
    for (int frame = 0; frame < 300 && !settled; ++frame) {
      const uint64_t requests = ctx->repaint_requests();
      ui_frame(ui, draw);
      settled = markdown_complete(cache) && ctx->repaint_requests() == requests && !ctx->take_deadline();
    }
    ASSERT_TRUE(settled) << "the page never came to rest";

    const uint64_t requests = ctx->repaint_requests(), parses = cache.parses, layouts = cache.layouts;
    const uint64_t steps = cache.work_steps;
    for (int frame = 0; frame < 5; ++frame) {
      ui_frame(ui, draw);
      // What a frame draws is what is visible, not the page.
      EXPECT_LT(vertices_drawn(), 40000u) << "frame " << frame;
    }
    EXPECT_EQ(ctx->repaint_requests(), requests) << "a page at rest asks for frames";
    EXPECT_FALSE(ctx->take_deadline()) << "a page at rest asks for a later frame";
    EXPECT_EQ(cache.parses, parses);
    EXPECT_EQ(cache.layouts, layouts);
    EXPECT_EQ(cache.work_steps, steps) << "frames at rest parse or lay out";
    // Each picture in or near the view was looked for once; the rest of the page's were not.
    size_t tried = 0;
    for (const auto& [key, img] : cache.images) {
      EXPECT_LE(img.tries, 1u) << key;
      tried += img.tries;
    }
    EXPECT_LT(tried, 5000u);
    EXPECT_TRUE(eventually([] { return running_picture_loads() == 0; }, std::chrono::seconds(60)));
  }
}

TEST(MarkdownPreviewView, AClickedLinkIsHandedBack) {
  Document doc = document_with_text("Go to [the end](#the-end) now.\n\n# The End\n");
  HeadlessUi ui(600, 400);
  std::optional<std::string> clicked;
  auto frame = [&] {
    ui_frame(ui, [&] {
      if (auto link = markdown_preview(doc)) clicked = link;
    });
  };
  frame();
  frame();
  const MarkdownLayout& lay = markdown_cache_of(doc).layout;
  const LaidText* link = nullptr;
  for (const LaidText& t : lay.texts)
    if (t.link == 0) link = &t;
  ASSERT_NE(link, nullptr);
  ImGuiWindow* w = preview_window();
  ASSERT_NE(w, nullptr);
  const ImVec2 origin = w->DC.CursorStartPos;
  click_with(ui, frame, ImVec2(origin.x + link->x + link->w / 2, origin.y + link->y + link->h / 2));
  EXPECT_EQ(clicked, std::optional<std::string>("#the-end"));
}

}  // namespace
}  // namespace tarn::test
