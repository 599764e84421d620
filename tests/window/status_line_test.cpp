// The status bar's computed texts and colours, and what its clickable items do, without a frame.
#include "window/status_line.h"

#include <gtest/gtest.h>

#include "core/utf8.h"
#include "window/status_bar_actions.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

// Checks the functions that turn messages, logs and git state into the status bar's texts, colours
// and drawer tab, and the actions behind its clicks, without drawing anything. Most tests are
// tables of inputs and expected results. repeat() builds strings of an exact number of characters
// to test the cut after 65, and entry() makes log entries that differ only in their level. The
// last two tests run actions on a whole AppState and then read the drawer's fields.
std::string repeat(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

LogEntry entry(LogLevel level) { return LogEntry{"12:00:00", "Git", "m", level}; }

TEST(StatusLine, FirstLineTrimmedAndCut) {
  // 65 characters is the longest text shown unchanged: 65 stay as they are, while 66 become 65 and
  // an ellipsis.
  const std::string a65 = repeat("a", 65);
  const std::string e66 = repeat("\u00E9", 66);  // two bytes each: counted in characters
  struct Case {
    std::string message, shown;
  } cases[] = {
      {a65, a65},
      {a65 + "b", a65 + "\u2026"},
      {e66, repeat("\u00E9", 65) + "\u2026"},
      {"  Saved a.txt  ", "Saved a.txt"},
      {"first line\nsecond line", "first line"},
      {"first\r\nsecond", "first"},
      {"\nafter a line feed", ""},
      {"\t \u00A0padded\u3000\n", "padded"},  // Unicode white space
      {"  " + a65 + "bc  \nmore", a65 + "\u2026"},  // trimmed before it is counted
      {"", ""},
      {"bad \xFF byte", "bad \uFFFD byte"},
      {std::string(5'000'000, 'z') + "\nnext", repeat("z", 65) + "\u2026"},
  };
  // The failure text is cut to 80 bytes, since one of the messages is five million characters
  // long.
  for (const auto& c : cases) EXPECT_EQ(status_line_text(c.message), c.shown) << c.message.substr(0, 80);
  // The ellipsis comes on top of the 65 characters kept, so the longest result has 66 characters,
  // counted as characters and not as bytes.
  EXPECT_EQ(utf8_length(status_line_text(a65 + "b")), 66u);
}

TEST(StatusLine, HoverHoldsTheWholeMessage) {
  // Unlike the line in the bar, the hover text is neither trimmed nor cut: trailing spaces and a
  // leading line feed stay, and the hint follows after an empty line.
  EXPECT_EQ(status_line_hover("one\ntwo  "), "one\ntwo  \n\n(Click to view full logs/errors in bottom panel)");
  EXPECT_EQ(status_line_hover("\nlead"), "\nlead\n\n(Click to view full logs/errors in bottom panel)");
}

TEST(StatusLine, ColourAndTargetFollowTheLastLogEntry) {
  struct Case {
    std::vector<LogLevel> levels;
    Rgba color;
    DrawerTab tab;
    size_t errors;
  } cases[] = {
      {{}, COLOR_WARNING, DrawerTab::Logs, 0},
      {{LogLevel::Info}, COLOR_WARNING, DrawerTab::Logs, 0},
      {{LogLevel::Error}, COLOR_ERROR, DrawerTab::Errors, 1},
      {{LogLevel::Error, LogLevel::Info}, COLOR_WARNING, DrawerTab::Logs, 1},
      {{LogLevel::Info, LogLevel::Error}, COLOR_ERROR, DrawerTab::Errors, 1},
      {{LogLevel::Error, LogLevel::Warning, LogLevel::Error}, COLOR_ERROR, DrawerTab::Errors, 2},
      {{LogLevel::Warning}, COLOR_WARNING, DrawerTab::Logs, 0},
  };
  // Colour and tab depend only on the last entry, while the count covers the whole log. {Error,
  // Info} therefore gives the warning colour and Logs, yet still counts 1 error.
  for (const auto& c : cases) {
    std::vector<LogEntry> logs;
    for (LogLevel l : c.levels) logs.push_back(entry(l));
    EXPECT_EQ(status_line_color(logs), c.color) << logs.size();
    EXPECT_EQ(status_line_target(logs), c.tab) << logs.size();
    EXPECT_EQ(error_count(logs), c.errors) << logs.size();
  }
}

TEST(StatusLine, BranchItem) {
  GitStatus git;
  // An empty branch name means no item at all, not an item with empty text.
  EXPECT_FALSE(branch_item(git));
  git.branch = "main";
  auto clean = branch_item(git);
  ASSERT_TRUE(clean);
  EXPECT_EQ(clean->text, "\uE0A0 main");
  EXPECT_EQ(clean->color, COLOR_INFO);
  EXPECT_EQ(clean->hover, "Git branch (clean) \u2014 click to switch");
  // A single entry in file_states is enough to change the text, the colour and the hover text
  // together.
  git.file_states.emplace(PathKey("/p/a.txt"), GitFileStatus::Modified);
  auto dirty = branch_item(git);
  ASSERT_TRUE(dirty);
  EXPECT_EQ(dirty->text, "\uE0A0 main *");
  EXPECT_EQ(dirty->color, COLOR_WARNING);
  EXPECT_EQ(dirty->hover, "Git branch (modified files) \u2014 click to switch");
}

TEST(StatusLine, DrawerToggleLook) {
  struct Case {
    bool visible, running;
    const char* text;
    std::optional<Rgba> color;
  } cases[] = {
      {false, false, "\U0001F4BB Panel", std::nullopt},
      {true, false, "\U0001F4BB Panel: ON", COLOR_SUCCESS},
      {true, true, "\U0001F4BB Running task\u2026", COLOR_INFO},
      {false, true, "\U0001F4BB Running task\u2026", COLOR_INFO},
  };
  // Running takes precedence over visible: the last two cases look the same whether the drawer is
  // shown or hidden.
  for (const auto& c : cases) {
    DrawerToggleLook look = drawer_toggle_look(c.visible, c.running);
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.color, c.color);
  }
}

TEST(StatusBarActions, StatusLineAndErrorCountOpenTheDrawerTab) {
  AppState app = make_test_app();
  // With an empty log the target is the Logs tab.
  run_status_bar_action(app, StatusBarAction::OpenStatusTarget);
  EXPECT_TRUE(app.terminal.visible);
  EXPECT_EQ(app.layout.drawer_tab, DrawerTab::Logs);
  EXPECT_FALSE(app.terminal.session) << "opening a log tab starts no shell";

  app.terminal.visible = false;
  app.git_panel.logs.push_back(entry(LogLevel::Error));
  run_status_bar_action(app, StatusBarAction::OpenStatusTarget);
  EXPECT_TRUE(app.terminal.visible);
  EXPECT_EQ(app.layout.drawer_tab, DrawerTab::Errors);

  app.terminal.visible = false;
  // The tab is moved away from Errors, where the step before left it, so the last check can pass
  // only if the action sets it.
  app.layout.drawer_tab = DrawerTab::Tasks;
  app.git_panel.logs.push_back(entry(LogLevel::Info));  // the error count does not look at the last entry
  run_status_bar_action(app, StatusBarAction::OpenErrors);
  EXPECT_TRUE(app.terminal.visible);
  EXPECT_EQ(app.layout.drawer_tab, DrawerTab::Errors);
}

TEST(StatusBarActions, DrawerToggleStartsOneShell) {
  TempDir dir;
  AppState app = make_test_app();
  app.root = dir.path();
  run_status_bar_action(app, StatusBarAction::ToggleDrawer);
  // Opening through the toggle also asks for the keyboard, so the user can type in the terminal at
  // once.
  EXPECT_TRUE(app.terminal.visible);
  EXPECT_TRUE(app.terminal.focused);
  EXPECT_TRUE(app.terminal.focus_requested);
  // Kept for comparison: hiding the drawer must leave the session in place, so that showing it
  // again finds the same one.
  auto first = app.terminal.session;
  run_status_bar_action(app, StatusBarAction::ToggleDrawer);
  EXPECT_FALSE(app.terminal.visible);
  EXPECT_FALSE(app.terminal.focused);
  run_status_bar_action(app, StatusBarAction::ToggleDrawer);
  EXPECT_TRUE(app.terminal.visible);
  EXPECT_EQ(app.terminal.session, first) << "no second shell while one exists";
}

}  // namespace
}  // namespace tarn::test
