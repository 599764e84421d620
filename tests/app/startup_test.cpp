// Start-up with a real window under Xvfb: the window size taken from session.json, the file
// written by a close request in its exact form, unusable files left untouched until a save and
// then kept aside, command-line arguments (only the first counts; any bytes are a path), and a
// quit during an update download.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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

// Quitting while an update downloads from a server that stopped answering: the download's curl
// ends with the program and its half-written folder is gone. A fake curl first on PATH answers
// the start-up check with an offer and hangs on the download; "⚡ Update Now" is clicked in the
// offer banner, found by its fill colour.
TEST_F(Startup, QuittingDuringADownloadEndsItsCurlAndRemovesItsFolder) {
  TempDir home, bin, tmp;
  const fs::path pid_file = bin / "download.pid";
  write_script(bin / "curl",
               "out=\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
               "if [ -z \"$out\" ]; then\n"
               "  printf '{\"version\":\"9.9.9\",\"pub_date\":\"\",\"notes\":\"Soon\",\"macos_dmg\":\"\",'\n"
               "  printf '\"macos_zip\":\"https://127.0.0.1:1/Tarn.zip\",\"sha256\":\"%064d\"}' 0\n"
               "  exit 0\nfi\n"
               "printf PK > \"$out\"\necho $$ > '" + pid_file.string() + "'\nexec sleep 600\n");
  ScopedEnv path("PATH", bin.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  ScopedEnv address("TARN_UPDATE_MANIFEST_URL", "https://127.0.0.1:1/version.json");
  home.write(".config/tarn/session.json", session_to_json(SessionState{}));  // checks at start-up

  TarnProcess tarn(display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  // The offer banner: rows of its fill (#212c42) at the window's right edge, inside its margin
  // (the banner spans the area right of the sidebar).
  std::optional<int> banner_y;
  ASSERT_TRUE(wait_for_picture(display(), *win, [&](const RgbaImage& shot) {
    std::vector<int> rows;
    for (uint32_t y = 0; y < shot.height; ++y) {
      const size_t i = (static_cast<size_t>(y) * shot.width + shot.width - 6) * 4;
      if (shot.pixels[i] == 0x21 && shot.pixels[i + 1] == 0x2c && shot.pixels[i + 2] == 0x42) rows.push_back(static_cast<int>(y));
    }
    if (rows.size() < 10) return false;
    banner_y = (rows.front() + rows.back()) / 2;
    return true;
  })) << tarn.stderr_text();
  // "⚡ Update Now" ends left of the dismiss button at the right: 60 points in is inside it.
  auto size = window_size(display(), *win);
  ASSERT_TRUE(size);
  ASSERT_TRUE(xdotool_click(display(), *win, size->first - 60, *banner_y));
  ASSERT_TRUE(wait_until([&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; })) << tarn.stderr_text();
  pid_t curl = 0;
  {
    std::ifstream f(pid_file);
    ASSERT_TRUE(f >> curl);
  }
  ASSERT_FALSE(process_ended(curl));
  bool folder = false;
  for (const auto& e : fs::directory_iterator(tmp.path())) folder = folder || e.path().filename().string().starts_with("tarn-update-");
  EXPECT_TRUE(folder) << "the download has a folder of its own";

  close_and_expect_exit_0(tarn, *win);
  EXPECT_TRUE(process_ended(curl)) << "the download's curl outlived the program";
  EXPECT_TRUE(fs::is_empty(tmp.path())) << "the half-written download folder was left behind";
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
