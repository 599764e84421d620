// The drawer in whole headless frames, with a recording fake shell: the terminal starts at
// its area's grid, takes the frame's keys only while its area holds the keyboard and no
// window takes the keys, a task is typed with the project folder, and the status line tells of
// answers dropped for a program that does not read them.
#include <signal.h>

#include <gtest/gtest.h>

#include "support/frame_driver.h"
#include "support/temp_dir.h"
#include "terminal/terminal.h"
#include "window/run_command.h"

namespace tarn::test {
namespace {

// Starts in raw mode and records every byte it is sent.
const char* RECORDING_SHELL =
    "stty raw -echo\n"
    "echo 'recording'\n"
    "exec cat > \"$TARN_FAKE_REC/typed\"\n";

struct Drawer : ::testing::Test {
  TempDir bin, rec, project;
  ScopedEnv shell{"SHELL", write_script(bin / "fake-shell", RECORDING_SHELL).string()};
  ScopedEnv rec_env{"TARN_FAKE_REC", rec.path().string()};
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};
  FrameInput input;

  void SetUp() override { ui.attach(app); }
  void TearDown() override {
    if (app.terminal.session && terminal_is_running(*app.terminal.session)) ::kill(app.terminal.session->child.pid, SIGKILL);
  }
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
  bool screen_shows(const std::string& text) {
    return eventually([&] {
      return app.terminal.session && screen_text(terminal_snapshot(*app.terminal.session)).find(text) != std::string::npos;
    });
  }
  void open_terminal() {
    run_command(app, "view.toggle_terminal");
    frames();
    ASSERT_TRUE(app.terminal.session);
    ASSERT_TRUE(screen_shows("recording"));
  }
  std::string typed() { return read_file(rec / "typed"); }
  void type(const std::string& text) {
    append_text_events(input, text);
    ui.frame(app, input);
  }
};

TEST_F(Drawer, TheShellGetsTheAreasGridAndTheFocusedKeys) {
  open_terminal();
  EXPECT_TRUE(app.terminal.focused);
  EXPECT_EQ(app.ui.focused_widget, TERMINAL_AREA_ID);
  // The 24 × 80 start is resized to the grid the drawer's area holds.
  const TerminalSession& s = *app.terminal.session;
  EXPECT_NE(std::pair(int(s.rows), int(s.cols)), std::pair(24, 80));
  EXPECT_GE(s.rows, 4);
  EXPECT_GE(s.cols, 20);
  EXPECT_EQ(terminal_snapshot(*app.terminal.session).cols, s.cols);

  // Text and key presses of one frame, in order, in one write.
  append_text_events(input, "ls");
  input.events.push_back(key_event(Key::Enter));
  input.events.push_back(key_event(Key::C, Mods{.cmd = true, .ctrl = true}, KeyAction::Press));
  ui.frame(app, input);
  EXPECT_TRUE(eventually([&] { return typed() == "ls\r\x03"; })) << typed();
}

TEST_F(Drawer, NoKeysWhileAWindowTakesThemOrTheEditorHasTheKeyboard) {
  open_terminal();
  type("a");
  ASSERT_TRUE(eventually([&] { return typed() == "a"; }));
  // Quick open: its query is never typed into the shell.
  run_command(app, "find.quick_open");
  ASSERT_TRUE(app.quick_open.open);
  type("query");
  app.quick_open.open = false;
  frames();
  // The editor takes the keyboard back: the shell gets nothing more.
  app.ui.focus_request = editor_id(app);
  frames();
  EXPECT_FALSE(app.terminal.focused);
  type("b");
  // With the terminal clicked again the shell types.
  app.terminal.focus_requested = true;
  frames();
  type("c");
  ASSERT_TRUE(eventually([&] { return typed() == "ac"; })) << typed();
}

TEST_F(Drawer, QuickRunTypesTheTaskInTheProjectFolder) {
  app.root = project.path() / "my app";
  std::filesystem::create_directories(*app.root);
  app.tasks = {Task{"build", "make build", "Makefile"}};
  open_terminal();
  run_in_terminal(app.terminal, app.tasks[0].command, app.root);
  EXPECT_TRUE(eventually([&] { return typed() == "cd '" + (project.path() / "my app").string() + "' && make build\n"; }))
      << typed();
}

// A program that asks the terminal for its attributes forever and never reads the answers:
// the status line says that answers are being dropped.
TEST_F(Drawer, TheStatusLineSaysWhenAProgramsAnswersAreDropped) {
  ScopedEnv asker{"SHELL", write_script(bin / "asker",
                                        "exec python3 -c \"import os, tty; tty.setraw(0); os.write(1, b'recording\\r\\n'); "
                                        "q = b'\\x1b[c' * 4096; [os.write(1, q) for _ in iter(int, 1)]\"\n")
                              .string()};
  open_terminal();
  EXPECT_TRUE(eventually([&] {
    ui.frame(app);
    return app.status_message.find(" answers to its terminal queries were dropped") != std::string::npos;
  }, std::chrono::seconds(60))) << app.status_message;
}

}  // namespace
}  // namespace tarn::test
