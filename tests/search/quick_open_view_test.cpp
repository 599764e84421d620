// The quick-open window's content in headless ImGui frames: typing refilters, keys move the
// selection one step per frame without wrapping, Enter and a click pick, Escape closes.
#include "search/quick_open_view.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/headless.h"
#include "search/quick_open_index.h"
#include "ui/imgui_input.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

class QuickOpenViewTest : public ::testing::Test {
 protected:
  HeadlessUi ui;
  QuickOpen qo;
  std::optional<fs::path> picked;
  bool close = false;

  void SetUp() override {
    qo.root = "/p";
    for (const char* f : {"src/main.rs", "src/app.rs", "README.md", "docs/notes.md", "main"})
      qo.files.push_back(fs::path("/p") / f);
    qo.open = true;
    refresh_quick_open(qo);
    frame();
    frame();  // the field has the keyboard from here on
  }
  void frame(FrameInput& input) {
    picked.reset();
    close = false;
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    feed_imgui_input(input);
    ImGui::NewFrame();
    release_tapped_keys();
    ImGui::SetNextWindowPos(ImVec2(220.0f, 70.0f));
    ImGui::SetNextWindowSize(ImVec2(560.0f, 400.0f));
    ImGui::Begin("Fuzzy Finder", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize);
    quick_open_window(qo, picked, close, input);
    ImGui::End();
    ImGui::Render();
    input.clear();
  }
  void frame() {
    FrameInput none;
    frame(none);
  }
  void keys(std::initializer_list<Key> pressed, const std::string& typed = "") {
    FrameInput in;
    append_text_events(in, typed);
    for (Key k : pressed) in.events.push_back(key_event(k));
    frame(in);
  }
  ImGuiWindow* list_window() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string(w->Name).find("##quick_open_list") != std::string::npos) return w;
    return nullptr;
  }
};

TEST_F(QuickOpenViewTest, TypingRefiltersAndEnterPicksInTheSameFrame) {
  EXPECT_EQ(qo.matches.size(), 5u);
  keys({}, "mai");
  keys({Key::Enter}, "n");  // the new character counts before Enter picks
  EXPECT_EQ(qo.query, "main");
  EXPECT_EQ(picked, std::optional<fs::path>("/p/main"));
}

TEST_F(QuickOpenViewTest, ArrowsMoveOnceAFrameWithoutWrapping) {
  keys({Key::ArrowUp});
  EXPECT_EQ(qo.selected, 0u);
  keys({Key::ArrowDown, Key::ArrowDown, Key::ArrowDown});  // repeats in one frame count once
  EXPECT_EQ(qo.selected, 1u);
  qo.selected = 4;
  keys({Key::ArrowDown});
  EXPECT_EQ(qo.selected, 4u);
  keys({Key::ArrowDown, Key::ArrowUp});  // Down first, then Up: at the last row it moves up
  EXPECT_EQ(qo.selected, 3u);
  keys({Key::Enter});
  EXPECT_EQ(picked, std::optional<fs::path>(qo.matches[3].path));
}

TEST_F(QuickOpenViewTest, NoRowsPickNothingAndEscapeCloses) {
  keys({}, "zzzz");
  EXPECT_TRUE(qo.matches.empty());
  keys({Key::Enter});
  EXPECT_FALSE(picked);
  keys({Key::Escape});
  EXPECT_TRUE(close);
}

TEST_F(QuickOpenViewTest, ClickingARowPicksIt) {
  ImGuiWindow* list = list_window();
  ASSERT_NE(list, nullptr);
  EXPECT_LE(list->Size.y, 340.0f);
  const float row = ImGui::GetTextLineHeightWithSpacing();
  ImVec2 at(list->Pos.x + 40.0f, list->Pos.y + 2.5f * row);  // the third row
  ui.mouse_move(at.x, at.y);
  frame();
  ui.mouse_button(0, true);
  frame();
  ui.mouse_button(0, false);
  frame();
  EXPECT_EQ(picked, std::optional<fs::path>(qo.matches[2].path));
  EXPECT_EQ(qo.selected, 0u);
}

}  // namespace
}  // namespace tarn
