// Shared by the real-window keyboard tests: a server with a keyboard layout that holds the
// accented letters (so xdotool never remaps a key while typing), Tarn on
// a project with the field hook (TARN_FIELD_TEXT_FILE) on, and the waits for what a field shows.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/xvfb_ui.h"

namespace tarn::test {

// The names typed use the letters the layout holds (altgr-intl: á é í ó ú ä ë ï ö ü å æ ø ç ñ ß
// ð þ and their capitals), never one it would reach through a dead key (è, û, à).

// Typed at once (a paste-like burst the frames cannot keep up with) and as a hand types.
inline constexpr std::chrono::milliseconds AT_ONCE{0};
inline constexpr std::chrono::milliseconds BY_HAND{60};

// Every second name is typed by hand, the others at once.
inline std::chrono::milliseconds pace_of(size_t i) { return i % 2 ? BY_HAND : AT_ONCE; }

// Key autorepeat far off by default: on a loaded machine a release that xdotool sends late
// must not read as a held key. The held-key test turns it on.
inline constexpr XvfbOptions NO_REPEAT{1600, 1000, 10000, 1000};
inline constexpr XvfbOptions QUICK_REPEAT{1600, 1000, 150, 30};

class KeyboardWindowTest : public ::testing::Test {
 protected:
  explicit KeyboardWindowTest(const XvfbOptions& options = NO_REPEAT) : x(options) {}

  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(set_keyboard_layout(x.display(), "us", "altgr-intl"));
  }

  // Starts Tarn on `path` (a folder or a file) and waits for the title `title`.
  void start(const std::filesystem::path& path, const std::string& title) {
    ScopedEnv hook("TARN_FIELD_TEXT_FILE", field_file.string());
    ScopedEnv screen("TARN_TERMINAL_SCREEN_FILE", screen_file.string());
    ScopedEnv shell("SHELL", shell_program);
    tarn = std::make_unique<TarnProcess>(x.display(), home.path(), std::vector<std::string>{path.string()});
    auto w = tarn->wait_for_window();
    ASSERT_TRUE(w) << tarn->stderr_text();
    win = *w;
    ASSERT_EQ(wait_for_title(d(), win, title), std::optional<std::string>(title));
  }

  const std::string& d() const { return x.display(); }
  bool key(const std::string& chord) { return xdotool_key(d(), win, chord); }
  bool type(const std::string& text, std::chrono::milliseconds pace) { return xdotool_type(d(), win, text, pace); }
  bool click(int px, int py) { return xdotool_click(d(), win, px, py); }
  bool point_at(int px, int py) { return xdotool_wheel(d(), win, px, py, 0); }

  // What reached the text field that has the keyboard: "<its id>\n<its text>".
  std::string field() const { return read_file(field_file); }
  // Waits until the field `id` has the keyboard and holds exactly `text`.
  ::testing::AssertionResult field_holds(const std::string& id, const std::string& text) {
    const std::string want = id + "\n" + text;
    if (wait_until([&] { return field() == want; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the field shows [" << field() << "], wanted [" << want << "]";
  }
  // Clicks the points in turn until the field `id` has the keyboard.
  bool click_until_field(const std::string& id, const std::vector<std::pair<int, int>>& points) {
    for (const auto& [px, py] : points) {
      if (!click(px, py) || !wait_until_idle(d(), win)) return false;
      if (field().starts_with(id + "\n")) return true;
    }
    return false;
  }
  ::testing::AssertionResult title_is(const std::string& want) {
    auto got = wait_for_title(d(), win, want);
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "title [" << got.value_or("") << "], wanted [" << want << "]";
  }

  // Closes the window; with nothing left modified Tarn ends at once.
  void close_tarn() {
    ASSERT_TRUE(send_close_request(d(), win));
    EXPECT_EQ(tarn->wait_exit(), std::optional<int>(0)) << tarn->stderr_text();
  }

  XvfbServer x;
  std::string shell_program = "/bin/sh";  // the terminal's shell, set before start()
  TempDir home;
  std::filesystem::path field_file = home / "field.txt";
  std::filesystem::path screen_file = home / "screen.txt";
  std::unique_ptr<TarnProcess> tarn;
  unsigned long win = 0;
};

}  // namespace tarn::test
