// The palette window's content in headless ImGui frames: typing refilters, keys move and pick,
// a click picks, and the list keeps to its height.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/headless.h"
#include "window/clipboard_view.h"
#include "window/command_actions.h"
#include "window/command_registry.h"
#include "commands/palette_view.h"
#include "support/fixtures.h"
#include "ui/imgui_input.h"

namespace tarn::test {
namespace {

class PaletteViewTest : public ::testing::Test {
 protected:
  TempDir home;
  ScopedHome scoped_home{home.path()};
  HeadlessUi ui;
  AppState app = make_test_app();
  std::optional<std::string> picked;
  bool close = false;

  // The palette opens; the field asks for the keyboard and has it from the next frame on.
  void SetUp() override {
    open_command_palette(app);
    frame();
    frame();
  }

  // One frame with the palette content in a window of the palette's size.
  void frame(FrameInput& input) {
    picked.reset();
    close = false;
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    feed_imgui_input(input);
    ImGui::NewFrame();
    release_tapped_keys();
    ImGui::SetNextWindowPos(ImVec2(260.0f, 70.0f));
    ImGui::SetNextWindowSize(ImVec2(580.0f, 420.0f));
    ImGui::Begin("Command Palette", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize);
    command_palette_window(app, app.palette, command_registry(), app.ui.key_map, picked, close, input);
    ImGui::End();
    ImGui::Render();
    input.clear();
  }
  void frame() {
    FrameInput none;
    frame(none);
  }
  void type(const std::string& text) {
    FrameInput in;
    append_text_events(in, text);
    frame(in);
  }
  void keys(std::initializer_list<Key> pressed) {
    FrameInput in;
    for (Key k : pressed) in.events.push_back(key_event(k));
    frame(in);
  }

  ImGuiWindow* list_window() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string(w->Name).find("##palette_list") != std::string::npos) return w;
    return nullptr;
  }
};

TEST_F(PaletteViewTest, TypingRefiltersAndEnterPicksTheFirstRow) {
  type("wr");
  type("ap");
  EXPECT_EQ(app.palette.query, "wrap");
  ASSERT_EQ(app.palette.results.size(), 1u);
  EXPECT_EQ(app.palette.results[0].command->id, "view.toggle_word_wrap");
  keys({Key::Enter});
  EXPECT_EQ(picked, "view.toggle_word_wrap");
}

// A row that is not enabled now is drawn disabled and cannot be picked: the commit row while
// the git panel's commit box holds the keys (it answers the same keys itself).
TEST_F(PaletteViewTest, ARowThatIsNotEnabledIsNotPicked) {
  type("commit staged");
  ASSERT_FALSE(app.palette.results.empty());
  ASSERT_EQ(app.palette.results[0].command->id, "git.commit");
  app.ui.frame = 10;
  app.git_panel.commit_box_keys_frame = 9;  // drawn holding the keys in the frame before
  ASSERT_FALSE(app.palette.results[0].command->is_enabled(app));
  keys({Key::Enter});
  EXPECT_FALSE(picked);
  app.git_panel.commit_box_keys_frame = 0;
  keys({Key::Enter});
  EXPECT_EQ(picked, "git.commit");
}

TEST_F(PaletteViewTest, TypingRightAfterOpeningIsKept) {
  // The frame that opens the palette and the one in which its field takes the keyboard: what
  // was typed meanwhile waits in the queue (as the window host reads it) and goes in whole.
  open_command_palette(app);
  ImGui::ClearActiveID();
  FrameInput queue;
  append_text_events(queue, "theme");
  frame();
  for (int i = 0; i < 10 && !queue.events.empty(); ++i) {
    FrameInput batch = next_frame_input(queue);
    frame(batch);
  }
  EXPECT_TRUE(queue.events.empty());
  EXPECT_EQ(app.palette.query, "theme");
  EXPECT_EQ(app.palette.results.front().command->id, "theme.monokai");
}

TEST_F(PaletteViewTest, EnterRightAfterOpeningPicksTheFirstCommand) {
  keys({Key::Enter});
  EXPECT_EQ(picked, "file.new");
}

TEST_F(PaletteViewTest, ArrowsMoveOneStepPerFrameWithinTheList) {
  keys({Key::ArrowUp});
  EXPECT_EQ(app.palette.selected, 0u);
  keys({Key::ArrowDown, Key::ArrowDown, Key::ArrowDown});
  EXPECT_EQ(app.palette.selected, 1u);
  keys({Key::ArrowDown});
  keys({Key::Enter});
  EXPECT_EQ(picked, "file.open_folder");

  app.palette.selected = 46;
  keys({Key::ArrowDown});
  EXPECT_EQ(app.palette.selected, 46u);

  // One more character refilters and goes back to the first row.
  type("t");
  EXPECT_EQ(app.palette.selected, 0u);
  EXPECT_EQ(app.palette.query, "t");
}

TEST_F(PaletteViewTest, NoMatchPicksNothingAndEscapeCloses) {
  type("zz");
  EXPECT_TRUE(app.palette.results.empty());
  keys({Key::Enter});
  EXPECT_FALSE(picked);
  EXPECT_FALSE(close);
  keys({Key::Escape});
  EXPECT_TRUE(close);
}

// The keys that decide (the arrows, Enter, Escape) are the palette's own: taken, so the Enter
// that picks a row reaches nothing drawn after it, the window that row opens included. Typing
// is the field's.
TEST_F(PaletteViewTest, TheKeysThatDecideAreTaken) {
  FrameInput in;
  in.events.push_back(key_event(Key::ArrowDown));
  in.events.push_back(key_event(Key::Enter));
  in.events.push_back(key_event(Key::Escape));
  in.events.push_back(text_event(U'x'));
  picked.reset();
  feed_imgui_input(in);
  ImGui::NewFrame();
  release_tapped_keys();
  ImGui::Begin("Command Palette");
  command_palette_window(app, app.palette, command_registry(), app.ui.key_map, picked, close, in);
  ImGui::End();
  ImGui::Render();
  EXPECT_TRUE(picked.has_value());
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(in.events[i].taken) << i;
  EXPECT_FALSE(in.events[3].taken);
}

TEST_F(PaletteViewTest, CharactersBeyondTheBasicPlaneSurviveTheField) {
  // A query holding a character ImGui cannot hold (shown through a private-use slot) comes
  // back from the field unchanged when more is typed.
  app.palette.query = "\U0001F4C4x";
  ImGui::ClearActiveID();  // the field takes its text from the query again
  frame();
  frame();
  type("y");
  EXPECT_EQ(app.palette.query, "\U0001F4C4xy");
}

TEST_F(PaletteViewTest, ListHeightIsCappedAndShrinksToItsContent) {
  ImGuiWindow* list = list_window();
  ASSERT_NE(list, nullptr);
  EXPECT_LE(list->Size.y, 350.0f);
  EXPECT_GE(list->Size.y, 300.0f);
  type("wrap");
  frame();
  list = list_window();
  ASSERT_NE(list, nullptr);
  EXPECT_LT(list->Size.y, 2.0f * ImGui::GetTextLineHeightWithSpacing());
  EXPECT_GT(list->Size.y, 0.0f);
}

TEST_F(PaletteViewTest, ClickingARowPicksIt) {
  ImGuiWindow* list = list_window();
  ASSERT_NE(list, nullptr);
  float row = ImGui::GetTextLineHeightWithSpacing();
  ImVec2 at(list->Pos.x + 40.0f, list->Pos.y + 2.5f * row);  // the third row
  ui.mouse_move(at.x, at.y);
  frame();
  ui.mouse_button(0, true);
  frame();
  ui.mouse_button(0, false);
  frame();
  EXPECT_EQ(picked, "file.open_folder");
  EXPECT_EQ(app.palette.selected, 0u) << "a click does not move the selection";
}

// Every row's label starts at the same x, whatever the width of its icon (× and ⬆ are narrower
// than an emoji). Read from the glyph quads ImGui drew: per row, the first quad after the icon,
// compared among rows of one category (so the label's first letter is the same).
TEST_F(PaletteViewTest, LabelsLineUpAfterIconsOfAnyWidth) {
  ImGuiWindow* list = list_window();
  ASSERT_NE(list, nullptr);
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  const float row_h = ImGui::GetTextLineHeightWithSpacing();
  std::map<int, std::vector<ImRect>> quads;  // glyph quads by row
  const ImVector<ImDrawVert>& v = list->DrawList->VtxBuffer;
  for (int i = 0; i + 3 < v.Size; ++i) {
    if (v[i].uv.x == white.x && v[i].uv.y == white.y) continue;
    ImRect q(v[i].pos, v[i + 2].pos);
    quads[static_cast<int>((q.GetCenter().y - list->Pos.y) / row_h)].push_back(q);
    i += 3;
  }
  const std::set<std::string> narrow = {"\u00D7", "\u2B06", "\u2B07", "\u21E5", "\u21E4"};
  std::map<std::string, std::vector<float>> starts;  // by category
  size_t narrow_rows = 0, compared = 0;
  for (auto& [row, qs] : quads) {
    if (row < 0 || static_cast<size_t>(row) >= app.palette.results.size()) continue;
    const Command& c = *app.palette.results[static_cast<size_t>(row)].command;
    std::sort(qs.begin(), qs.end(), [](const ImRect& a, const ImRect& b) { return a.Min.x < b.Min.x; });
    const float icon_end = qs.front().Max.x;
    for (const ImRect& q : qs) {
      if (q.Min.x >= icon_end + 3.0f) {
        starts[std::string(c.category)].push_back(q.Min.x);
        break;
      }
    }
    narrow_rows += narrow.count(std::string(c.icon));
  }
  ASSERT_GT(narrow_rows, 0u) << "the rows on screen have no narrow icon to compare";
  for (const auto& [category, xs] : starts) {
    const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
    EXPECT_LE(*hi - *lo, 0.5f) << category << " labels start between x=" << *lo << " and x=" << *hi;
    compared += xs.size() > 1;
  }
  EXPECT_GT(compared, 0u);
}

TEST_F(PaletteViewTest, ClipboardRequestIsHandedOverOnce) {
  app.ui.clipboard_request = "/tmp/a file.txt";
  ImGui::NewFrame();
  flush_clipboard_request(app);
  ImGui::EndFrame();
  EXPECT_FALSE(app.ui.clipboard_request);
  EXPECT_STREQ(ImGui::GetClipboardText(), "/tmp/a file.txt");
}

}  // namespace
}  // namespace tarn::test
