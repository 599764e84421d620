// Start-up with a real window under Xvfb: the window size taken from session.json, the file
// written by a close request in its exact form, unusable files left untouched until a save and
// then kept aside,
// and command-line arguments (only the first counts; any bytes are a path).
#include <gtest/gtest.h>

#include "window/json_text.h"
#include "window/session.h"
#include "support/fixtures.h"
#include "support/xvfb_ui.h"


namespace tarn::test {
namespace {

namespace fs = std::filesystem;

fs::path session_file(const TempDir& home) { return home.path() / ".config" / "tarn" / "session.json"; }

std::string quoted(const std::string& text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

// One X server for the whole file; each test starts its own Tarn on it.
class Startup : public SharedXvfbTest {
 protected:
  void close_and_expect_exit_0(TarnProcess& tarn, unsigned long win) {
    ASSERT_TRUE(send_close_request(display(), win));
    EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  }
};

TEST_F(Startup, FreshHomeOpensWithDefaultsAndCloseWritesTheSession) {
  TempDir home;
  TarnProcess tarn(display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  EXPECT_EQ(wait_for_title(display(), *win, "untitled \u2014 Tarn"), "untitled \u2014 Tarn");
  EXPECT_EQ(window_size(display(), *win), std::make_optional(std::make_pair(1100, 720)));
  EXPECT_FALSE(fs::exists(session_file(home))) << "nothing saves before an operation that saves";

  close_and_expect_exit_0(tarn, *win);
  const std::string text = read_file(session_file(home));
  auto parsed = parse_session(text);
  ASSERT_TRUE(parsed) << text;
  // Without a path or a saved project, the working folder is the project.
  const std::string cwd = fs::current_path().native();
  const std::string expected = "{\n  \"root\": " + quoted(cwd) +
                               ",\n"
                               "  \"open_files\": [],\n"
                               "  \"active_file\": null,\n"
                               "  \"sidebar_width\": " + json_float(parsed->sidebar_width) +
                               ",\n"
                               "  \"window_size\": [\n"
                               "    1100.0,\n"
                               "    720.0\n"
                               "  ],\n"
                               "  \"settings\": {\n"
                               "    \"theme\": \"OneDark\",\n"
                               "    \"font_size\": 14.0,\n"
                               "    \"tab_size\": 4,\n"
                               "    \"word_wrap\": false,\n"
                               "    \"show_line_numbers\": true,\n"
                               "    \"auto_close_pairs\": true,\n"
                               "    \"auto_check_updates\": true,\n"
                               "    \"code_folding\": true\n"
                               "  },\n"
                               "  \"recent_files\": [],\n"
                               "  \"recent_projects\": [\n"
                               "    " + quoted(fs::canonical(cwd).native()) +
                               "\n"
                               "  ]\n"
                               "}";
  EXPECT_EQ(text, expected);
}

TEST_F(Startup, SavedWindowSizeAndOnlyTheFirstArgument) {
  TempDir home, work;
  const fs::path file = work.write("first/a.txt", "hello\n");
  fs::create_directories(work / "second");
  SessionState saved;
  saved.window_size = {1280.0f, 800.0f};
  saved.settings.auto_check_updates = false;
  saved.settings.tab_size = 2;
  home.write(".config/tarn/session.json", session_to_json(saved));

  TarnProcess tarn(display(), home.path(), {file.native(), (work / "second").native()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  EXPECT_EQ(window_size(display(), *win), std::make_optional(std::make_pair(1280, 800)));
  EXPECT_EQ(wait_for_title(display(), *win, "a.txt \u2014 Tarn"), "a.txt \u2014 Tarn");
  // Opening the file saved the session during start-up, with the size the window was made at.
  SessionState started = load_session_from(session_file(home));
  EXPECT_EQ(started.open_files, std::vector<fs::path>{fs::canonical(file)});
  EXPECT_EQ(started.window_size, (std::array<float, 2>{1280.0f, 800.0f}));

  close_and_expect_exit_0(tarn, *win);
  SessionState after = load_session_from(session_file(home));
  EXPECT_EQ(after.root, fs::canonical(work / "first"));
  EXPECT_EQ(after.active_file, fs::canonical(file));
  EXPECT_EQ(after.window_size, (std::array<float, 2>{1280.0f, 800.0f}));
  EXPECT_EQ(after.settings, saved.settings);
}

TEST_F(Startup, HugeSavedWindowSizeFitsTheScreen) {
  TempDir home;
  SessionState saved;
  saved.window_size = {1e30f, 1e30f};
  saved.settings.auto_check_updates = false;
  home.write(".config/tarn/session.json", session_to_json(saved));
  TarnProcess tarn(display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  // The shared server's screen is 1600 x 1000 and has no window manager: the work area is the
  // whole screen.
  auto size = window_size(display(), *win);
  ASSERT_TRUE(size);
  EXPECT_LE(size->first, 1600);
  EXPECT_LE(size->second, 1000);
  close_and_expect_exit_0(tarn, *win);
}

TEST_F(Startup, UnusableFileGivesDefaultsAndIsKeptAsideAtTheFirstSave) {
  SessionState big;
  big.window_size = {1280.0f, 800.0f};
  const std::string whole = session_to_json(big);
  const std::vector<std::pair<const char*, std::string>> files = {
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"invalid", "{\"open_files\":[],\"sidebar_width\":1,\"window_size\":[1280,800],\"settings\":{}}"},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    TempDir home;
    home.write(".config/tarn/session.json", bytes);
    TarnProcess tarn(display(), home.path());
    auto win = tarn.wait_for_window();
    ASSERT_TRUE(win) << tarn.stderr_text();
    EXPECT_EQ(wait_for_title(display(), *win, "untitled \u2014 Tarn"), "untitled \u2014 Tarn");
    EXPECT_EQ(window_size(display(), *win), std::make_optional(std::make_pair(1100, 720)));
    EXPECT_EQ(read_file(session_file(home)), bytes);

    close_and_expect_exit_0(tarn, *win);
    auto rewritten = parse_session(read_file(session_file(home)));
    ASSERT_TRUE(rewritten) << "a close request saves the session";
    EXPECT_EQ(rewritten->settings, Settings{});
    // The user's file is kept beside it, and the log says where.
    const fs::path kept = rejected_session_path(session_file(home));
    EXPECT_EQ(read_file(kept), bytes);
    EXPECT_NE(tarn.stderr_text().find("kept as " + kept.string()), std::string::npos) << tarn.stderr_text();
  }
}

TEST_F(Startup, ArgumentThatIsNotUtf8IsARawPath) {
  TempDir home;
  const fs::path odd = home / "\xFFplan.md";
  TarnProcess tarn(display(), home.path(), {odd.native()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  close_and_expect_exit_0(tarn, *win);
  // The path cannot be written in JSON; it is left out and the rest of the session is saved.
  auto saved = parse_session(read_file(session_file(home)));
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->open_files.empty());
  EXPECT_FALSE(saved->active_file);
  EXPECT_EQ(saved->window_size, (std::array<float, 2>{1100.0f, 720.0f}));
}

}  // namespace
}  // namespace tarn::test
