// The shell session on a real pseudo-terminal, with a recording fake shell named by SHELL: how
// it starts (arguments, folder, descriptors), the bytes typed, resizing, output, the exit and
// its status, failed starts, task lines typed with the right folder, how long a frame waits for
// the screen while a program floods it, typing queued for a program that stops reading, the
// bound on answers a program leaves unread, and the hang-up of a dropped session's shell.
#include "terminal/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pty/pty.h"
#include "support/proc_table.h"
#include "support/temp_dir.h"
#include "terminal/terminal_keys.h"

namespace tarn {
namespace {

using test::TempDir;

const char* FAKE_SHELL =
    "printf '%s\\n' \"$@\" > \"$TARN_FAKE_REC/args\"\n"
    "pwd > \"$TARN_FAKE_REC/cwd\"\n"
    "for f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$TARN_FAKE_REC/fds.tmp\"\n"
    "mv \"$TARN_FAKE_REC/fds.tmp\" \"$TARN_FAKE_REC/fds\"\n"
    "env > \"$TARN_FAKE_REC/env.tmp\"\n"
    "mv \"$TARN_FAKE_REC/env.tmp\" \"$TARN_FAKE_REC/env\"\n"
    "echo 'fake shell ready'\n"
    "while IFS= read -r line; do\n"
    "  case \"$line\" in\n"
    "    raw) stty raw -echo; echo 'raw ready'; exec cat > \"$TARN_FAKE_REC/typed\" ;;\n"
    "    size) stty size ;;\n"
    "    quit) exit 3 ;;\n"
    "    *) eval \"$line\" ;;\n"
    "  esac\n"
    "done\n";

// How long a wait may take on a machine busy with other work (a load of 20 to 40).
constexpr std::chrono::seconds BUSY_MACHINE{60};

// Descriptors this process has open.
size_t open_descriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

size_t threads_named(const char* name) {
  const std::vector<std::string> names = test::thread_names(::getpid());
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

// No session's reader runs and no thread waits for a dropped session's shell: a reader closes
// its descriptors as it ends, a moment after its session goes. Busy machines take their time.
bool nothing_left() {
  return test::eventually(
      [] { return threads_named(TERMINAL_READER_THREAD_NAME) == 0 && threads_named(SHELL_REAPER_THREAD_NAME) == 0; },
      BUSY_MACHINE);
}

// The descriptors open once nothing of an earlier session is left.
size_t settled_descriptors() {
  EXPECT_TRUE(nothing_left()) << "an earlier session's reader is left";
  return open_descriptors();
}

class Shell : public ::testing::Test {
 protected:
  Shell()
      : shell_(test::write_script(bin_ / "fake-shell", FAKE_SHELL)),
        env_shell_("SHELL", shell_.string()),
        env_rec_("TARN_FAKE_REC", rec_.path().string()) {}
  ~Shell() override {
    // The shell is never signalled by the editor; the test ends its own, and waits for the
    // session's reader to close its descriptors, so the next test starts with none of them.
    if (panel_.session && terminal_is_running(*panel_.session)) ::kill(panel_.session->child.pid, SIGKILL);
    if (panel_.session) test::eventually([&] { return !terminal_is_running(*panel_.session); }, BUSY_MACHINE);
    panel_.session.reset();
    EXPECT_TRUE(nothing_left()) << "a session's reader or a thread waiting for its shell is left";
  }

  TerminalSession& start(std::optional<std::filesystem::path> folder = std::nullopt, int rows = 24, int cols = 80) {
    std::optional<std::string> err = start_terminal(panel_, folder, rows, cols);
    EXPECT_FALSE(err) << *err;
    EXPECT_TRUE(panel_.session);
    EXPECT_TRUE(shows("fake shell ready"));
    return *panel_.session;
  }
  bool shows(const std::string& text) {
    return test::eventually([&] { return screen_text(terminal_snapshot(*panel_.session)).find(text) != std::string::npos; },
                            BUSY_MACHINE);
  }
  // A record the shell writes: every record is whole lines, so it is read once its last line
  // is there (a file that exists may still be empty).
  std::string recorded(const std::string& name, std::chrono::seconds bound = BUSY_MACHINE) {
    std::string text;
    EXPECT_TRUE(test::eventually(
        [&] {
          text = std::filesystem::exists(rec_ / name) ? test::read_file(rec_ / name) : "";
          return !text.empty() && text.back() == '\n';
        },
        bound))
        << name;
    return text;
  }

  TempDir bin_, rec_, project_;
  std::filesystem::path shell_;
  test::ScopedEnv env_shell_, env_rec_;
  TerminalPanel panel_;
};

TEST_F(Shell, StartsALoginShellInTheFolderWithNoLeakedDescriptors) {
  // A descriptor opened without close-on-exec must not reach the shell.
  int leak = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leak, 0);
  start(project_.path());
  ::close(leak);
  EXPECT_EQ(recorded("args"), "-l\n");
  EXPECT_EQ(recorded("cwd"), std::filesystem::canonical(project_.path()).string() + "\n");
  std::string fds = recorded("fds");
  EXPECT_EQ(fds.find("/dev/null"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("ptmx"), std::string::npos) << fds;  // no master end, ours or another's
  EXPECT_NE(fds.find("/dev/pts/"), std::string::npos) << fds;
  // The session's own master is close-on-exec too.
  EXPECT_TRUE(::fcntl(panel_.session->master, F_GETFD) & FD_CLOEXEC);
  // A live shell is never replaced.
  TerminalSession* first = panel_.session.get();
  EXPECT_FALSE(start_terminal(panel_, project_.path(), 24, 80));
  EXPECT_EQ(panel_.session.get(), first);
}

// Programs read TERM to know what they talk to (a desktop starts Tarn with none, and bash then
// says "dumb"): the shell is told it runs in an xterm with 256 colours and 24-bit colour,
// whatever Tarn had, and gets every other variable of Tarn's unchanged.
TEST_F(Shell, TheShellIsToldItsTerminalAndKeepsTheRestOfTheEnvironment) {
  const std::optional<std::string> tarns_term[] = {std::nullopt, "dumb", "linux"};
  test::ScopedEnv passed("TARN_PASSED", "kept = as is");
  test::ScopedEnv colour("COLORTERM", std::nullopt);
  for (const std::optional<std::string>& term : tarns_term) {
    test::ScopedEnv env("TERM", term);
    std::filesystem::remove(rec_ / "env");
    TerminalSession& s = start();
    const std::string env_text = "\n" + recorded("env");
    const std::string label = term.value_or("(unset)");
    EXPECT_NE(env_text.find("\nTERM=xterm-256color\n"), std::string::npos) << label << "\n" << env_text;
    EXPECT_NE(env_text.find("\nCOLORTERM=truecolor\n"), std::string::npos) << label;
    EXPECT_NE(env_text.find("\nTARN_PASSED=kept = as is\n"), std::string::npos) << label;
    EXPECT_NE(env_text.find("\nTARN_FAKE_REC="), std::string::npos) << label;
    EXPECT_EQ(env_text.find("TERM=" + term.value_or("none") + "\n"), std::string::npos) << label;
    terminal_write(s, "quit\n");
    ASSERT_TRUE(test::eventually([&] { return !terminal_is_running(s); }, BUSY_MACHINE));
  }
}

TEST_F(Shell, WithoutAFolderTheShellKeepsTheEditorsFolder) {
  start();
  EXPECT_EQ(recorded("cwd"), std::filesystem::current_path().string() + "\n");
}

TEST_F(Shell, TypedKeysReachTheShellAsTheirBytes) {
  TerminalSession& s = start();
  terminal_write(s, "raw\n");
  ASSERT_TRUE(shows("raw ready"));
  FrameInput input;
  append_text_events(input, "ls \xC3\xA9");
  const Key keys[] = {Key::Enter, Key::ArrowUp, Key::ArrowDown, Key::ArrowRight, Key::ArrowLeft, Key::Escape,
                      Key::Tab, Key::Backspace, Key::Home, Key::End, Key::PageUp, Key::PageDown};
  for (Key k : keys) input.events.push_back(key_event(k));
  input.events.push_back(key_event(Key::Enter, {}, KeyAction::Release));  // nothing
  input.events.push_back(key_event(Key::C, Mods{.cmd = true, .ctrl = true}));
  input.events.push_back(key_event(Key::D, Mods{.ctrl = true}));
  input.events.push_back(key_event(Key::Num1, Mods{.ctrl = true}));  // nothing
  terminal_write(s, take_terminal_input(input));
  const std::string expected =
      "ls \xC3\xA9\r\x1B[A\x1B[B\x1B[C\x1B[D\x1B\t\x7F\x1B[H\x1B[F\x1B[5~\x1B[6~\x03\x04";
  EXPECT_TRUE(test::eventually([&] { return test::read_file(rec_ / "typed") == expected; }, BUSY_MACHINE))
      << test::read_file(rec_ / "typed");
  for (const InputEvent& e : input.events) EXPECT_TRUE(e.taken);
}

TEST_F(Shell, ResizeReachesThePseudoTerminalAndTheScreen) {
  TerminalSession& s = start(std::nullopt, 24, 80);
  terminal_write(s, "size\n");
  ASSERT_TRUE(shows("24 80"));
  terminal_resize(s, 30, 100);
  EXPECT_EQ(s.rows, 30);
  EXPECT_EQ(s.cols, 100);
  ScreenSnapshot snap = terminal_snapshot(s);
  EXPECT_EQ(snap.rows, 30);
  EXPECT_EQ(snap.cols, 100);
  terminal_write(s, "size\n");
  EXPECT_TRUE(shows("30 100"));
}

TEST_F(Shell, ColouredOutputAndTheAlternateScreen) {
  TerminalSession& s = start();
  terminal_write(s, "printf 'A\\033[32mB\\033[48;5;244mC\\033[0m\\n'\n");
  ASSERT_TRUE(shows("ABC"));
  ScreenSnapshot snap = terminal_snapshot(s);
  int row = 0;
  while (row < snap.rows && snap.cell(row, 0)->text != "A") ++row;
  ASSERT_LT(row, snap.rows);
  EXPECT_EQ(snap.cell(row, 1)->fg, (CellColor{CellColor::Kind::Indexed, 2}));
  EXPECT_EQ(snap.cell(row, 2)->bg, (CellColor{CellColor::Kind::Indexed, 244}));
  // The typed command is echoed before it runs, so each wait is for the screen's own state,
  // never for text that the echo holds too.
  terminal_write(s, "printf '\\033[?1049h\\033[Hin the alternate screen'\n");
  ASSERT_TRUE(test::eventually([&] { return terminal_snapshot(s).alt_screen; }, BUSY_MACHINE));
  ASSERT_TRUE(shows("in the alternate screen"));
  EXPECT_EQ(screen_text(terminal_snapshot(s)).find("ABC"), std::string::npos);
  terminal_write(s, "printf '\\033[?1049l'; echo back\n");
  ASSERT_TRUE(test::eventually([&] { return !terminal_snapshot(s).alt_screen; }, BUSY_MACHINE));
  EXPECT_NE(screen_text(terminal_snapshot(s)).find("ABC"), std::string::npos);
}

TEST_F(Shell, ExitIsSeenOnceAndANewShellReplacesTheFinishedOne) {
  TerminalSession& s = start();
  const pid_t first = s.child.pid;
  terminal_write(s, "quit\n");
  ASSERT_TRUE(test::eventually([&] { return !terminal_is_running(s); }, BUSY_MACHINE));
  ASSERT_TRUE(s.child.exit_status);
  EXPECT_TRUE(WIFEXITED(*s.child.exit_status));
  EXPECT_EQ(WEXITSTATUS(*s.child.exit_status), 3);
  // Asked again, the collected status answers; the pid is never waited for twice.
  EXPECT_FALSE(terminal_is_running(s));
  EXPECT_EQ(WEXITSTATUS(*s.child.exit_status), 3);
  std::filesystem::remove(rec_ / "args");
  EXPECT_FALSE(start_terminal(panel_, std::nullopt, 24, 80));
  ASSERT_TRUE(panel_.session);
  EXPECT_NE(panel_.session->child.pid, first);
  EXPECT_TRUE(shows("fake shell ready"));
  EXPECT_EQ(screen_text(terminal_snapshot(*panel_.session)).find("quit"), std::string::npos);
}

// `yes` writes faster than the screen takes it, on a grid large enough that feeding is costly.
// A frame (this thread) asking for the screen gets it once the piece the reader is feeding is
// done: it waits for at most a piece of output, never for a whole read (4096 bytes) or for
// however many the reader takes first. 100 frames, a few milliseconds apart as frames come;
// should the frame be shut out, the shell is killed after a minute so the test ends (and fails).
TEST_F(Shell, AFrameWaitsForAtMostOnePieceOfAFloodingReader) {
  TerminalSession& s = start(std::nullopt, 40, 300);
  SharedScreen& shared = *s.screen;
  terminal_write(s, "exec yes\n");
  // Scrolling so large a grid is slow on a busy machine: the flood may take a while to begin.
  ASSERT_TRUE(test::eventually([&] { return shared.fed.load() > 4 * TERMINAL_READ_CHUNK; },
                               std::chrono::seconds(90)));
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!done) ::kill(s.child.pid, SIGKILL);
  });
  std::vector<uint64_t> waited;  // bytes the screen was fed while the frame waited
  for (int frame = 0; frame < 100 && terminal_is_running(s); ++frame) {
    {
      const uint64_t before = shared.fed.load();
      std::lock_guard lock(shared.lock);
      waited.push_back(shared.screen.bytes_fed() - before);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the rest of a frame
  }
  done = true;
  watchdog.join();
  ASSERT_EQ(waited.size(), 100u) << "the frame was shut out of the screen until the shell was killed";
  std::sort(waited.begin(), waited.end());
  std::printf("bytes fed while a frame waited: median %llu, 90%% %llu, most %llu\n",
              static_cast<unsigned long long>(waited[waited.size() / 2]),
              static_cast<unsigned long long>(waited[waited.size() * 9 / 10]),
              static_cast<unsigned long long>(waited.back()));
  // A piece ends where a character ends: at most a few bytes past SCREEN_PIECE_BYTES. A frame
  // put off the processor between reading the count and asking for the lock may see more.
  EXPECT_LE(waited[waited.size() * 9 / 10], SCREEN_PIECE_BYTES + 8);
}

// Dropping a session sends the shell no signal, but closes the pseudo-terminal whole: the
// reader's copy of the master goes with its thread, so the system hangs up the shell (SIGHUP),
// the reader thread ends, the shell's status is collected and no descriptor is left open.
TEST_F(Shell, ADroppedSessionHangsUpItsShellAndLeavesNothingOpen) {
  const size_t descriptors = settled_descriptors();
  TerminalSession& s = start();
  terminal_write(s, "trap 'echo hangup > \"$TARN_FAKE_REC/hup\"; exit 0' HUP; echo trap set\n");
  ASSERT_TRUE(shows("trap set"));
  // The reader names itself once it runs.
  EXPECT_TRUE(test::eventually([] { return threads_named(TERMINAL_READER_THREAD_NAME) == 1; }, BUSY_MACHINE));
  const pid_t shell = s.child.pid;
  panel_.session.reset();
  EXPECT_EQ(recorded("hup"), "hangup\n");
  EXPECT_TRUE(test::eventually([&] { return !std::filesystem::exists("/proc/" + std::to_string(shell)); },
                               BUSY_MACHINE))
      << "the shell was never collected";
  EXPECT_TRUE(nothing_left()) << "a reader or a thread waiting for the shell is left";
  EXPECT_TRUE(test::eventually([&] { return open_descriptors() == descriptors; }, BUSY_MACHINE))
      << open_descriptors() << " descriptors open, " << descriptors << " before";
}

// Typing is queued and written as the terminal takes it: half a mebibyte typed in pieces,
// far more than the terminal holds at once, reaches the program whole and in order.
TEST_F(Shell, TypedBytesArriveWholeAndInOrderHoweverMany) {
  TerminalSession& s = start();
  terminal_write(s, "raw\n");
  ASSERT_TRUE(shows("raw ready"));
  std::string all;
  for (int piece = 0; piece < 64; ++piece) {
    std::string bytes(8192, char('a' + piece % 26));
    bytes.back() = char('0' + piece % 10);
    terminal_write(s, bytes);
    all += bytes;
  }
  EXPECT_TRUE(test::eventually(
      [&] { return std::filesystem::exists(rec_ / "typed") && std::filesystem::file_size(rec_ / "typed") >= all.size(); },
      BUSY_MACHINE));
  EXPECT_TRUE(test::read_file(rec_ / "typed") == all) << "the typed bytes arrived changed or out of order";
}

// A program that stops reading (raw mode, so the terminal discards nothing) holds what is
// typed for it, never the thread that typed it: a mebibyte typed at it is queued at once.
// Dropping the session then still hangs up the program and ends the reader.
TEST_F(Shell, AProgramThatStopsReadingNeverHoldsTheTypist) {
  const size_t descriptors = settled_descriptors();
  TerminalSession& s = start();
  terminal_write(s, "stty raw -echo; echo stalled; exec sleep 1000\n");
  ASSERT_TRUE(shows("stalled"));
  const pid_t shell = s.child.pid;
  // The typist keeps the session and its flag alive: should it be held, it is left behind.
  auto typed = std::make_shared<std::atomic<bool>>(false);
  std::thread typist([session = panel_.session, typed] {
    terminal_write(*session, std::string(1 << 20, 'x'));
    *typed = true;
  });
  if (!test::eventually([&] { return typed->load(); }, BUSY_MACHINE)) {
    typist.detach();
    FAIL() << "typing waited for a program that does not read";
  }
  typist.join();
  panel_.session.reset();
  EXPECT_TRUE(test::eventually([&] { return !std::filesystem::exists("/proc/" + std::to_string(shell)); },
                               BUSY_MACHINE))
      << "the program was not hung up";
  EXPECT_TRUE(nothing_left()) << "a reader or a thread waiting for the shell is left";
  EXPECT_TRUE(test::eventually([&] { return open_descriptors() == descriptors; }, BUSY_MACHINE))
      << open_descriptors() << " descriptors open, " << descriptors << " before";
}

// A program that asks the terminal for its attributes in raw mode (so the terminal discards
// nothing) and reads nothing until a file appears; then it reads up to "<end>" and records the
// typing it got ("typed") and how many bytes of answers came with it ("answers").
const char* ASKER =
    "#!/usr/bin/env python3\n"
    "import os, re, tty\n"
    "rec = os.environ['TARN_FAKE_REC']\n"
    "tty.setraw(0)\n"
    "os.write(1, b'asking\\r\\n')\n"
    "questions = b'\\x1b[c' * 4096\n"
    "while not os.path.exists(os.path.join(rec, 'read')):\n"
    "    os.write(1, questions)\n"
    "got = bytearray()\n"
    "while b'<end>' not in got[-(1 << 17):]:\n"
    "    got += os.read(0, 1 << 16)\n"
    "got = bytes(got[:got.index(b'<end>') + 5])\n"
    "answer = re.compile(rb'\\x1b\\[\\?[0-9;]*c')\n"
    "def record(name, data):\n"
    "    with open(os.path.join(rec, name + '.part'), 'wb') as f: f.write(data + b'\\n')\n"
    "    os.rename(os.path.join(rec, name + '.part'), os.path.join(rec, name))\n"
    "record('answers', str(sum(len(a) for a in answer.findall(got))).encode())\n"
    "record('typed', answer.sub(b'', got))\n"
    "os.write(1, b'read\\r\\n')\n";

// Mebibytes of questions a program never reads the answers to leave at most
// TERMINAL_ANSWERS_BOUND of answers waiting for it; the rest are dropped whole, counted, and
// the status line says so. What is typed meanwhile is never dropped: once the program reads,
// it gets the typing whole and in order, with only the answers that were kept.
TEST_F(Shell, AnswersAProgramLeavesUnreadAreBoundedAndTypingIsKept) {
  const std::filesystem::path asker = bin_ / "asker";
  test::write_bytes(asker, ASKER);
  ::chmod(asker.c_str(), 0755);
  TerminalSession& s = start();
  terminal_write(s, "exec '" + asker.string() + "'\n");
  ASSERT_TRUE(shows("asking"));
  constexpr uint64_t QUESTION_BYTES = 3u << 20;  // a million questions, some 7 MiB of answers
  constexpr int PIECES = 12;
  const uint64_t fed_before = s.screen->fed.load();
  std::string typed;
  size_t most_waiting = 0;
  for (int piece = 1; piece <= PIECES; ++piece) {
    ASSERT_TRUE(test::eventually(
        [&] {
          most_waiting = std::max(most_waiting, s.input->answers_waiting.load());
          return s.screen->fed.load() - fed_before >= QUESTION_BYTES * piece / PIECES;
        },
        std::chrono::seconds(100)))
        << "the program's questions stopped at " << s.screen->fed.load() - fed_before << " bytes";
    const std::string bytes = "typed " + std::to_string(piece) + " " + std::string(500, char('a' + piece)) + "|";
    terminal_write(s, bytes);
    typed += bytes;
  }
  EXPECT_LE(most_waiting, TERMINAL_ANSWERS_BOUND);
  const uint64_t dropped = s.input->answers_dropped.load();
  EXPECT_GT(dropped, 0u);
  const std::optional<std::string> note = terminal_dropped_answers_note(s);
  ASSERT_TRUE(note);
  EXPECT_NE(note->find(" answers to its terminal queries were dropped"), std::string::npos) << *note;
  terminal_write(s, "<end>");
  typed += "<end>";
  test::write_bytes(rec_ / "read", "");
  EXPECT_EQ(recorded("typed", std::chrono::seconds(100)), typed + "\n");
  // The program may also get the answers the terminal itself holds and those to the questions
  // still in flight when it stopped asking: a few tens of KiB.
  const size_t answers = std::stoul(recorded("answers"));
  std::printf("answers waiting: at most %zu bytes; dropped: %llu answers; the program got %zu bytes of answers\n",
              most_waiting, static_cast<unsigned long long>(dropped), answers);
  EXPECT_GT(answers, 0u);
  EXPECT_LE(answers, TERMINAL_ANSWERS_BOUND + (256u << 10));
}

// The children of this process that are zombies (ended, never waited for).
int zombie_children() {
  int count = 0;
  for (const test::ProcEntry& e : test::children_of(::getpid())) count += e.state == 'Z';
  return count;
}

TEST_F(Shell, AFailedExecIsSeenAtOnceAndLeavesNothing) {
  // Executable, but its interpreter is missing: only exec itself can fail on it.
  std::filesystem::path broken = test::write_script(bin_ / "broken", "");
  test::write_bytes(broken, "#!/nonexistent/interpreter\n");
  ::chmod(broken.c_str(), 0755);
  PtySpawn req;
  req.program = broken.string();
  Result<PtyProcess> r = spawn_on_pty(req);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().rfind("Failed to spawn shell: ", 0), 0u) << r.error();
  EXPECT_EQ(zombie_children(), 0);

  // Through start_terminal: no session, and an earlier finished one stays in place.
  test::ScopedEnv shell("SHELL", broken.string());
  EXPECT_TRUE(start_terminal(panel_, std::nullopt, 24, 80));
  EXPECT_FALSE(panel_.session);

  PtySpawn missing_dir;
  missing_dir.program = "/bin/sh";
  missing_dir.working_dir = project_ / "gone";
  Result<PtyProcess> r2 = spawn_on_pty(missing_dir);
  ASSERT_FALSE(r2);
  EXPECT_NE(r2.error().find("No such file"), std::string::npos) << r2.error();
  EXPECT_EQ(zombie_children(), 0);
}

TEST_F(Shell, TasksRunInTheProjectFolderWhereverTheShellIs) {
  std::filesystem::path odd = project_ / "it's a \"project\" $HOME";
  std::filesystem::create_directories(odd);
  TerminalSession& s = start(bin_.path());  // the shell started elsewhere
  (void)s;
  run_in_terminal(panel_, "pwd > \"$TARN_FAKE_REC/ran\"", odd);
  EXPECT_TRUE(panel_.visible);
  EXPECT_EQ(recorded("ran"), odd.string() + "\n");
}

TEST(ShellChoice, ShellEnvThenZshThenSh) {
  auto only = [](std::vector<std::string> present) {
    return [present](const std::string& p) { return std::find(present.begin(), present.end(), p) != present.end(); };
  };
  EXPECT_EQ(choose_shell("/usr/bin/fish", only({"/usr/bin/fish", "/bin/zsh"})), "/usr/bin/fish");
  EXPECT_EQ(choose_shell(nullptr, only({"/bin/zsh", "/bin/sh"})), "/bin/zsh");
  EXPECT_EQ(choose_shell(nullptr, only({"/bin/sh"})), "/bin/sh");
  EXPECT_EQ(choose_shell("/missing/shell", only({"/bin/sh"})), "/bin/sh");
  EXPECT_EQ(choose_shell("", only({"/bin/zsh"})), "/bin/zsh");
  EXPECT_EQ(choose_shell("/bin/\xFF", only({"/bin/\xFF", "/bin/zsh"})), "/bin/zsh");  // not UTF-8
}

TEST(RunLine, TheFolderIsOneShellWord) {
  struct Case {
    std::optional<std::filesystem::path> folder;
    std::string line;
  };
  const Case cases[] = {
      {std::nullopt, "make test\n"},
      {"/home/me/proj-1.2_x", "cd /home/me/proj-1.2_x && make test\n"},
      {"/home/me/my proj", "cd '/home/me/my proj' && make test\n"},
      {"/tmp/it's", "cd '/tmp/it'\\''s' && make test\n"},
      {"/tmp/$(rm -rf x);`y`", "cd '/tmp/$(rm -rf x);`y`' && make test\n"},
      {"", "cd '' && make test\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_line("make test", c.folder), c.line);
}

}  // namespace
}  // namespace tarn
