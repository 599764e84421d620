// The code editor in the real window under Xvfb: tarn opens a file given on the command line,
// typing goes into the document from the start (and where a click puts the caret) and Ctrl+S
// writes it; the file is checked from outside.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

// Waits until the file holds `expected`; what it holds then.
std::string wait_for_content(const std::filesystem::path& file, const std::string& expected) {
  std::string now;
  wait_until([&] { return (now = read_file(file)) == expected; });
  return now;
}

TEST(EditorWindow, TypingIntoAFileAndSavingItWithCtrlS) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  TempDir work;
  auto file = work.write("notes.txt", "first line\n");
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(x.display(), *win, "notes.txt \u2014 Tarn"), "notes.txt \u2014 Tarn");

  // Below the text: the caret goes to the end of the text.
  ASSERT_TRUE(xdotool_click(x.display(), *win, 700, 400));
  // ASCII only: xdotool's borrowed key codes for other characters do not reach GLFW's text
  // input under a bare Xvfb (the headless tests cover other characters).
  ASSERT_TRUE(xdotool_type(x.display(), *win, "typed here"));
  ASSERT_TRUE(xdotool_key(x.display(), *win, "Return"));
  ASSERT_TRUE(xdotool_type(x.display(), *win, "end"));
  ASSERT_TRUE(xdotool_key(x.display(), *win, "ctrl+s"));
  const std::string expected = "first line\ntyped here\nend";
  EXPECT_EQ(wait_for_content(file, expected), expected) << tarn.stderr_text();

  auto shot = capture_window(x.display(), *win);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(write_png(screenshot_dir() / "editor_typed.png", *shot));
  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

// No click: the editor of the document opened at start-up has the keyboard.
TEST(EditorWindow, TypingRightAfterStartUpGoesIntoTheDocument) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  TempDir work;
  auto file = work.write("start.txt", "line\n");
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(x.display(), *win, "start.txt \u2014 Tarn"), "start.txt \u2014 Tarn");

  // The keys come at once, with Ctrl+S right behind the text: the text must be in the file.
  ASSERT_TRUE(xdotool_type(x.display(), *win, "at once "));
  ASSERT_TRUE(xdotool_key(x.display(), *win, "ctrl+s"));
  const std::string expected = "at once line\n";
  EXPECT_EQ(wait_for_content(file, expected), expected) << tarn.stderr_text();
  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

// A click made the moment the window appears (before its first frames) still places the
// caret: the typed "X" lands at the end of a line in the middle of the text, not at the start
// of the first line where the caret was before. Several starts, as the race differs each time.
TEST(EditorWindow, AClickRightAfterStartUpPlacesTheCaret) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  std::string text;
  for (int i = 0; i < 60; ++i) text += "aaaa\n";
  for (int start = 0; start < 4; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    TempDir home;
    TempDir work;
    auto file = work.write("click.txt", text);
    TarnProcess tarn(x.display(), home.path(), {file.string()});
    auto win = tarn.wait_for_window();
    ASSERT_TRUE(win) << tarn.stderr_text();
    ASSERT_TRUE(xdotool_click(x.display(), *win, 700, 400));
    ASSERT_TRUE(xdotool_type(x.display(), *win, "X"));
    ASSERT_TRUE(xdotool_key(x.display(), *win, "ctrl+s"));
    std::string saved;
    ASSERT_TRUE(wait_until([&] { return (saved = read_file(file)) != text; })) << tarn.stderr_text();
    const size_t x_at = saved.find('X');
    ASSERT_NE(x_at, std::string::npos);
    EXPECT_GT(x_at, 5u * 5u) << "the click was lost: X went in at the first line";
    EXPECT_EQ(saved.substr(x_at - 4, 6), "aaaaX\n") << "X is not at the end of the clicked line";
    ASSERT_TRUE(send_close_request(x.display(), *win));
    EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  }
}

}  // namespace
}  // namespace tarn::test
