// The drawer's terminal in the real window under Xvfb, as a user meets it: Ctrl+` opens it with
// the keyboard, a typed command shows its output, programs know the terminal they run in
// (`tput colors` says 256 although Tarn itself was started with TERM=dumb), `top` and `less`
// run full-screen and quit cleanly, and box-drawing lines printed by `printf` join in the
// screenshot. A program that writes without pause leaves the keys and the close request
// working, and Reset leaves one shell. The screen's text is read through the test hook
// (TARN_TERMINAL_SCREEN_FILE), which the editor rewrites whenever the screen changes.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "support/fixtures.h"
#include "support/frame_driver.h"
#include "support/proc_table.h"
#include "support/temp_dir.h"
#include "support/xvfb_ui.h"
#include "terminal/terminal.h"
#include "ui/glyphs/glyphs.h"
#include "window/run_command.h"

namespace tarn::test {
namespace {

// A pixel of the terminal's default text colour (#dce1eb, a light grey) on its dark background,
// anti-aliased edges included; the blue focus ring and the theme's darker lines are not.
bool lit(const RgbaImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= static_cast<int>(img.width) || y >= static_cast<int>(img.height)) return false;
  const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  return p[0] + p[1] + p[2] > 3 * 90 && std::abs(p[0] - p[1]) < 30 && std::abs(p[1] - p[2]) < 30;
}

bool lit_near(const RgbaImage& img, int x, int y) { return lit(img, x - 1, y) || lit(img, x, y) || lit(img, x + 1, y); }

using Corner = std::pair<int, int>;

// The top-left corners of closed rectangles of text-coloured lines, each side between 8 and 48
// pixels (about two cells by one row): what "┌─┐" over "└─┘" draws when the corners and lines
// meet. Glyphs that leave a gap between cells, or replacement marks, draw no such rectangle (a
// symbol of the interface may: the test looks for one that was not there before).
std::set<Corner> joined_boxes(const RgbaImage& img) {
  std::set<Corner> out;
  constexpr int min_side = 8, max_side = 48;
  const int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w;) {
      if (!lit(img, x, y)) {
        ++x;
        continue;
      }
      int end = x;
      while (end + 1 < w && lit(img, end + 1, y)) ++end;
      if (end - x + 1 >= min_side && end - x + 1 <= max_side) {
        // The top line's ends go down as the sides; the bottom line closes them.
        for (int y2 = y + 1; y2 < std::min(h, y + max_side); ++y2) {
          bool sides = true;
          for (int yy = y; yy <= y2 && sides; ++yy) sides = lit_near(img, x, yy) && lit_near(img, end, yy);
          if (!sides) break;
          bool bottom = true;
          for (int xx = x; xx <= end && bottom; ++xx) bottom = lit(img, xx, y2) || lit(img, xx, y2 - 1);
          if (bottom && y2 - y >= min_side) {
            out.insert(Corner(x, y));
            break;
          }
        }
      }
      x = end + 1;
    }
  }
  return out;
}

// A box in `img` that `before` did not have.
bool shows_new_box(const RgbaImage& img, const std::set<Corner>& before) {
  for (const Corner& c : joined_boxes(img))
    if (!before.count(c)) return true;
  return false;
}

// One Tarn in a server of its own with the drawer's shell (/bin/sh) up, the screen read
// through the test hook.
struct TerminalWindow : ::testing::Test {
  XvfbServer x;
  TempDir home;
  const std::filesystem::path screen = home / "screen.txt";
  ScopedEnv shell{"SHELL", std::string("/bin/sh")};
  ScopedEnv term{"TERM", std::string("dumb")};
  ScopedEnv hook{"TARN_TERMINAL_SCREEN_FILE", screen.string()};
  std::optional<TarnProcess> tarn;
  unsigned long win = 0;

  // Starts Tarn and opens the drawer with the keyboard; the shell is up once its prompt is on
  // the screen.
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    tarn.emplace(x.display(), home.path());
    auto w = tarn->wait_for_window();
    ASSERT_TRUE(w) << tarn->stderr_text();
    win = *w;
    ASSERT_TRUE(wait_for_title(x.display(), win, "untitled \u2014 Tarn"));
    ASSERT_TRUE(xdotool_key(x.display(), win, "ctrl+grave"));
    ASSERT_TRUE(wait_until([&] { return !text().empty(); })) << tarn->stderr_text();
  }
  std::string text() const { return read_file(screen); }
  bool run(const std::string& command) {
    return xdotool_type(x.display(), win, command) && xdotool_key(x.display(), win, "Return");
  }
  bool shows(const std::string& line) {
    return wait_until([&] { return has_line(text(), line); });
  }
  // A full-screen program may read keys typed after its "q" before it ends: type on once it
  // left its screen.
  bool gone(const std::string& part) {
    return wait_until([&] { return text().find(part) == std::string::npos; });
  }
};

// Milliseconds since `from`, for the timings the tests print (judged by bench, not here).
long long ms_since(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count();
}

TEST_F(TerminalWindow, ProgramsRunInTheDrawersTerminalAsInAnyOther) {
  write_bytes(home / "notes.txt", "a line only less shows\n");
  ASSERT_TRUE(run("cd \"$HOME\"; echo hi"));
  EXPECT_TRUE(shows("hi")) << text();

  ASSERT_TRUE(run("tput colors"));
  EXPECT_TRUE(shows("256")) << text();

  // Full-screen programs start, draw and quit with their status 0 (with TERM=dumb, top refuses
  // to start and less warns that the terminal is not fully functional).
  ASSERT_TRUE(run("top"));
  ASSERT_TRUE(wait_until([&] { return text().find("load average") != std::string::npos; })) << text();
  ASSERT_TRUE(xdotool_key(x.display(), win, "q"));
  ASSERT_TRUE(gone("load average")) << text();
  ASSERT_TRUE(run("echo top=$?"));
  EXPECT_TRUE(shows("top=0")) << text();
  ASSERT_TRUE(run("less notes.txt"));
  ASSERT_TRUE(shows("a line only less shows")) << text();
  EXPECT_EQ(text().find("not fully functional"), std::string::npos) << text();
  ASSERT_TRUE(xdotool_key(x.display(), win, "q"));
  ASSERT_TRUE(gone("a line only less shows")) << text();
  ASSERT_TRUE(run("echo less=$?"));
  EXPECT_TRUE(shows("less=0")) << text();

  // Box drawing, typed as octal escapes so only ASCII goes through the keyboard, on a cleared
  // screen.
  ASSERT_TRUE(run("clear"));
  ASSERT_TRUE(gone("less=0")) << text();
  auto before = idle_picture(x.display(), win);
  ASSERT_TRUE(before);
  const std::set<Corner> boxes_before = joined_boxes(*before);
  ASSERT_TRUE(run("printf '\\342\\224\\214\\342\\224\\200\\342\\224\\220\\n\\342\\224\\224\\342\\224\\200\\342\\224\\230\\n'"));
  ASSERT_TRUE(shows("\u250C\u2500\u2510")) << text();
  ASSERT_TRUE(shows("\u2514\u2500\u2518")) << text();
  auto shot = wait_for_picture(x.display(), win, [&](const RgbaImage& img) { return shows_new_box(img, boxes_before); });
  if (!shot) shot = capture_window(x.display(), win);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(write_png(screenshot_dir() / "terminal.png", *shot));
  EXPECT_TRUE(shows_new_box(*shot, boxes_before)) << "no joined box in test-screenshots/terminal.png";

  ASSERT_TRUE(send_close_request(x.display(), win));
  EXPECT_EQ(tarn->wait_exit(), std::optional<int>(0)) << tarn->stderr_text();
}

// `yes` writes as fast as the screen takes it. The window still takes keys: Ctrl+C reaches the
// shell, which runs the next command; and with `yes` running again, a close request ends the
// editor. (Before, the reader held the screen for whole reads and could take it back before the
// frame thread woke; whether it did depended on the machine's timing, and then the window
// answered nothing until `yes` was killed from outside. Terminal tests in tests/terminal show
// the wait itself.) The times are printed; the waits only fail past the one-minute deadline.
TEST_F(TerminalWindow, AProgramThatWritesWithoutPauseLeavesTheKeysAndTheCloseRequestWorking) {
  ASSERT_TRUE(run("yes"));
  ASSERT_TRUE(shows("y")) << text();
  const auto interrupted = std::chrono::steady_clock::now();
  ASSERT_TRUE(xdotool_key(x.display(), win, "ctrl+c"));
  ASSERT_TRUE(run("echo after$((6*7))"));
  ASSERT_TRUE(shows("after42")) << text();
  std::printf("Ctrl+C and a command typed under `yes`: shown after %lld ms\n", ms_since(interrupted));

  ASSERT_TRUE(run("yes"));
  ASSERT_TRUE(wait_until([&] { return has_line(text(), "y") && !has_line(text(), "after42"); })) << text();
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(send_close_request(x.display(), win));
  EXPECT_EQ(tarn->wait_exit(), std::optional<int>(0)) << tarn->stderr_text();
  std::printf("Close request under `yes`: the editor ended after %lld ms\n", ms_since(asked));
}

// Where "⟳ Reset" is in a window of this size with the drawer open: the same frames drawn
// headless, the pointer moved along the drawer's header row from its right end until the
// button is under it.
std::optional<ImVec2> reset_button_center(int width, int height) {
  TempDir twin_home, bin;
  ScopedHome scoped(twin_home.path());
  // The twin needs the drawer, not a shell: this one only waits.
  ScopedEnv shell("SHELL", write_script(bin / "waiting-shell", "exec cat\n").string());
  AppState app = make_test_app();
  HeadlessUi ui(width, height);
  ui.attach(app);
  run_command(app, "view.toggle_terminal");
  for (int i = 0; i < 3; ++i) ui.frame(app);
  std::optional<ImVec2> found;
  if (ImGuiWindow* w = find_window("drawer##panel")) {
    const ImGuiID id = w->GetID(display("\u27F3 Reset").c_str());
    const float y = w->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2;
    float left = -1, right = -1;
    for (float px = w->InnerRect.Max.x - 1; px > w->InnerRect.Min.x; px -= 2) {
      ui.mouse_move(px, y);
      ui.frame(app);
      const bool on = ImGui::GetCurrentContext()->HoveredId == id;
      if (on && right < 0) right = px;
      if (on) left = px;
      if (!on && right >= 0) break;
    }
    if (right >= 0) found = ImVec2((left + right) / 2, y);
  }
  if (app.terminal.session) ::kill(app.terminal.session->child.pid, SIGKILL);
  return found;
}

// Reset drops the session without a signal from the editor: the old pseudo-terminal is then
// closed whole, so the system hangs up the old shell, as closing any terminal window does, and
// its reader thread ends. Three Resets leave one shell, one reader and no thread waiting for
// a shell. (Before, the reader kept a copy of the master open: every Reset left a shell and
// two threads behind.)
TEST_F(TerminalWindow, ResetThreeTimesLeavesOneShell) {
  const auto size = window_size(x.display(), win);
  ASSERT_TRUE(size);
  const std::optional<ImVec2> reset = reset_button_center(size->first, size->second);
  ASSERT_TRUE(reset) << "no Reset button in the headless twin";
  const pid_t editor = tarn->pid();
  const auto shells = [&] {
    int n = 0;
    for (const ProcEntry& e : children_of(editor)) n += e.comm == "sh";
    return n;
  };
  const auto threads_named = [&](std::string_view name) {
    const std::vector<std::string> names = thread_names(editor);
    return std::count(names.begin(), names.end(), name);
  };
  const auto one_shell = [&] {
    return shells() == 1 && threads_named(TERMINAL_READER_THREAD_NAME) == 1 &&
           threads_named(SHELL_REAPER_THREAD_NAME) == 0;
  };
  const auto counts = [&] {
    return "shells " + std::to_string(shells()) + ", readers " +
           std::to_string(threads_named(TERMINAL_READER_THREAD_NAME)) + ", reapers " +
           std::to_string(threads_named(SHELL_REAPER_THREAD_NAME));
  };
  ASSERT_TRUE(wait_until(one_shell)) << counts();
  for (int i = 0; i < 3; ++i) {
    const std::string mark = "before-reset-" + std::to_string(i);
    ASSERT_TRUE(run("echo " + mark));
    ASSERT_TRUE(shows(mark)) << text();
    ASSERT_TRUE(xdotool_click(x.display(), win, static_cast<int>(reset->x), static_cast<int>(reset->y)));
    // The new shell's screen starts empty and shows its prompt.
    ASSERT_TRUE(wait_until([&] { const std::string t = text(); return !t.empty() && t.find(mark) == std::string::npos; }))
        << text();
  }
  EXPECT_TRUE(wait_until(one_shell)) << counts();
  ASSERT_TRUE(run("echo alive-$((2*3))"));
  EXPECT_TRUE(shows("alive-6")) << text();
  ASSERT_TRUE(send_close_request(x.display(), win));
  EXPECT_EQ(tarn->wait_exit(), std::optional<int>(0)) << tarn->stderr_text();
}

}  // namespace
}  // namespace tarn::test
