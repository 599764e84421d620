// The close request in a real window under Xvfb, checked from outside: a window-manager close
// message, the exit status, the file on disk and session.json. The document is modified
// through the command palette (Duplicate Line), and the prompt's buttons are clicked where a
// headless twin of the same frame lays them out.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/process.h"
#include "support/frame_driver.h"
#include "window/modals_view.h"
#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;


// Where the prompt's button `index` sits in a 1100 × 720 window with the default look, for
// "1 file(s) have unsaved changes…": the same frame code drawn headless.
ImVec2 prompt_button(size_t index) {
  TempDir dir, home;
  ScopedHome scoped(home.path());
  AppState app = make_test_app();
  HeadlessUi ui(1100, 720);
  ui.attach(app);
  open_path(app, dir.write("notes.txt", "saved\n"));
  modify(app, app.active_document);
  app.pending_prompt = PromptQuit{};
  for (int i = 0; i < 3; ++i) ui.frame(app);
  return bottom_row_button_center(PROMPT_ID, {"Save", "Don't Save", "Cancel"}, index);
}

std::optional<std::string> wait_for_title(const std::string& display, unsigned long window, const std::string& want) {
  std::optional<std::string> title;
  for (int i = 0; i < 100; ++i) {
    title = window_title(display, window);
    if (title == want) return title;
    std::this_thread::sleep_for(100ms);
  }
  return title;
}

struct RealClose : ::testing::Test {
  XvfbServer x;
  TempDir home, dir;
  fs::path file;
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    file = dir.write("notes.txt", "saved\n");
  }
  fs::path session() const { return home / ".config/tarn/session.json"; }

  // Duplicates the first line through the palette and waits for the modified title.
  void modify_through_palette(TarnProcess& tarn, unsigned long win) {
    ASSERT_TRUE(xdotool_key(x.display(), win, "ctrl+shift+p"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(xdotool_type(x.display(), win, "duplicate line"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(xdotool_key(x.display(), win, "Return"));
    EXPECT_EQ(wait_for_title(x.display(), win, "\u25CF notes.txt \u2014 Tarn"),
              std::optional<std::string>("\u25CF notes.txt \u2014 Tarn"))
        << tarn.stderr_text();
  }
  // A close request that must not end the process: the window stays, with its title.
  void close_and_expect_prompt(unsigned long win) {
    ASSERT_TRUE(send_close_request(x.display(), win));
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(window_title(x.display(), win), std::optional<std::string>("\u25CF notes.txt \u2014 Tarn"));
  }
};

TEST_F(RealClose, NothingModifiedExitsWithTheSession) {
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  EXPECT_EQ(wait_for_title(x.display(), *win, "notes.txt \u2014 Tarn"), std::optional<std::string>("notes.txt \u2014 Tarn"));
  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  ASSERT_TRUE(fs::exists(session()));
  EXPECT_NE(read_file(session()).find("notes.txt"), std::string::npos);
  EXPECT_EQ(read_file(file), "saved\n");
}

TEST_F(RealClose, ModifiedAsksThenEscapeCancelsThenDontSaveQuits) {
  ImVec2 dont_save = prompt_button(1);
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  std::this_thread::sleep_for(500ms);
  modify_through_palette(tarn, *win);
  fs::remove(session());  // opening the file wrote it; the quit must write it again

  close_and_expect_prompt(*win);
  ASSERT_TRUE(xdotool_key(x.display(), *win, "Escape"));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(window_title(x.display(), *win).has_value()) << "still running after Cancel";
  EXPECT_FALSE(fs::exists(session()));

  close_and_expect_prompt(*win);
  auto shot = capture_window(x.display(), *win);
  if (shot) write_png(screenshot_dir() / "close_prompt.png", *shot);
  ASSERT_TRUE(xdotool_click(x.display(), *win, static_cast<int>(dont_save.x), static_cast<int>(dont_save.y)));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  EXPECT_EQ(read_file(file), "saved\n");
  EXPECT_TRUE(fs::exists(session()));
}

TEST_F(RealClose, ModifiedSaveWritesTheFileThenQuits) {
  ImVec2 save = prompt_button(0);
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  std::this_thread::sleep_for(500ms);
  modify_through_palette(tarn, *win);
  close_and_expect_prompt(*win);
  ASSERT_TRUE(xdotool_click(x.display(), *win, static_cast<int>(save.x), static_cast<int>(save.y)));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  EXPECT_EQ(read_file(file), "saved\nsaved\n");
  EXPECT_TRUE(fs::exists(session()));
}

}  // namespace
}  // namespace tarn::test
