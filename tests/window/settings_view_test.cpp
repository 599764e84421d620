// The settings window: each row clicked through the mouse on a test window, then the whole
// window in headless frames, where a change reaches Settings and session.json.
#include "window/settings_view.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/bar_row.h"
#include "window/session.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Clicks through the settings controls in headless ImGui frames, first row by row, then inside the
// real window. SettingsRows draws one row function in a bare test window. Its tests pass that
// function as a lambda, work out pixel positions from text and button widths, click there, then
// read the bound value and the shared changed flag. SettingsWindow instead runs whole application
// frames on a temporary home directory, so a click can be followed into app.settings, the applied
// appearance and the session file. In both, some frames must be drawn before the first click.
struct SettingsRows : ::testing::Test {
  HeadlessUi ui{1100, 720};
  bool changed = false;
  void frame(const std::function<void()>& draw) {
    ui_frame(ui, draw);
    ui_frame(ui, draw);  // the atlas holds every glyph from the second frame on
  }
  // The centre of item `index` (0: the row's label) of a row at the top of the test window.
  ImVec2 row_item(const std::vector<float>& widths, size_t index, float row = 0) {
    RowWalker r;
    r.x = test_content_start().x;
    // Rows advance by one frame height plus the vertical item spacing, and the extra half frame
    // height puts the point on the middle of the row.
    r.y = test_content_start().y + row * (ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y) +
          ImGui::GetFrameHeight() / 2.0f;
    r.spacing = ImGui::GetStyle().ItemSpacing.x;
    ImVec2 c;
    // Walks over every item up to the wanted one, because each position depends on the widths
    // before it. The last value is kept, so widths needs more than index entries.
    for (size_t i = 0; i <= index; ++i) c = r.next(widths[i]);
    return c;
  }
  void click(const std::function<void()>& draw, ImVec2 pos, std::string_view label = {}) {
    ImGuiID id = label.empty() ? 0 : item_id(TEST_WINDOW, label);
    click_with(ui, [&] { ui_frame(ui, draw); }, pos, id);
  }
};

TEST_F(SettingsRows, ThemeRowSetsTheThemeAndAlwaysRaisesTheFlag) {
  Theme theme = Theme::OneDark;
  auto draw = [&] { settings_theme_row(theme, changed); };
  frame(draw);
  // The widths must follow the order in which the row draws its items, label first. A missing or
  // misplaced entry would shift every later click position.
  std::vector<float> widths = {text_w("Theme:"), button_w("One Dark"), button_w("One Light"), button_w("GitHub Dark"),
                               button_w("Monokai")};
  struct Case {
    size_t index;
    const char* label;
    Theme theme;
  } cases[] = {{4, "Monokai", Theme::Monokai},
               {2, "One Light", Theme::OneLight},
               {2, "One Light", Theme::OneLight},  // the selected one again still counts
               {3, "GitHub Dark", Theme::GitHubDark},
               {1, "One Dark", Theme::OneDark}};
  // The theme carries over from one click to the next, so the order of the cases matters: the
  // second One Light click finds that theme already selected. Clearing the flag each time ties it
  // to that one click.
  for (const auto& c : cases) {
    changed = false;
    click(draw, row_item(widths, c.index), c.label);
    EXPECT_EQ(theme, c.theme) << c.label;
    EXPECT_TRUE(changed) << c.label;
  }
}

TEST_F(SettingsRows, TabSizeRowShowsTheStoredValueAndStoresAClick) {
  uint64_t tab = 3;  // as read from session.json: no button selected, kept until a click
  auto draw = [&] { settings_tab_size_row(tab, changed); };
  frame(draw);
  EXPECT_EQ(tab, 3u);
  EXPECT_FALSE(changed);
  std::vector<float> widths = {text_w("Tab Size:"), button_w("2 spaces"), button_w("4 spaces"), button_w("8 spaces")};
  click(draw, row_item(widths, 3), "8 spaces");
  EXPECT_EQ(tab, 8u);
  EXPECT_TRUE(changed);
  changed = false;
  click(draw, row_item(widths, 1), "2 spaces");
  EXPECT_EQ(tab, 2u);
  EXPECT_TRUE(changed);
}

TEST_F(SettingsRows, FontSizeSliderClampsWhatItShowsAndKeepsTheStoredValue) {
  float size = 40.0f;
  auto draw = [&] { settings_font_size_row(size, changed); };
  frame(draw);
  EXPECT_EQ(size, 40.0f) << "shown at 26, kept until the slider moves";
  EXPECT_FALSE(changed);
  // Press at the slider's left end: the value goes to the range's minimum.
  ImVec2 left = row_item({text_w("Font Size:"), 4.0f}, 1);
  // Taking those 2 pixels off again puts the press exactly on the slider's left edge, where the
  // minimum of 10 is expected.
  click(draw, ImVec2(left.x - 2.0f, left.y), "##font_size");
  EXPECT_EQ(size, 10.0f);
  EXPECT_TRUE(changed);
  // A drag to the far right ends at 26, never beyond.
  changed = false;
  // Each mouse step gets its own frame, since ImGui has to see the pointer over the slider before
  // the press, and the press before the drag.
  ui.mouse_move(left.x, left.y);
  ui_frame(ui, draw);
  ui.mouse_button(0, true);
  ui_frame(ui, draw);
  // ImGui keeps a pressed slider active while the button is held, so the drag goes on even when
  // the pointer has left it.
  ui.mouse_move(1000, left.y);
  ui_frame(ui, draw);
  ui.mouse_button(0, false);
  ui_frame(ui, draw);
  EXPECT_EQ(size, 26.0f);
  EXPECT_TRUE(changed);
}

TEST_F(SettingsRows, CheckBoxesToggleTheirSettings) {
  // strlen counts bytes, so a character encoded in several bytes adds more than one to the 46.
  EXPECT_EQ(std::strlen(AUTO_CLOSE_LABEL), 46u);
  Settings s;
  auto draw = [&] { settings_check_boxes(s, changed); };
  frame(draw);
  struct Case {
    const char* label;
    // A pointer to member lets the one loop below read whichever setting belongs to the case.
    bool Settings::*field;
  } cases[] = {{"Enable word wrap", &Settings::word_wrap},
               {"Show line numbers", &Settings::show_line_numbers},
               {"Enable Code Folding in gutter", &Settings::code_folding},
               {AUTO_CLOSE_LABEL, &Settings::auto_close_pairs}};
  const float row_h = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y;
  // The index is also the row number, so the cases must stay in the order in which the boxes are
  // drawn.
  for (size_t i = 0; i < 4; ++i) {
    // Comparing with the value before the click keeps the test independent of each setting's
    // default.
    const bool before = s.*cases[i].field;
    changed = false;
    // An ImGui check box is a square as wide as the frame height, so half of that is its centre in
    // both directions.
    ImVec2 box(test_content_start().x + ImGui::GetFrameHeight() / 2.0f,
               test_content_start().y + static_cast<float>(i) * row_h + ImGui::GetFrameHeight() / 2.0f);
    click(draw, box, cases[i].label);
    EXPECT_EQ(s.*cases[i].field, !before) << cases[i].label;
    EXPECT_TRUE(changed) << cases[i].label;
  }
}

TEST_F(SettingsRows, ClearHistoryEmptiesBothListsEvenWhenEmpty) {
  std::vector<fs::path> files = {"/a", "/b"}, projects = {"/p"};
  auto draw = [&] { settings_history_row(files, projects, changed); };
  frame(draw);
  std::vector<float> widths = {text_w("History: 2 files, 1 projects"), button_w("Clear History")};
  click(draw, row_item(widths, 1), "Clear History");
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(projects.empty());
  EXPECT_TRUE(changed);
  changed = false;
  frame(draw);
  // The label now shows other counts and may have another width, which would move the button, so
  // its width is measured again.
  widths[0] = text_w("History: 0 files, 0 projects");
  click(draw, row_item(widths, 1), "Clear History");
  EXPECT_TRUE(changed) << "the session is saved again with both lists empty";
}

// ---- the whole window in frames --------------------------------------------------------------

constexpr const char* SETTINGS = "###settings";

struct SettingsWindow : ::testing::Test {
  TempDir home;
  // Declared after home, whose path it needs, and before app, so that the home directory is
  // already redirected when make_test_app runs.
  ScopedHome scoped{home.path()};
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};
  void SetUp() override {
    ui.attach(app);
    app.windows.settings_open = true;
    frames(3);
  }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
  // EXPECT_NE records a failure but does not stop the test, so a null pointer can still be
  // returned and callers assert on it before use.
  ImGuiWindow* window() const {
    ImGuiWindow* w = ImGui::FindWindowByName(SETTINGS);
    EXPECT_NE(w, nullptr);
    return w;
  }
  std::string session_text() const { return read_file(home / ".config/tarn/session.json"); }
};

TEST_F(SettingsWindow, ThemeClickReachesSettingsAndTheSessionFile) {
  // Opening the window has written no session file, so the text read further down must come from
  // the click.
  EXPECT_FALSE(fs::exists(home / ".config/tarn/session.json"));
  ImGuiWindow* w = window();
  ASSERT_NE(w, nullptr);
  const ImGuiStyle& st = ImGui::GetStyle();
  // Heading, separator, then the theme row.
  RowWalker r;
  r.x = w->DC.CursorStartPos.x;
  // Adds up what lies above the row. With a text line of 13, spacing of 4 and a frame height of
  // 19, the point is 13 + 4 + 1 + 4 + 9.5 = 31.5 below the content start.
  r.y = w->DC.CursorStartPos.y + ImGui::GetTextLineHeight() + st.ItemSpacing.y + 1.0f + st.ItemSpacing.y +
        ImGui::GetFrameHeight() / 2.0f;
  r.spacing = st.ItemSpacing.x;
  // These results are dropped on purpose: the calls only move the walker past the items before
  // Monokai.
  r.next(text_w("Theme:"));
  r.next(button_w("One Dark"));
  r.next(button_w("One Light"));
  r.next(button_w("GitHub Dark"));
  ImVec2 monokai = r.next(button_w("Monokai"));
  click_with(ui, [&] { ui.frame(app); }, monokai, item_id(SETTINGS, "Monokai"));
  EXPECT_EQ(app.settings.theme, Theme::Monokai);
  EXPECT_NE(session_text().find("\"theme\": \"Monokai\""), std::string::npos) << session_text();
  ASSERT_TRUE(app.ui.applied_appearance);
  EXPECT_EQ(app.ui.applied_appearance->theme, Theme::Monokai) << "applied in the same frame";
  EXPECT_TRUE(app.windows.settings_open);
}

TEST_F(SettingsWindow, DoneAndEscapeClose) {
  ImGuiWindow* w = window();
  ASSERT_NE(w, nullptr);
  // The button is located from the bottom right corner inwards. For a window at x 100 that is 500
  // wide, with padding 8 and a button 60 wide, the centre is at 100 + 500 - 8 - 30 = 562.
  ImVec2 done(w->Pos.x + w->Size.x - w->WindowPadding.x - button_w("Done") / 2.0f,
              w->Pos.y + w->Size.y - w->WindowPadding.y - ImGui::GetFrameHeight() / 2.0f);
  click_with(ui, [&] { ui.frame(app); }, done, item_id(SETTINGS, "Done"));
  EXPECT_FALSE(app.windows.settings_open);

  app.windows.settings_open = true;
  // The reopened window is drawn before Escape is sent, so the key meets a window that is already
  // showing.
  frames();
  FrameInput input;
  input.events.push_back(key_event(Key::Escape));
  ui.frame(app, input);
  EXPECT_FALSE(app.windows.settings_open);
  EXPECT_FALSE(fs::exists(home / ".config/tarn/session.json")) << "closing changes nothing";
}

}  // namespace
}  // namespace tarn::test
