// Git change bars in the real window under Xvfb: a file of a git repository is opened from the
// command line, a line is typed at its end and saved with Ctrl+S (a green "added" bar appears),
// then another program changes a line of the saved file (the document reloads and an amber
// "modified" bar appears). The bars are found in screenshots as solid runs of their colour.
// A repository that names programs everywhere git looks for one is opened with a changed file:
// its bar shows, the Git tab and the branch list open, and none of its programs runs.
#include <gtest/gtest.h>

#include <chrono>

#include "core/process.h"
#include "support/fixtures.h"
#include "support/hostile_repo.h"
#include "support/xvfb_ui.h"
#include "window/session.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;


struct Rgb {
  uint8_t r, g, b;
};

bool near(uint8_t a, uint8_t b) { return (a > b ? a - b : b - a) <= 2; }

// True when the picture holds a bar of the colour: at least 3 pixels wide and 10 high, in the
// left half of the window (where the editor's gutter is).
bool has_bar(const RgbaImage& img, Rgb c) {
  auto is = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    return near(p[0], c.r) && near(p[1], c.g) && near(p[2], c.b);
  };
  for (uint32_t x = 0; x + 3 <= img.width / 2; ++x) {
    uint32_t run = 0;
    for (uint32_t y = 0; y < img.height; ++y) {
      run = (is(x, y) && is(x + 1, y) && is(x + 2, y)) ? run + 1 : 0;
      if (run >= 10) return true;
    }
  }
  return false;
}

const Rgb GREEN{0x98, 0xC3, 0x79};
const Rgb AMBER{0xE5, 0xC0, 0x7B};

// Takes screenshots until one shows the bar (the refresh runs at most every 1.5 s).
std::optional<RgbaImage> wait_for_bar(const std::string& display, unsigned long window, Rgb color) {
  return wait_for_picture(display, window, [&](const RgbaImage& shot) { return has_bar(shot, color); });
}

TEST(GitBarsWindow, EditedFileShowsItsChangeBars) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  TempDir work;
  init_git_repo(work.path());
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "line " + std::to_string(i) + "\n";
  const auto file = work.write("notes.txt", text);
  run_ok({"git", "add", "notes.txt"}, work.path());
  run_ok({"git", "commit", "-q", "-m", "init"}, work.path());

  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(x.display(), *win, "notes.txt \u2014 Tarn"), "notes.txt \u2014 Tarn");
  auto before = capture_window(x.display(), *win);
  ASSERT_TRUE(before);
  EXPECT_FALSE(has_bar(*before, GREEN));
  EXPECT_FALSE(has_bar(*before, AMBER));

  // Below the text: the caret goes to the end, on the empty line after the last line feed.
  ASSERT_TRUE(xdotool_click(x.display(), *win, 700, 600));
  ASSERT_TRUE(xdotool_type(x.display(), *win, "added"));
  ASSERT_TRUE(xdotool_key(x.display(), *win, "ctrl+s"));
  wait_until([&] { return read_file(file) == text + "added"; });
  ASSERT_EQ(read_file(file), text + "added") << tarn.stderr_text();

  auto added = wait_for_bar(x.display(), *win, GREEN);
  if (added) {
    EXPECT_TRUE(write_png(screenshot_dir() / "git_bars_added.png", *added));
  }
  ASSERT_TRUE(added) << "no green bar after the save";

  // Another program changes line 2; the unmodified document reloads and shows an amber bar.
  // The change is dated well after the save, whatever the file system's time resolution.
  const auto saved_at = std::filesystem::last_write_time(file);
  std::string changed = text + "added";
  changed.replace(changed.find("line 2"), 6, "LINE 2");
  work.write("notes.txt", changed);
  std::filesystem::last_write_time(file, saved_at + 2s);
  auto modified = wait_for_bar(x.display(), *win, AMBER);
  if (modified) {
    EXPECT_TRUE(write_png(screenshot_dir() / "git_bars_modified.png", *modified));
  }
  ASSERT_TRUE(modified) << "no amber bar after the change on disk";
  EXPECT_TRUE(has_bar(*modified, GREEN));

  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

TEST(GitBarsWindow, AHostileRepositoryRunsNothingOfItsOwn) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  HostileRepo repo;
  apply_every_hostile_setting(repo);
  repo.clear_markers();
  const std::filesystem::path file = repo.root() / "f.txt";
  SessionState session;
  session.settings.auto_check_updates = false;
  session.root = repo.root();
  session.open_files = {file};
  session.active_file = file;
  home.write(".config/tarn/session.json", session_to_json(session));

  TarnProcess tarn(x.display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  const std::string& d = x.display();
  ASSERT_EQ(wait_for_title(d, *win, "f.txt \u2014 Tarn"), "f.txt \u2014 Tarn");
  // The bars were read: line 2 changed.
  auto bars = wait_for_bar(d, *win, AMBER);
  ASSERT_TRUE(bars) << "no amber bar for the changed line";
  ASSERT_TRUE(xdotool_key(d, *win, "ctrl+shift+g"));
  ASSERT_TRUE(wait_until_idle(d, *win));
  auto git_tab = idle_picture(d, *win);
  ASSERT_TRUE(git_tab);
  EXPECT_TRUE(write_png(screenshot_dir() / "git_hostile_tab.png", *git_tab));
  ASSERT_TRUE(xdotool_key(d, *win, "ctrl+shift+b"));
  ASSERT_TRUE(wait_until_idle(d, *win));
  auto branches = idle_picture(d, *win);
  ASSERT_TRUE(branches);
  EXPECT_TRUE(write_png(screenshot_dir() / "git_hostile_branches.png", *branches));
  EXPECT_GT(pixels_differing(*git_tab, *branches), 1000u) << "the branch list did not open";

  ASSERT_TRUE(send_close_request(d, *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  EXPECT_EQ(repo.markers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarn::test
