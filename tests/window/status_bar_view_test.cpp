// The status bar in whole headless frames, clicked through the mouse: the status line and its
// target tab, the branch, the error count, the drawer toggle, the language menu and the
// viewer text in its place.
#include "window/status_bar_view.h"

#include <gtest/gtest.h>

#include "terminal/terminal.h"
#include "support/bar_row.h"
#include "window/status_line.h"
#include "window/project.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

// Clicks through the status bar in whole headless frames and checks the app state that each item
// changes. Item positions are worked out from text widths: left_row() walks from the left edge,
// while right_items() measures the whole right-hand group and starts it so that it ends at a fixed
// margin. A test therefore sets the state first, runs frames(), and only then asks for a centre,
// because the text in that state decides the widths. click() also takes the ID expected under the
// pointer.
constexpr const char* STATUS_BAR = "status_bar##panel";

struct StatusBar : ::testing::Test {
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};
  void SetUp() override {
    ui.attach(app);
    // Tests start from an empty message, and the frames after it create the bar's window, which
    // bar() looks up by name.
    app.status_message.clear();
    frames();
  }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
  ImGuiWindow* bar() const {
    ImGuiWindow* w = ImGui::FindWindowByName(STATUS_BAR);
    EXPECT_NE(w, nullptr);
    return w;
  }
  // The walker starts at the content's left edge and at half a frame height, so the centres it
  // returns lie on the middle line of the bar.
  RowWalker left_row() const {
    RowWalker r;
    r.x = bar()->DC.CursorStartPos.x;
    r.y = bar()->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2.0f;
    r.spacing = STATUS_BAR_ITEM_SPACING;
    return r;
  }
  // The centre of the status line item, walking the left-hand items as drawn.
  ImVec2 status_line_centre() {
    // Each next() call steps past one item and its spacing, so the calls must follow the order in
    // which the bar draws its items. Leaving one out would shift every centre after it.
    RowWalker r = left_row();
    const float sep = text_w("|");
    if (auto branch = branch_item(app.git)) {
      // The branch item is one point wider than its text; the branch tests add the same point when
      // they work out its centre.
      r.next(text_w(branch->text) + 1.0f);
      r.next(sep);
    }
    r.next(text_w("Ln " + std::to_string(app.cursor_info.line) + ", Col " + std::to_string(app.cursor_info.column)));
    r.next(sep);
    r.next(text_w("Spaces: 4"));
    r.next(sep);
    r.next(text_w("UTF-8"));
    // The item belongs to text documents only: a picture that is read-only adds nothing here.
    if (app.active().is_text() && app.active().read_only) {
      r.next(sep);
      r.next(text_w("read-only"));
    }
    if (app.cursor_info.bracket_match) {
      r.next(sep);
      r.next(text_w("Bracket @ " + std::to_string(app.cursor_info.bracket_pos)));
    }
    r.next(sep);
    // An empty status line still takes up one point, so a message that starts with a line feed
    // leaves something to click.
    return r.next(std::max(1.0f, text_w(status_line_text(app.status_message))));
  }
  // Centres of the right-hand items, left to right: language menu or viewer text, drawer
  // toggle, error count (when any).
  std::vector<ImVec2> right_items(const std::string& left_label, bool viewer, const std::string& toggle,
                                  const std::string& errors) {
    // Viewer text is measured as plain text and the language menu as a button, so the flag must
    // match the kind of the active document.
    std::vector<float> widths = {viewer ? text_w(left_label) : button_w(left_label), text_w("|"), button_w(toggle)};
    if (!errors.empty()) {
      widths.push_back(text_w("|"));
      widths.push_back(button_w(errors));
    }
    float total = 0;
    for (float w : widths) total += w;
    // There is one gap fewer than there are items: widths of 100, 5 and 60 make 165 plus two
    // spacings. The row then starts that far, and 12 more, left of the bar's right edge.
    total += STATUS_BAR_ITEM_SPACING * static_cast<float>(widths.size() - 1);
    RowWalker r = left_row();
    r.x = bar()->Pos.x + bar()->Size.x - 12.0f - total;
    std::vector<ImVec2> out;
    for (float w : widths) out.push_back(r.next(w));
    // Separators sit at the odd places, so the items are 0, 2 and 4. Without errors there is no
    // item 4, and (-1, -1) stands in for it and must not be clicked.
    return {out[0], out[2], errors.empty() ? ImVec2(-1, -1) : out[4]};
  }
  void click(ImVec2 pos, ImGuiID id) {
    click_with(ui, [&] { ui.frame(app); }, pos, id);
  }
  ImGuiID id(const char* s) { return bar()->GetID(s); }
};

TEST_F(StatusBar, StatusLineOpensLogsOrErrors) {
  // The expected tab comes from the level of the last log entry, not from the wording: "Push
  // failed" leads to Errors because an error was logged with it.
  struct Case {
    std::string message;
    std::vector<LogLevel> levels;
    DrawerTab tab;
  } cases[] = {
      {"Saved notes.txt", {}, DrawerTab::Logs},
      {"Push failed\nremote: denied", {LogLevel::Error}, DrawerTab::Errors},
      {"\nstarts with a line feed", {LogLevel::Info}, DrawerTab::Logs},  // an empty item, still clickable
      {std::string(80, 'x'), {LogLevel::Info, LogLevel::Error}, DrawerTab::Errors},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    app.status_message = c.message;
    app.git_panel.logs.clear();
    for (LogLevel l : c.levels) app.git_panel.logs.push_back(LogEntry{"00:00:00", "Git", "m", l});
    app.terminal.visible = false;
    // The drawer starts hidden and on a tab that no case expects, so both checks below can pass
    // only if the click set them.
    app.layout.drawer_tab = DrawerTab::Tasks;
    frames();
    click(status_line_centre(), id("##status_line"));
    EXPECT_TRUE(app.terminal.visible);
    EXPECT_EQ(app.layout.drawer_tab, c.tab);
    EXPECT_EQ(app.status_message, c.message) << "the bar never changes the message";
  }
}

TEST_F(StatusBar, StatusLineShowsItsHoverText) {
  app.status_message = "one\ntwo";
  frames();
  ImVec2 c = status_line_centre();
  ui.mouse_move(c.x, c.y);
  frames(3);
  ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->Active);
  // Two lines of the message, an empty line and the hint.
  EXPECT_GE(tip->ContentSize.y, 4 * ImGui::GetTextLineHeight());
}

TEST_F(StatusBar, BranchOpensTheSwitcher) {
  app.git.branch = "feature/x";
  app.status_message = "Ready";
  frames();
  // The branch is the first item; the rest moves right by its width.
  RowWalker r = left_row();
  ImVec2 branch = r.next(text_w("\uE0A0 feature/x") + 1.0f);
  click(branch, id("##branch"));
  EXPECT_TRUE(app.git_panel.branch_switcher_open);
  // The switcher is closed again so that it does not cover the bar or take the next click.
  app.git_panel.branch_switcher_open = false;
  frames();
  app.terminal.visible = false;
  // app.git still names the branch, so the helper counts that item too; a wrong width for it would
  // put this click in the wrong place.
  click(status_line_centre(), id("##status_line"));
  EXPECT_TRUE(app.terminal.visible);
}

TEST_F(StatusBar, BranchOfARealRepositoryWithAChangedFile) {
  TempDir repo;
  init_git_repo(repo.path());
  repo.write("a.txt", "a\n");
  run_ok({"git", "add", "a.txt"}, repo.path());
  run_ok({"git", "commit", "-q", "-m", "first"}, repo.path());
  // The file is never added to git, so this also shows that an untracked file alone is enough for
  // the "*" and the warning colour.
  repo.write("b.txt", "untracked\n");
  set_project_root(app, repo.path());
  auto branch = branch_item(app.git);
  ASSERT_TRUE(branch);
  EXPECT_EQ(branch->text, "\uE0A0 main *");
  EXPECT_EQ(branch->color, COLOR_WARNING);
  frames();
  RowWalker r = left_row();
  click(r.next(text_w(branch->text) + 1.0f), id("##branch"));
  EXPECT_TRUE(app.git_panel.branch_switcher_open);
}

TEST_F(StatusBar, ReadOnlyAndBracketItemsComeBeforeTheStatusLine) {
  app.active().read_only = true;
  app.cursor_info.bracket_match = true;
  app.cursor_info.bracket_pos = 1234;
  app.cursor_info.line = 12;
  app.cursor_info.column = 7;
  app.status_message = "Non-UTF-8 file opened read-only";
  frames();
  app.terminal.visible = false;
  click(status_line_centre(), id("##status_line"));
  EXPECT_TRUE(app.terminal.visible);
}

TEST_F(StatusBar, ErrorCountDrawerToggleAndLanguageMenu) {
  const std::string language = app.active().language + " \u25BE";
  // Opening the drawer starts the shell; while it runs the toggle says so.
  auto toggle = [&](const char* idle) -> std::string {
    return app.terminal.session && terminal_is_running(*app.terminal.session) ? "\U0001F4BB Running task\u2026" : idle;
  };
  // No errors: the drawer toggle is the rightmost item.
  auto items = right_items(language, false, "\U0001F4BB Panel", "");
  click(items[1], item_id(STATUS_BAR, "\U0001F4BB Panel"));
  EXPECT_TRUE(app.terminal.visible);
  EXPECT_TRUE(app.terminal.focused);
  frames();
  // The same button now has a different label, so its place and ID are worked out again after the
  // frames that drew it.
  items = right_items(language, false, toggle("\U0001F4BB Panel: ON"), "");
  click(items[1], item_id(STATUS_BAR, toggle("\U0001F4BB Panel: ON").c_str()));
  EXPECT_FALSE(app.terminal.visible);

  app.git_panel.logs.push_back(LogEntry{"00:00:00", "Git", "a", LogLevel::Error});
  app.git_panel.logs.push_back(LogEntry{"00:00:01", "Git", "b", LogLevel::Error});
  app.git_panel.logs.push_back(LogEntry{"00:00:02", "Git", "c", LogLevel::Info});
  frames();
  // The drawer is hidden here, but its shell may still be running, so toggle() decides the text
  // once more. Two errors and one info entry make the count 2.
  items = right_items(language, false, toggle("\U0001F4BB Panel"), "\u26A0 2");
  click(items[2], item_id(STATUS_BAR, "\u26A0 2"));
  EXPECT_TRUE(app.terminal.visible);
  EXPECT_EQ(app.layout.drawer_tab, DrawerTab::Errors);

  frames();
  items = right_items(language, false, toggle("\U0001F4BB Panel: ON"), "\u26A0 2");
  // The popup's ID is taken from the bar's own window, so the check is for this menu and not just
  // for some open popup.
  const ImGuiID menu = bar()->GetID("##language_menu");
  EXPECT_FALSE(ImGui::IsPopupOpen(menu, ImGuiPopupFlags_None));
  click(items[0], item_id(STATUS_BAR, language));
  frames();
  EXPECT_TRUE(ImGui::IsPopupOpen(menu, ImGuiPopupFlags_None));
}

// Escape closes the menu, whether the editor or the menu's filter had the keyboard, and the
// document never sees that Escape.
TEST_F(StatusBar, EscapeClosesTheLanguageMenu) {
  const std::string language = app.active().language + " \u25BE";
  const ImGuiID menu = bar()->GetID("##language_menu");
  for (bool editor_focused : {true, false}) {
    SCOPED_TRACE(editor_focused ? "editor focused" : "editor not focused");
    app.ui.focused_widget = 0;
    // The first round asks for the keyboard to go to the editor, and the second leaves no widget
    // focused. frames() lets the request take effect before the menu is opened.
    if (editor_focused) app.ui.focus_request = editor_id(app);
    frames();
    auto items = right_items(language, false, "\U0001F4BB Panel", "");
    click(items[0], item_id(STATUS_BAR, language));
    frames();
    ASSERT_TRUE(ImGui::IsPopupOpen(menu, ImGuiPopupFlags_None));
    const std::string text = app.active().text;
    FrameInput input;
    // Press and release arrive in the same frame's input, so the key is not left held down for the
    // next round.
    input.events.push_back(key_event(Key::Escape));
    input.events.push_back(key_event(Key::Escape, {}, KeyAction::Release));
    ui.frame(app, input);
    frames();
    EXPECT_FALSE(ImGui::IsPopupOpen(menu, ImGuiPopupFlags_None));
    EXPECT_EQ(app.active().text, text);
  }
}

TEST_F(StatusBar, PicturesShowTheirTextInPlaceOfTheLanguageMenu) {
  Document doc = new_untitled_document();
  ImageView view;
  view.frames.resize(1);
  // Two by two pixels of four bytes each need 16 bytes. The size shown in the bar comes from width
  // and height set below, not from this tiny image.
  view.frames[0].image = RgbaImage{2, 2, std::vector<uint8_t>(16, 255)};
  view.width = 640;
  view.height = 480;
  doc.kind = std::move(view);
  doc.read_only = true;
  app.documents.push_back(std::move(doc));
  // The picture was added at the end, so the last position is activated; the bar describes the
  // active document.
  activate_position(app, app.documents.size() - 1);
  frames(3);
  auto items = right_items("Image 640\u00D7480", true, "\U0001F4BB Panel", "");
  // The toggle sits where the viewer text's width puts it.
  click(items[1], item_id(STATUS_BAR, "\U0001F4BB Panel"));
  EXPECT_TRUE(app.terminal.visible);
  // A picture is read-only without the "read-only" item: the status line follows "UTF-8".
  app.status_message = "Opened";
  app.terminal.visible = false;
  frames();
  click(status_line_centre(), id("##status_line"));
  EXPECT_TRUE(app.terminal.visible);
}

}  // namespace
}  // namespace tarn::test
