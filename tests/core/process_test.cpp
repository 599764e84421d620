// The process runner against real child processes.
#include "core/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tarn {
namespace {

using test::TempDir;

ProcessOutput run_ok(std::vector<std::string> argv) {
  ProcessRequest req;
  req.argv = std::move(argv);
  auto r = run_process(req);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? *r : ProcessOutput{};
}

ProcessOutput run_sh(const std::string& script) { return run_ok({"/bin/sh", "-c", script}); }

// Children of this process, from /proc, with their state letter ('Z' for a zombie).
std::vector<std::pair<pid_t, char>> own_children() {
  std::vector<std::pair<pid_t, char>> out;
  DIR* d = ::opendir("/proc");
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream f("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    std::getline(f, line);
    auto close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size()) continue;
    char state = line[close + 2];
    pid_t ppid = static_cast<pid_t>(std::atoi(line.c_str() + close + 4));
    if (ppid == ::getpid()) out.emplace_back(pid, state);
  }
  ::closedir(d);
  return out;
}

// True when the process is gone or only a zombie waiting for its new parent.
bool process_ended(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return true;
  auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(ProcessTest, ReportsExitStatusAndSignal) {
  struct Case {
    std::string script;
    int exit_code;
    int signal;
  };
  for (const Case& c : {Case{"exit 0", 0, 0}, Case{"exit 7", 7, 0}, Case{"exit 255", 255, 0},
                        Case{"kill -TERM $$", -1, SIGTERM}, Case{"kill -KILL $$", -1, SIGKILL}}) {
    ProcessOutput r = run_sh(c.script);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.script;
    EXPECT_EQ(r.signal, c.signal) << c.script;
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.success(), c.exit_code == 0) << c.script;
  }
}

TEST(ProcessTest, ArgumentsReachTheProgramVerbatim) {
  const std::string tricky = "a 'b' \"c\" $(touch x) `id` ; | & \\ * \n end";
  ProcessOutput r = run_ok({"printf", "%s|%s", tricky, ""});
  EXPECT_EQ(r.out, tricky + "|");
}

TEST(ProcessTest, ReadsLargeOutputOnBothPipesWithoutDeadlock) {
  // Each order fills one pipe far beyond its buffer while the other waits to be read.
  const std::string mib = "1048576";
  for (const std::string& script :
       {"head -c " + mib + " /dev/zero | tr '\\0' e >&2; head -c " + mib + " /dev/zero | tr '\\0' o",
        "head -c " + mib + " /dev/zero | tr '\\0' o; head -c " + mib + " /dev/zero | tr '\\0' e >&2",
        "{ head -c " + mib + " /dev/zero | tr '\\0' o; } & head -c " + mib + " /dev/zero | tr '\\0' e >&2; wait"}) {
    ProcessOutput r = run_sh(script);
    ASSERT_EQ(r.exit_code, 0) << script;
    EXPECT_EQ(r.out, std::string(1048576, 'o'));
    EXPECT_EQ(r.err, std::string(1048576, 'e'));
  }
}

TEST(ProcessTest, OutputLimitHoldsNoMoreThanTheLimit) {
  // Each writes without end (or far past the limit) on one stream; the writer is a grandchild
  // that a kill of the shell alone would leave running. Its pid comes first, on the other stream.
  struct Case {
    std::string script;
    bool on_error;
  };
  const size_t limit = 100000;
  for (const Case& c : {Case{"sh -c 'echo $$ >&2; exec yes o' & wait", false},
                        Case{"sh -c 'echo $$; exec yes e >&2' & wait", true},
                        Case{"sh -c 'echo $$ >&2; exec head -c 50000000 /dev/zero' & wait", false}}) {
    ProcessRequest req;
    req.argv = {"/bin/sh", "-c", c.script};
    req.output_limit = limit;
    auto r = run_process(req);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r->output_cut) << c.script;
    EXPECT_FALSE(r->success()) << c.script;
    EXPECT_EQ(r->signal, SIGKILL) << c.script;
    const std::string& held = c.on_error ? r->err : r->out;
    EXPECT_EQ(held.size(), limit) << c.script;
    const pid_t writer = static_cast<pid_t>(std::atoi((c.on_error ? r->out : r->err).c_str()));
    ASSERT_GT(writer, 0) << c.script;
    EXPECT_TRUE(test::eventually([&] { return process_ended(writer); })) << c.script;
  }
}

TEST(ProcessTest, OutputWithinTheLimitOrDrainedIsWhole) {
  ProcessRequest req;
  req.argv = {"/bin/sh", "-c", "head -c 4096 /dev/zero | tr '\\0' o; echo done >&2"};
  req.output_limit = 4096;
  auto exact = run_process(req);
  ASSERT_TRUE(exact.ok()) << exact.error();
  EXPECT_TRUE(exact->success());
  EXPECT_FALSE(exact->output_cut);
  EXPECT_EQ(exact->out, std::string(4096, 'o'));
  EXPECT_EQ(exact->err, "done\n");

  // A run that must finish: it is read to its end, the surplus thrown away.
  req.argv = {"/bin/sh", "-c", "head -c 3000000 /dev/zero | tr '\\0' o; echo finished >&2; exit 3"};
  req.output_limit = 1000;
  req.drain_past_limit = true;
  auto drained = run_process(req);
  ASSERT_TRUE(drained.ok()) << drained.error();
  EXPECT_TRUE(drained->output_cut);
  EXPECT_EQ(drained->exit_code, 3);
  EXPECT_EQ(drained->out, std::string(1000, 'o'));
  EXPECT_EQ(drained->err, "finished\n");
}

TEST(ProcessTest, RunsInTheWorkingFolder) {
  TempDir dir;
  ProcessRequest req;
  req.argv = {"pwd", "-P"};
  req.working_dir = dir.path();
  auto r = run_process(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->out, std::filesystem::canonical(dir.path()).string() + "\n");

  req.working_dir = dir / "missing";
  auto missing = run_process(req);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");

  test::write_bytes(dir / "file", "x");
  req.working_dir = dir / "file";
  auto not_dir = run_process(req);
  ASSERT_FALSE(not_dir.ok());
  EXPECT_EQ(not_dir.error(), "Not a directory (os error 20)");
}

TEST(ProcessTest, EnvironmentChangesApplyToTheChildOnly) {
  test::ScopedEnv keep("TARN_TEST_KEEP", "kept");
  test::ScopedEnv drop("TARN_TEST_DROP", "parent");
  test::ScopedEnv replace("TARN_TEST_REPLACE", "old");
  ProcessRequest req;
  req.argv = {"/bin/sh", "-c",
              "echo \"${TARN_TEST_KEEP-unset}|${TARN_TEST_DROP-unset}|${TARN_TEST_REPLACE-unset}|"
              "${TARN_TEST_NEW-unset}\""};
  req.env = {{"TARN_TEST_NEW", "new value with 'quotes'"}, {"TARN_TEST_REPLACE", "new"}};
  req.unset_env = {"TARN_TEST_DROP"};
  auto r = run_process(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->out, "kept|unset|new|new value with 'quotes'\n");
  // The editor's own environment is unchanged.
  EXPECT_STREQ(std::getenv("TARN_TEST_DROP"), "parent");
  EXPECT_STREQ(std::getenv("TARN_TEST_REPLACE"), "old");
  EXPECT_EQ(std::getenv("TARN_TEST_NEW"), nullptr);
}

TEST(ProcessTest, TimeoutKillsTheChildAndWhatItStarted) {
  ProcessRequest req;
  // The shell starts a grandchild that would outlive a kill of the shell alone.
  req.argv = {"/bin/sh", "-c", "sleep 60 & echo $!; wait"};
  req.timeout = std::chrono::milliseconds(300);
  auto r = run_process(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->timed_out);
  EXPECT_FALSE(r->success());
  EXPECT_EQ(r->signal, SIGKILL);
  EXPECT_EQ(r->exit_code, -1);
  pid_t grandchild = static_cast<pid_t>(std::atoi(r->out.c_str()));
  ASSERT_GT(grandchild, 0) << r->out;
  EXPECT_TRUE(test::eventually([&] { return process_ended(grandchild); }));
}

TEST(ProcessTest, FinishesBeforeTheTimeoutNormally) {
  ProcessRequest req;
  req.argv = {"echo", "quick"};
  req.timeout = std::chrono::seconds(60);
  auto r = run_process(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE(r->timed_out);
  EXPECT_TRUE(r->success());
  EXPECT_EQ(r->out, "quick\n");
}

TEST(ProcessTest, MissingProgramIsAnErrorText) {
  for (const char* program : {"tarn-no-such-program-3f9a", "/nonexistent/tarn-tool"}) {
    ProcessRequest req;
    req.argv = {program, "arg"};
    auto r = run_process(req);
    ASSERT_FALSE(r.ok()) << program;
    EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
  }
  ProcessRequest empty;
  EXPECT_FALSE(run_process(empty).ok());
  EXPECT_FALSE(spawn_detached(empty).ok());
}

TEST(ProcessTest, StandardInputIsDevNull) {
  // A child reading its input ends at once instead of waiting for the editor's terminal.
  ProcessOutput cat = run_ok({"cat"});
  EXPECT_EQ(cat.exit_code, 0);
  EXPECT_EQ(cat.out, "");
  ProcessOutput link = run_ok({"readlink", "/proc/self/fd/0"});
  EXPECT_EQ(link.out, "/dev/null\n");
}

TEST(ProcessTest, InputIsFedWhileBothOutputsAreRead) {
  // More than any pipe holds in each direction at once: feeding and reading must interleave.
  std::string big(4 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = char('a' + i / 4096 % 26);
  ProcessRequest req;
  req.argv = {"sh", "-c", "tee /dev/stderr"};
  req.input = big;
  auto r = run_process(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->success());
  EXPECT_EQ(r->out, big);
  EXPECT_EQ(r->err, big);
  // A child that never reads its input ends normally, and no SIGPIPE reaches us.
  req.argv = {"true"};
  r = run_process(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->success());
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  // Empty input is an input closed at once.
  req.argv = {"wc", "-c"};
  req.input = "";
  r = run_process(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->out.find_first_not_of(" "), r->out.find('0'));
}

TEST(ProcessTest, CancelKillsTheChild) {
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  ProcessRequest req;
  req.argv = {"sleep", "600"};
  req.input = std::string(1 << 20, 'x');  // it never reads it
  req.cancel = cancel;
  std::thread stopper([cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel->store(true);
  });
  auto r = run_process(req);
  stopper.join();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->cancelled);
  EXPECT_FALSE(r->success());
  EXPECT_EQ(r->signal, SIGKILL);
}

TEST(ProcessTest, ChildSeesNoDescriptorOfTheParent) {
  // One descriptor opened the careless way (no O_CLOEXEC), one the careful way.
  int plain = ::open("/dev/null", O_RDONLY);
  int cloexec = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(plain, 3);
  ASSERT_GE(cloexec, 3);
  // `test` is a shell builtin, so /proc/self is the shell itself.
  std::string script = "for fd in " + std::to_string(plain) + " " + std::to_string(cloexec) +
                       "; do if [ -e /proc/self/fd/$fd ]; then echo open; else echo closed; fi; done; "
                       "ls /proc/self/fd | sort -n | tr '\\n' ' '";
  ProcessOutput r = run_sh(script);
  ::close(plain);
  ::close(cloexec);
  EXPECT_EQ(r.out.substr(0, 14), "closed\nclosed\n");
  // `ls` itself sees 0, 1, 2 and the one folder it opened.
  EXPECT_EQ(r.out.substr(14), "0 1 2 3 ");
}

TEST(ProcessTest, ChildHasNoControllingTerminal) {
  ProcessOutput r = run_sh("if (exec 3</dev/tty) 2>/dev/null; then echo tty; else echo none; fi");
  EXPECT_EQ(r.out, "none\n");
}

TEST(ProcessTest, SpawnDetachedLeavesNoZombie) {
  TempDir dir;
  ProcessRequest req;
  req.argv = {"/bin/sh", "-c", "echo ran > \"$1\"", "sh", (dir / "mark").string()};
  ASSERT_TRUE(spawn_detached(req).ok());
  EXPECT_TRUE(test::eventually([&] { return test::read_file(dir / "mark") == "ran\n"; }));
  // The runner reaps it: no child of ours stays behind, zombie or not.
  EXPECT_TRUE(test::eventually([] { return own_children().empty(); }));

  ProcessRequest missing;
  missing.argv = {"tarn-no-such-program-3f9a"};
  auto r = spawn_detached(missing);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
}

TEST(ProcessTest, ProgramOnPath) {
  TempDir dir;
  test::write_script(dir / "tool", "exit 0\n");
  test::write_bytes(dir / "plain", "not executable");
  std::filesystem::create_directory(dir / "folder");
  ::chmod((dir / "folder").c_str(), 0755);
  test::ScopedEnv path("PATH", dir.path().string() + ":/usr/bin:/bin");
  EXPECT_TRUE(program_on_path("sh"));
  EXPECT_TRUE(program_on_path("tool"));
  EXPECT_TRUE(program_on_path((dir / "tool").string()));
  EXPECT_FALSE(program_on_path("plain"));
  EXPECT_FALSE(program_on_path("folder"));
  EXPECT_FALSE(program_on_path("tarn-no-such-program-3f9a"));
  EXPECT_FALSE(program_on_path(""));
}

}  // namespace
}  // namespace tarn
