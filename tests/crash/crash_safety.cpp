// Kills the real editor at random moments around a save and around a close request, and checks
// what is left on disk: the saved file holds exactly its old or exactly its new bytes, and
// session.json exactly its old bytes or one whole session, with no temporary of ours beside
// either. Each worker runs its own Xvfb server and tarn on a 5 MiB file; the editor is driven
// from outside with xdotool and the window-manager close message.
//
// Kill moments: "timed" kills land at a random delay after the key or close request, spread
// over about one and a half times the save's measured latency; "watched" kills poll the
// process's open descriptors and fire once a temporary of the save is open (plus a random
// few milliseconds), so that a good share land inside the write. Each kill is then counted as
// before (no temporary open, old bytes), during (a temporary open when it was sent) or after.
//
//   tarn_crash_safety [--kills N] [--close-kills N] [--jobs J] [--seed S]
//
// Exits 0 when every kill left the files whole; prints the figures either way.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/xvfb_ui.h"
#include "window/session.h"

// Xlib last: its macros (Status, None, Bool) clash with ordinary names.
#include <X11/Xlib.h>

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string MODIFIED = "\u25CF ";
const std::string SUFFIX = " \u2014 Tarn";

enum class Moment { Before, During, After };
enum class Left { Old, New, Torn };

struct Tally {
  int kills = 0;
  int moments[3][2] = {};  // [Moment][0 old, 1 new]
  int torn = 0;            // neither the old nor the new bytes
  int temps_left = 0;      // a temporary of ours beside the file after the kill
  int temps_after_restart = 0;  // still there once the editor ran again on the file
  int exited_first = 0;    // the editor had already quit on its own (close requests)
  int setup_failures = 0;  // the window never became ready: not a kill, reported apart
  int typed_otherwise = 0; // saved whole, but the letters typed arrived otherwise
  int watched = 0;         // kills sent once a temporary was seen open (the rest were timed)
  std::vector<double> start_ms;  // from the key or close request to the save's start, as seen
  std::vector<std::string> failures;
};

struct Options {
  int kills = 40;
  int close_kills = 20;
  int jobs = 1;
  uint64_t seed = 0;
};

std::mutex report_mutex;

void fail(Tally& t, std::string what) {
  std::lock_guard lock(report_mutex);
  std::fprintf(stderr, "FAIL: %s\n", what.c_str());
  t.failures.push_back(std::move(what));
}

// A 5 MiB text of numbered lines.
std::string big_text() {
  std::string s;
  s.reserve(5u << 20);
  char line[96];
  for (int i = 0; s.size() < (5u << 20); ++i) {
    int n = std::snprintf(line, sizeof line, "line %07d: the quick brown fox jumps over the lazy dog %d\n", i, i * 7);
    s.append(line, static_cast<size_t>(n));
  }
  s.resize(5u << 20);
  s.back() = '\n';
  return s;
}

// Writes `bytes` to `path` the way a careful outsider would (temporary then rename), so the
// harness itself never leaves a torn file.
void replace_file(const fs::path& path, const std::string& bytes) {
  fs::path tmp = path.parent_path() / ("harness-" + path.filename().string());
  write_bytes(tmp, bytes);
  fs::rename(tmp, path);
}

// Names in `dir` that are temporaries of ours for `name` (".{name}.tarn-XXXXXXXX.tmp").
int temporaries_beside(const fs::path& dir, const std::string& name) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string f = e.path().filename().string();
    if (f.rfind("." + name + ".tarn-", 0) == 0) ++n;
  }
  return n;
}

// True while the process holds a save temporary in `dir` open: an unnamed one reads as
// "{dir}/#{inode} (deleted)", a named one by its ".tarn-" name.
bool temporary_open(pid_t pid, const fs::path& dir) {
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = ::opendir(fds.c_str());
  if (!d) return false;
  const std::string prefix = dir.string() + "/";
  bool open = false;
  char target[4096];
  while (const dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    ssize_t n = ::readlinkat(::dirfd(d), e->d_name, target, sizeof target - 1);
    if (n <= 0) continue;
    std::string link(target, static_cast<size_t>(n));
    if (link.rfind(prefix, 0) != 0) continue;
    if (link.find(".tarn-") != std::string::npos || link.find(" (deleted)") != std::string::npos) {
      open = true;
      break;
    }
  }
  ::closedir(d);
  return open;
}

// Whether the child has ended, without reaping it (TarnProcess does that).
bool has_exited(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// The median of the latencies seen so far (a first guess before any).
std::chrono::microseconds median(std::vector<std::chrono::microseconds> v, std::chrono::microseconds guess) {
  if (v.empty()) return guess;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Whether `text` is one whole session as the editor writes it.
bool whole_session(const std::string& text) {
  auto parsed = parse_session(text);
  return parsed && session_to_json(*parsed) == text;
}

class Worker {
 public:
  explicit Worker(uint64_t seed) : rng_(seed) {}
  // Where the next rounds count.
  void count_into(Tally& t) { tally_ = &t; }

  bool start() {
    if (!start_server()) return false;
    file_ = data_ / "big.txt";
    old_ = big_text();
    write_bytes(file_, old_);
    small_ = data_ / "notes.txt";
    write_bytes(small_, "a few words\n");
    return true;
  }

  void file_kill(int round) {
    TarnProcess tarn(display(), home_.path(), {file_.string()});
    const std::string title = "big.txt" + SUFFIX;
    auto win = tarn.wait_for_window();
    if (!win || wait_for_title(display(), *win, title) != title) return setup_failed(tarn, "file window");
    // What a kill in the round before left beside the file is gone once the editor has the
    // file open again (it clears stale temporaries of the files it opens).
    if (temporaries_beside(data_, "big.txt") != 0) {
      ++tally_->temps_after_restart;
      fail(*tally_, "round " + std::to_string(round) + ": a temporary stays beside big.txt after a restart");
    }
    char token[32];
    std::snprintf(token, sizeof token, "k%05dq", round);
    if (!xdotool_type(display(), *win, token) ||
        wait_for_title(display(), *win, MODIFIED + title) != MODIFIED + title ||
        !wait_until_idle(display(), *win))
      return setup_failed(tarn, "typing");

    const bool watched = std::uniform_int_distribution<int>(0, 1)(rng_) == 1;
    // Twice the time from sending the key to the save's start: about half land before it.
    const auto latency = median(save_latencies_, 300ms);
    const auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(0, latency.count() * 2)(rng_));
    const auto extra = std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, 20000)(rng_));

    const auto before_key = file_identity();
    // The key goes from another thread, so that the clock starts as it is sent and the
    // watching starts at once.
    const auto t0 = Clock::now();
    std::thread key([&] { (void)xdotool_key(display(), *win, "ctrl+s"); });
    bool saving = false;
    if (watched) {
      // Polls until a temporary is open or the file has changed (the save was too quick to
      // see), within the usual deadline.
      const auto end = t0 + UI_DEADLINE;
      while (Clock::now() < end && !(saving = temporary_open(tarn.pid(), data_)) && file_identity() == before_key)
        std::this_thread::yield();
      if (saving) {
        save_latencies_.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0));
        tally_->start_ms.push_back(save_latencies_.back().count() / 1000.0);
      }
      ++tally_->watched;
      spin_until(Clock::now() + extra);
    } else {
      spin_until(t0 + delay);
    }
    saving = temporary_open(tarn.pid(), data_);
    ::kill(tarn.pid(), SIGKILL);
    (void)tarn.wait_exit();
    key.join();

    std::string now = read_file(file_);
    Left left = classify(now, token);
    record(left, saving, "big.txt round " + std::to_string(round));
    if (left == Left::Torn) describe_difference(now, token);
    if (temporaries_beside(data_, "big.txt") != 0) ++tally_->temps_left;
    session_whole_or_missing(round);
    if (left == Left::New) old_ = now;
    else if (left == Left::Torn) old_ = now;  // go on from what is there; the failure is recorded
  }

  void close_kill(int round) {
    TarnProcess tarn(display(), home_.path(), {small_.string()});
    const std::string title = "notes.txt" + SUFFIX;
    auto win = tarn.wait_for_window();
    if (!win || wait_for_title(display(), *win, title) != title || !wait_until_idle(display(), *win))
      return setup_failed(tarn, "close window");
    const fs::path session = config_dir() / "session.json";
    if (temporaries_beside(config_dir(), "session.json") != 0) {
      ++tally_->temps_after_restart;
      fail(*tally_, "round " + std::to_string(round) + ": a temporary stays beside session.json after a restart");
    }
    // The old bytes: the session the editor wrote on opening, with one line feed more, so that
    // the close's rewrite is told apart from it.
    std::string old_session = read_file(session) + "\n";
    replace_file(session, old_session);

    const bool watched = std::uniform_int_distribution<int>(0, 1)(rng_) == 1;
    const auto latency = median(close_latencies_, 100ms);
    const auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(0, latency.count() * 2)(rng_));
    const auto extra = std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, 2000)(rng_));

    if (!send_close_request(display(), *win)) return setup_failed(tarn, "close request");
    const auto t0 = Clock::now();
    if (watched) {
      const auto end = t0 + UI_DEADLINE;
      while (Clock::now() < end && !temporary_open(tarn.pid(), config_dir()) && read_file(session) == old_session &&
             !has_exited(tarn.pid()))
        std::this_thread::yield();
      close_latencies_.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0));
      tally_->start_ms.push_back(close_latencies_.back().count() / 1000.0);
      ++tally_->watched;
      spin_until(Clock::now() + extra);
    } else {
      spin_until(t0 + delay);
    }
    bool saving = temporary_open(tarn.pid(), config_dir());
    if (has_exited(tarn.pid())) ++tally_->exited_first;
    ::kill(tarn.pid(), SIGKILL);
    (void)tarn.wait_exit(5s);

    std::string now = read_file(session);
    Left left = now == old_session ? Left::Old : whole_session(now) ? Left::New : Left::Torn;
    record(left, saving, "session.json round " + std::to_string(round));
    if (temporaries_beside(config_dir(), "session.json") != 0) ++tally_->temps_left;
  }

  // A last start of the editor on both files: nothing of ours may be left beside them.
  void final_check() {
    TarnProcess tarn(display(), home_.path(), {file_.string(), small_.string()});
    auto win = tarn.wait_for_window();
    auto shows_a_file = [&] {
      auto t = window_title(display(), *win);
      return t && t->find(".txt" + SUFFIX) != std::string::npos;
    };
    if (!win || !wait_until(shows_a_file) || !wait_until_idle(display(), *win))
      return setup_failed(tarn, "final window");
    for (auto [dir, name] : {std::pair{data_, std::string("big.txt")}, std::pair{config_dir(), std::string("session.json")}}) {
      if (temporaries_beside(dir, name) != 0) {
        ++tally_->temps_after_restart;
        fail(*tally_, "a temporary stays beside " + name + " at the end");
      }
    }
  }

 private:
  const std::string& display() const { return x_->display(); }

  // A server of our own, without key repeat: a key held down for long on a loaded machine
  // must not type its letter twice.
  bool start_server() {
    x_ = std::make_unique<XvfbServer>();
    if (!x_->ok()) return false;
    Display* d = XOpenDisplay(x_->display().c_str());
    if (!d) return false;
    XAutoRepeatOff(d);
    XSync(d, False);
    XCloseDisplay(d);
    return true;
  }

  fs::path config_dir() const { return home_.path() / ".config/tarn"; }

  std::pair<uintmax_t, std::string> file_identity() const {
    std::error_code ec;
    auto size = fs::file_size(file_, ec);
    return {size, std::to_string(fs::last_write_time(file_, ec).time_since_epoch().count())};
  }

  static void spin_until(Clock::time_point t) {
    while (Clock::now() < t) std::this_thread::yield();
  }

  // The new bytes are the old ones with the typed letters inserted at one place. A loaded
  // machine may drop or double a letter on its way through xdotool and the X server, which
  // changes the text the editor saves but not whether it saved it whole; such rounds are
  // counted apart.
  Left classify(const std::string& now, const std::string& token) {
    if (now == old_) return Left::Old;
    if (now.size() <= old_.size()) return Left::Torn;
    size_t prefix = 0;
    while (prefix < old_.size() && now[prefix] == old_[prefix]) ++prefix;
    const size_t inserted = now.size() - old_.size();
    if (now.compare(prefix + inserted, std::string::npos, old_, prefix, std::string::npos) != 0) return Left::Torn;
    std::string typed = now.substr(prefix, inserted);
    // The insertion may start inside a run of equal letters; only its letters matter.
    for (char c : typed)
      if (!std::isalnum(static_cast<unsigned char>(c))) return Left::Torn;
    if (typed != token && typed.size() != token.size()) ++tally_->typed_otherwise;
    return Left::New;
  }

  // What a torn file holds, next to what was expected, for the failure report.
  void describe_difference(const std::string& now, const std::string& token) const {
    size_t at = 0;
    while (at < now.size() && at < old_.size() && now[at] == old_[at]) ++at;
    auto shown = [](const std::string& s, size_t from) {
      std::string out;
      for (size_t i = from; i < s.size() && i < from + 48; ++i)
        out += (s[i] >= 32 && s[i] < 127) ? std::string(1, s[i]) : "\\x" + std::to_string(static_cast<unsigned char>(s[i]));
      return out;
    };
    size_t from = at > 16 ? at - 16 : 0;
    std::lock_guard lock(report_mutex);
    std::fprintf(stderr, "  typed %s; old %zu bytes, now %zu; first difference at %zu\n  old: %s\n  now: %s\n",
                 token.c_str(), old_.size(), now.size(), at, shown(old_, from).c_str(), shown(now, from).c_str());
  }

  void record(Left left, bool saving, const std::string& where) {
    std::lock_guard lock(report_mutex);
    ++tally_->kills;
    if (left == Left::Torn) {
      ++tally_->torn;
      std::fprintf(stderr, "FAIL: %s: the file holds neither the old nor the new bytes\n", where.c_str());
      tally_->failures.push_back(where + ": torn");
      return;
    }
    Moment m = saving ? Moment::During : left == Left::Old ? Moment::Before : Moment::After;
    ++tally_->moments[static_cast<int>(m)][left == Left::New ? 1 : 0];
  }

  // Every save of the session in a file round writes it whole; a kill may only stop one.
  void session_whole_or_missing(int round) {
    const fs::path session = config_dir() / "session.json";
    if (!fs::exists(session)) return;
    if (!whole_session(read_file(session)))
      fail(*tally_, "big.txt round " + std::to_string(round) + ": session.json is not a whole session");
  }

  void setup_failed(TarnProcess& tarn, const char* what) {
    const bool running = tarn.running();
    std::lock_guard lock(report_mutex);
    ++tally_->setup_failures;
    std::fprintf(stderr, "setup: %s did not come up (the editor %s): %s\n", what,
                 running ? "still runs" : "had ended", tarn.stderr_text().c_str());
    // An editor that ended by itself may have lost its server; the next round gets a new one.
    if (!running && !start_server()) std::fprintf(stderr, "setup: Xvfb did not start again\n");
  }

  std::unique_ptr<XvfbServer> x_;
  TempDir home_, data_dir_;
  const fs::path& data_ = data_dir_.path();
  fs::path file_, small_;
  std::string old_;
  std::mt19937_64 rng_;
  Tally* tally_ = nullptr;
  std::vector<std::chrono::microseconds> save_latencies_, close_latencies_;
};

Options parse_options(int argc, char** argv) {
  Options o;
  o.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    long long value = std::atoll(argv[i + 1]);
    if (flag == "--kills") o.kills = static_cast<int>(value);
    else if (flag == "--close-kills") o.close_kills = static_cast<int>(value);
    else if (flag == "--jobs") o.jobs = std::max(1, static_cast<int>(value));
    else if (flag == "--seed") o.seed = static_cast<uint64_t>(value);
  }
  return o;
}

void print_table(const char* what, const std::vector<Tally>& tallies) {
  Tally t;
  for (const Tally& w : tallies) {
    t.kills += w.kills;
    for (int m = 0; m < 3; ++m)
      for (int k = 0; k < 2; ++k) t.moments[m][k] += w.moments[m][k];
    t.torn += w.torn;
    t.temps_left += w.temps_left;
    t.temps_after_restart += w.temps_after_restart;
    t.exited_first += w.exited_first;
    t.setup_failures += w.setup_failures;
    t.typed_otherwise += w.typed_otherwise;
    t.watched += w.watched;
    t.start_ms.insert(t.start_ms.end(), w.start_ms.begin(), w.start_ms.end());
    t.failures.insert(t.failures.end(), w.failures.begin(), w.failures.end());
  }
  std::printf("\n%s: %d kills (%d watched, %d timed)\n", what, t.kills, t.watched, t.kills - t.watched);
  if (!t.start_ms.empty()) {
    std::sort(t.start_ms.begin(), t.start_ms.end());
    std::printf("  the save started %.0f / %.0f / %.0f ms (10th / 50th / 90th percentile) after the request\n",
                t.start_ms[t.start_ms.size() / 10], t.start_ms[t.start_ms.size() / 2],
                t.start_ms[t.start_ms.size() * 9 / 10]);
  }
  std::printf("  %-8s %6s %6s %6s\n", "moment", "kills", "old", "new");
  const char* names[3] = {"before", "during", "after"};
  for (int m = 0; m < 3; ++m)
    std::printf("  %-8s %6d %6d %6d\n", names[m], t.moments[m][0] + t.moments[m][1], t.moments[m][0], t.moments[m][1]);
  std::printf("  torn files: %d; temporaries beside right after a kill: %d; left after a restart: %d\n", t.torn,
              t.temps_left, t.temps_after_restart);
  if (t.exited_first) std::printf("  the editor had quit on its own before %d of the kills\n", t.exited_first);
  if (t.typed_otherwise) std::printf("  rounds whose typed letters arrived otherwise (saved whole): %d\n", t.typed_otherwise);
  if (t.setup_failures) std::printf("  rounds tried again (window not ready in time): %d\n", t.setup_failures);
}

bool failed(const std::vector<Tally>& tallies) {
  for (const Tally& t : tallies)
    if (!t.failures.empty()) return true;
  return false;
}

}  // namespace
}  // namespace tarn::test

int main(int argc, char** argv) {
  using namespace tarn::test;
  XInitThreads();
  Options o = parse_options(argc, argv);
  std::printf("crash safety: %d save kills and %d close kills in %d worker(s), seed %llu\n", o.kills, o.close_kills,
              o.jobs, static_cast<unsigned long long>(o.seed));
  std::fflush(stdout);
  std::vector<Tally> files(static_cast<size_t>(o.jobs)), closes(static_cast<size_t>(o.jobs));
  std::atomic<int> next_file{0}, next_close{0}, done_files{0}, done_closes{0};
  std::atomic<bool> no_server{false};
  std::vector<std::thread> threads;
  for (int j = 0; j < o.jobs; ++j) {
    threads.emplace_back([&, j] {
      Worker w(o.seed + static_cast<uint64_t>(j) * 7919);
      if (!w.start()) {
        no_server = true;
        return;
      }
      // A round whose window never came up in time (an overloaded machine) is no kill: it is
      // tried again, up to a bound.
      Tally& ft = files[static_cast<size_t>(j)];
      w.count_into(ft);
      while (done_files < o.kills && ft.setup_failures < 20) {
        int before = ft.kills;
        w.file_kill(next_file++);
        if (ft.kills > before && ++done_files % 50 == 0) std::printf("  %d save kills\n", done_files.load());
        std::fflush(stdout);
      }
      Tally& ct = closes[static_cast<size_t>(j)];
      w.count_into(ct);
      while (done_closes < o.close_kills && ct.setup_failures < 20) {
        int before = ct.kills;
        w.close_kill(next_close++);
        if (ct.kills > before && ++done_closes % 50 == 0) std::printf("  %d close kills\n", done_closes.load());
        std::fflush(stdout);
      }
      w.final_check();
    });
  }
  for (auto& t : threads) t.join();
  if (no_server) {
    std::printf("Xvfb did not start\n");
    return 1;
  }
  print_table("saves of a 5 MiB file", files);
  print_table("session.json on a close request", closes);
  bool bad = failed(files) || failed(closes);
  for (const auto& list : {files, closes})
    for (const Tally& t : list)
      if (t.setup_failures >= 20) bad = true;
  std::printf("\n%s\n", bad ? "FAILED" : "all kills left whole files");
  return bad ? 1 : 0;
}
