// The drawer's logic: tab labels and counts, the Copy All texts, clearing errors, the level
// texts, the grid the terminal gets, the cursor blink and when the shell gets the keys.
#include "terminal/drawer.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Info and Error entries alternate, so a filter that lost the order would show. The first error's
// message holds a line feed, which lets the copy tests check text that spans lines.
std::vector<LogEntry> sample_log() {
  return {
      {"10:00:00", "Git", "pushed", LogLevel::Info},
      {"10:00:01", "Git", "push failed:\nremote hung up", LogLevel::Error},
      {"10:00:02", "Git", "pulled", LogLevel::Info},
      {"10:00:03", "Git", "commit failed", LogLevel::Error},
  };
}

TEST(DrawerLabels, CountsShowOnlyWhenThereAreEntriesButTasksAlways) {
  DrawerCounts none = drawer_counts({}, 0);
  EXPECT_EQ(drawer_tab_label(DrawerTab::Terminal, none), "\U0001F4BB Terminal");
  EXPECT_EQ(drawer_tab_label(DrawerTab::Logs, none), "\U0001F4CB Logs");
  EXPECT_EQ(drawer_tab_label(DrawerTab::Errors, none), "\u26A0 Errors");
  EXPECT_EQ(drawer_tab_label(DrawerTab::Tasks, none), "\u26A1 Tasks (0)");
  // The two log numbers are counted from the entries, 4 in all and 2 of them errors, while the 7
  // is handed in and comes out unchanged on the Tasks tab.
  DrawerCounts some = drawer_counts(sample_log(), 7);
  EXPECT_EQ(some.logs, 4u);
  EXPECT_EQ(some.errors, 2u);
  EXPECT_EQ(drawer_tab_label(DrawerTab::Logs, some), "\U0001F4CB Logs (4)");
  EXPECT_EQ(drawer_tab_label(DrawerTab::Errors, some), "\u26A0 Errors (2)");
  EXPECT_EQ(drawer_tab_label(DrawerTab::Tasks, some), "\u26A1 Tasks (7)");
}

TEST(DrawerCopy, LogsJoinedByLineFeedsErrorsByAnEmptyLine) {
  std::vector<LogEntry> log = sample_log();
  // Line feeds stand only between entries, so the text ends without one, and a message's own line
  // feed is kept with no indent on its second line.
  EXPECT_EQ(logs_copy_text(log),
            "[10:00:00] [Git] [Info] pushed\n"
            "[10:00:01] [Git] [Error] push failed:\nremote hung up\n"
            "[10:00:02] [Git] [Info] pulled\n"
            "[10:00:03] [Git] [Error] commit failed");
  // The level is left out because each entry here is an error. The empty line between entries
  // marks where one ends, which a single line feed could not do beside a message of two lines.
  EXPECT_EQ(errors_copy_text(log),
            "[10:00:01] [Git] push failed:\nremote hung up\n\n"
            "[10:00:03] [Git] commit failed");
  EXPECT_EQ(logs_copy_text({}), "");
  EXPECT_EQ(errors_copy_text({{"1", "Git", "ok", LogLevel::Info}}), "");
  EXPECT_EQ(logs_copy_text({{"1", "Git", "careful", LogLevel::Warning}}), "[1] [Git] [Warning] careful");
}

TEST(DrawerErrors, FilterAndClearKeepTheOthersInOrder) {
  std::vector<LogEntry> log = sample_log();
  // These pointers lead to entries inside `log`. Clearing moves or destroys entries, so the
  // pointers are read before `clear_errors` and the list is fetched anew afterwards.
  std::vector<const LogEntry*> errors = error_entries(log);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0]->message, "push failed:\nremote hung up");
  EXPECT_EQ(errors[1]->message, "commit failed");
  clear_errors(log);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].message, "pushed");
  EXPECT_EQ(log[1].message, "pulled");
  EXPECT_TRUE(error_entries(log).empty());
}

TEST(DrawerLevels, RowLabelsTextsAndColours) {
  EXPECT_EQ(log_level_row_label(LogLevel::Info), "INFO");
  EXPECT_EQ(log_level_row_label(LogLevel::Warning), "WARN");
  EXPECT_EQ(log_level_row_label(LogLevel::Error), "ERROR");
  EXPECT_EQ(log_level_text(LogLevel::Warning), "Warning");
  EXPECT_EQ(log_level_color(LogLevel::Warning), rgb(0xe5c07b));
  EXPECT_EQ(log_level_color(LogLevel::Error), rgb(0xe06c75));
  // The expected numbers are 0.7 of each channel, rounded, with alpha scaled too: 171 gives 119.7
  // and so 120, 255 gives 178.5 and so 179.
  EXPECT_EQ(weak_color(Rgba{171, 178, 191, 255}), (Rgba{120, 125, 134, 179}));
}

TEST(TerminalGridSize, MinimumsAndFloors) {
  struct Case {
    float w, h, row_h, m_w;
    int rows, cols;
    float cell_w, cell_h;
  };
  // Counts are the area divided by the cell, after the cell has been raised to its minimum. In the
  // third row 700 / 7 gives 100 columns and 120 / 12 gives 10 rows, where the raw 5 × 10 cell
  // would give 140 and 12. In the first, 100 / 8.4 is only 11 whole columns, so the minimum of 20
  // holds.
  const Case cases[] = {
      {100, 30, 14, 8.4f, 4, 20, 8.4f, 14},        // too small: the minimum grid
      {840, 336, 14, 8.4f, 24, 100, 8.4f, 14},      // floors
      {700, 120, 10, 5, 10, 100, 7, 12},            // cells at least 7 × 12
      {-5, -5, 14, 8, 4, 20, 8, 14},                // no room at all
      {1e9f, 1e9f, 14, 8, 65535, 65535, 8, 14},     // capped
  };
  for (const Case& c : cases) {
    TerminalGrid g = terminal_grid(c.w, c.h, c.row_h, c.m_w);
    EXPECT_EQ(g.rows, c.rows) << c.w << "x" << c.h;
    EXPECT_EQ(g.cols, c.cols) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(g.cell_w, c.cell_w);
    EXPECT_FLOAT_EQ(g.cell_h, c.cell_h);
  }
}

TEST(TerminalCursor, BlinksInHalfSecondPhases) {
  EXPECT_TRUE(terminal_cursor_shown(0));
  EXPECT_TRUE(terminal_cursor_shown(499));
  EXPECT_FALSE(terminal_cursor_shown(500));
  EXPECT_FALSE(terminal_cursor_shown(999));
  EXPECT_TRUE(terminal_cursor_shown(1000));
  EXPECT_TRUE(terminal_cursor_shown(-1));  // no clock: drawn
}

TEST(TerminalFocus, KeysOnlyWhileTheAreaHoldsTheKeyboardAndNoWindowTakesThem) {
  TerminalPanel panel;
  struct Case {
    bool focused, area, window, takes;
  };
  // The three refusals each change one input of the first row, so every condition is shown to be
  // needed by itself.
  const Case cases[] = {
      {true, true, false, true},
      {true, false, false, false},  // a text field (commit message, search) has the keys
      {true, true, true, false},    // quick open, the palette, a prompt
      {false, true, false, false},  // the editor took the keyboard back
  };
  for (const Case& c : cases) {
    panel.focused = c.focused;
    EXPECT_EQ(terminal_takes_keys(panel, c.area, c.window), c.takes) << c.focused << c.area << c.window;
  }
}

}  // namespace
}  // namespace tarn
