// A commit made through the git panel of the real window under Xvfb lands in the repository.
// Tarn opens a repository with one changed file; Ctrl+Shift+G shows the panel; a click on
// "Stage all changes" stages the file; a message typed into the commit box is committed with
// the commit button; `git log` then shows it. The controls are found from outside: the stage
// button by clicking down the sidebar until git's index holds the file, the commit button by
// its label, the first band of the sidebar that changes once something is staged, and the
// commit box right above it. Every step waits for what it can see, never a fixed time.
#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

// Left of the panel's right-hand buttons and right of the branch button, inside the commit
// box, the commit button and "Stage all changes" (the sidebar starts 230 wide).
constexpr int PANEL_X = 110;
constexpr int SIDEBAR_RIGHT = 200;
// Below the toolbar: the rows of the sidebar's mode tabs and the git panel.
constexpr int SCAN_TOP = 64;
constexpr int SCAN_BOTTOM = 480;

bool row_differs(const RgbaImage& a, const RgbaImage& b, uint32_t y) {
  for (uint32_t x = 4; x < SIDEBAR_RIGHT; ++x) {
    const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
    if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2])
      return true;
  }
  return false;
}

struct Band {
  int top = 0;
  int height = 0;
};

// The first run of sidebar rows (from the top of the scan) where the two pictures differ.
std::optional<Band> first_changed_band(const RgbaImage& before, const RgbaImage& after) {
  if (before.width != after.width || before.height != after.height) return std::nullopt;
  const uint32_t bottom = std::min<uint32_t>(after.height, SCAN_BOTTOM);
  for (uint32_t y = SCAN_TOP; y < bottom; ++y) {
    if (!row_differs(before, after, y)) continue;
    uint32_t end = y;
    while (end < bottom && row_differs(before, after, end)) ++end;
    return Band{static_cast<int>(y), static_cast<int>(end - y)};
  }
  return std::nullopt;
}

std::string staged_names(const std::filesystem::path& repo) {
  return run_ok({"git", "diff", "--cached", "--name-only"}, repo);
}

TEST(GitPanelWindow, ACommitMadeFromThePanelLandsInTheRepository) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  TempDir work;
  init_git_repo(work.path());
  work.write("notes.txt", "one\n");
  run_ok({"git", "add", "-A"}, work.path());
  run_ok({"git", "commit", "-q", "-m", "init"}, work.path());
  work.write("notes.txt", "one\ntwo\n");

  TarnProcess tarn(x.display(), home.path(), {work.path().string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  const std::string& d = x.display();
  ASSERT_EQ(wait_for_title(d, *win, "untitled \u2014 Tarn"), std::optional<std::string>("untitled \u2014 Tarn"));
  ASSERT_TRUE(xdotool_key(d, *win, "ctrl+shift+g"));
  ASSERT_TRUE(wait_until_idle(d, *win));
  auto unstaged = idle_picture(d, *win);
  ASSERT_TRUE(unstaged);
  write_png(screenshot_dir() / "git_panel_unstaged.png", *unstaged);

  // Down the sidebar until a click lands on "Stage all changes". The clicks above it meet the
  // commit box and the disabled commit button, which change nothing in the repository.
  for (int y = SCAN_TOP; y < SCAN_BOTTOM && staged_names(work.path()).empty(); y += 6) {
    ASSERT_TRUE(xdotool_click(d, *win, PANEL_X, y));
    ASSERT_TRUE(wait_until_idle(d, *win));
  }
  // Staging runs in the background: the last click may still be under way.
  ASSERT_TRUE(wait_until([&] { return staged_names(work.path()) == "notes.txt\n"; })) << tarn.stderr_text();

  // The panel shows the staged file once the status is read again. Away from the sidebar the
  // pointer highlights nothing there, so the first band that differs from the picture before
  // is the commit button's label: "(0 staged)" became "(1 staged)".
  ASSERT_TRUE(xdotool_wheel(d, *win, 700, 400, 0));
  std::optional<Band> label;
  auto staged = wait_for_picture(d, *win, [&](const RgbaImage& shot) {
    label = first_changed_band(*unstaged, shot);
    return label && label->height >= 5;
  });
  if (auto shot = capture_window(d, *win)) write_png(screenshot_dir() / "git_panel_staged.png", *shot);
  ASSERT_TRUE(staged && label) << "the panel never showed the staged file";
  const int button_y = label->top + label->height / 2;

  // The commit box ends a few points above the button, which is about a line high.
  ASSERT_TRUE(xdotool_click(d, *win, PANEL_X, button_y - 24));
  ASSERT_TRUE(wait_until_idle(d, *win));
  ASSERT_TRUE(xdotool_type(d, *win, "Commit from the panel"));
  ASSERT_TRUE(wait_until_idle(d, *win));
  ASSERT_TRUE(xdotool_click(d, *win, PANEL_X, button_y));

  const bool committed = wait_until([&] {
    return run_ok({"git", "log", "-1", "--format=%s"}, work.path()) == "Commit from the panel\n";
  });
  if (auto shot = capture_window(d, *win)) write_png(screenshot_dir() / "git_panel_committed.png", *shot);
  ASSERT_TRUE(committed) << run_ok({"git", "log", "--format=%s"}, work.path()) << tarn.stderr_text();
  EXPECT_EQ(run_ok({"git", "rev-list", "--count", "HEAD"}, work.path()), "2\n");
  EXPECT_EQ(run_ok({"git", "status", "--porcelain"}, work.path()), "");
  EXPECT_EQ(run_ok({"git", "show", "HEAD:notes.txt"}, work.path()), "one\ntwo\n");

  ASSERT_TRUE(send_close_request(d, *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
