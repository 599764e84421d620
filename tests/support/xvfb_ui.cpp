/*
 * Runs the program at TARN_BINARY on a private X server and lets a test watch and drive it from
 * outside. XvfbServer must come first, since its display name goes to TarnProcess, whose
 * wait_for_window yields the window id that most other helpers take. Each helper that talks to X
 * opens its own connection for the call, so they share no X state. Input goes through xdotool
 * runs, and its effects are seen by polling window properties, pixels or the files the program
 * writes. In TarnProcess, pid_ turns to -1 once the child is reaped, and the later waits depend on
 * that.
 */
#include "support/xvfb_ui.h"

#include "support/temp_dir.h"

#include "core/process.h"

// Xlib last: it defines macros (Status, None, Bool) that clash with ordinary names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

// One X connection for a scope. XOpenDisplay gives null when no server answers, so users test `d`
// before anything else.
struct DisplayConn {
  Display* d = nullptr;
  explicit DisplayConn(const std::string& name) { d = XOpenDisplay(name.c_str()); }
  ~DisplayConn() {
    if (d) XCloseDisplay(d);
  }
};

// Asking for the atom with True creates nothing: None means no client has named _NET_WM_PID on
// this server yet, so no window can carry it. A window without the property leaves `data` null and
// gives nullopt too.
std::optional<unsigned long> window_pid(Display* d, Window w) {
  Atom pid_atom = XInternAtom(d, "_NET_WM_PID", True);
  if (pid_atom == None) return std::nullopt;
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) != Success ||
      !data)
    return std::nullopt;
  // Xlib hands format 32 items over as unsigned long, whatever the size of long, hence the cast.
  // An empty property gives 0, which is no child's pid.
  unsigned long pid = n ? *reinterpret_cast<unsigned long*>(data) : 0;
  XFree(data);
  return pid;
}

// Depth-first search from `w` for a window that carries `pid` and is viewable. A match not yet
// mapped does not end the search: its children are still tried, and a later poll may find it
// shown. XGetImage in capture_window needs a viewable window.
std::optional<Window> find_window(Display* d, Window w, pid_t pid) {
  if (auto p = window_pid(d, w); p && *p == static_cast<unsigned long>(pid)) {
    XWindowAttributes attr;
    if (XGetWindowAttributes(d, w, &attr) && attr.map_state == IsViewable) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) found = find_window(d, children[i], pid);
  if (children) XFree(children);
  return found;
}

}  // namespace

// `done` runs about every 20 ms and once more after the deadline, so it must bear repeated calls
// and runs at least once even with a zero timeout.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return eventually(done, timeout);
}

XvfbServer::XvfbServer(int width, int height) : XvfbServer(XvfbOptions{width, height}) {}

// Xvfb picks a free display number itself and writes it to the pipe once it is up, so the
// constructor blocks until then and parallel tests cannot clash over a number. pid_ and display_
// are assigned only on full success.
XvfbServer::XvfbServer(const XvfbOptions& options) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    // The write end of the pipe stays open across exec, and -displayfd names it. A size of 1280 by
    // 720 becomes "1280x720x24". Without -noreset the server would reset whenever its last client
    // left, and the helpers here connect and leave all the time.
    std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                  std::to_string(options.width) + "x" + std::to_string(options.height) + "x24",
                                  "-nolisten", "tcp", "+extension", "GLX", "-noreset"};
    if (options.repeat_delay_ms > 0) args.insert(args.end(), {"-ardelay", std::to_string(options.repeat_delay_ms)});
    if (options.repeat_interval_ms > 0)
      args.insert(args.end(), {"-arinterval", std::to_string(options.repeat_interval_ms)});
    std::vector<char*> argv;
    // The pointers reach into the strings of `args`, so `args` must be complete before this loop
    // and stay unchanged until exec.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp("Xvfb", argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return;
  }
  // Xvfb sends its number and a newline: "99\n" becomes ":99". The parent has closed its own write
  // end by now, so if exec fails and the child exits, the read sees the end of the pipe instead of
  // blocking forever.
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  ::close(fds[0]);
  // No number means the server did not come up; the child is still killed and reaped so that no
  // zombie stays behind.
  if (number.empty()) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return;
  }
  pid_ = pid;
  display_ = ":" + number;
}

// SIGTERM rather than SIGKILL lets Xvfb remove its lock file and socket, which frees the display
// number.
XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Returns right after the fork, without waiting for the program to start. A failed exec shows
// later as exit code 127.
TarnProcess::TarnProcess(const std::string& display, const std::filesystem::path& home,
                         const std::vector<std::string>& args)
    : display_(display) {
  err_file_ = home / "tarn-stderr.txt";
  pid_t pid = ::fork();
  // The environment changes below touch the child alone. XDG_CONFIG_HOME is dropped because it
  // would take precedence over the .config folder under `home`, where write_session puts the
  // session.
  if (pid == 0) {
    int devnull = ::open("/dev/null", O_RDWR);
    // Truncated at each start, so a second process with the same `home` replaces the first one's
    // output.
    int err = ::open(err_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    ::dup2(err >= 0 ? err : devnull, 2);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // In a sanitizer build the editor checks for leaks as it exits and then ends with a failing
    // status (core/leak_check.h): the system libraries' own leaks must be known to it even when
    // the suite runs without the environment scripts/test sets.
    std::string lsan = ::getenv("LSAN_OPTIONS") ? ::getenv("LSAN_OPTIONS") : "";
    // Options already set are kept and the file is appended after a colon: "verbosity=1" becomes
    // "verbosity=1:suppressions=..." A suppressions entry of the caller's own is left alone.
    if (lsan.find("suppressions=") == std::string::npos)
      ::setenv("LSAN_OPTIONS", (lsan + (lsan.empty() ? "" : ":") + "suppressions=" TARN_TEST_DATA_DIR "/lsan.supp").c_str(), 1);
    std::vector<std::string> argv_s{TARN_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_s) argv.push_back(s.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  pid_ = pid;
}

// A positive pid_ means the child has not been reaped, so the number cannot have passed to another
// process and the kill hits the right one.
TarnProcess::~TarnProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Gives nullopt both at the timeout and when the process ends first. In the second case the child
// is reaped here and its status dropped, so a later wait_exit has no code to return.
std::optional<unsigned long> TarnProcess::wait_for_window(std::chrono::milliseconds timeout) {
  std::optional<unsigned long> found;
  wait_until(
      [&] {
        {
          DisplayConn c(display_);
          if (c.d) found = find_window(c.d, DefaultRootWindow(c.d), pid_);
        }
        if (found) return true;
        int status;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          return true;  // it ended without a window
        }
        return false;
      },
      timeout);
  return found;
}

// An exit status comes back as it is; death by a signal is 128 plus its number, as in a shell, so
// SIGKILL (9) gives 137. Nullopt means still running at the timeout, or already reaped by an
// earlier call.
std::optional<int> TarnProcess::wait_exit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return std::nullopt;
  std::optional<int> code;
  wait_until(
      [&] {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      timeout);
  return code;
}

// Not a pure query: when the child has ended, this reaps it and its exit status is gone for
// wait_exit.
bool TarnProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

std::string TarnProcess::stderr_text() const {
  std::ifstream f(err_file_);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The length 4096 counts 32-bit units, so up to 16384 bytes of title are read. `n` is in bytes
// here, since UTF-8 text has format 8.
std::optional<std::string> window_title(const std::string& display, unsigned long window) {
  DisplayConn c(display);
  if (!c.d) return std::nullopt;
  Atom net_name = XInternAtom(c.d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(c.d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.d, window, net_name, 0, 4096, False, utf8, &type, &format, &n, &after, &data) == Success &&
      data) {
    std::string s(reinterpret_cast<char*>(data), n);
    XFree(data);
    return s;
  }
  return std::nullopt;
}

// Returns the last title read, matching or not. The caller compares it with `want`, and a failing
// test can show what the title really was.
std::optional<std::string> wait_for_title(const std::string& display, unsigned long window, const std::string& want,
                                          std::chrono::milliseconds timeout) {
  std::optional<std::string> title;
  wait_until(
      [&] {
        title = window_title(display, window);
        return title == want;
      },
      timeout);
  return title;
}

std::optional<std::pair<int, int>> window_size(const std::string& display, unsigned long window) {
  DisplayConn c(display);
  if (!c.d) return std::nullopt;
  XWindowAttributes attr;
  if (!XGetWindowAttributes(c.d, window, &attr)) return std::nullopt;
  return std::make_pair(attr.width, attr.height);
}

// Sends the message a window manager sends when the user clicks the close button. True means only
// that the event went out; whether and when the window closes is up to the program.
bool send_close_request(const std::string& display, unsigned long window) {
  DisplayConn c(display);
  if (!c.d) return false;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(c.d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(c.d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  bool ok = XSendEvent(c.d, window, False, NoEventMask, &ev) != 0;
  XFlush(c.d);
  return ok;
}

// Reads the window's pixels from the server into tightly packed RGBA rows, top row first.
std::optional<RgbaImage> capture_window(const std::string& display, unsigned long window) {
  DisplayConn c(display);
  if (!c.d) return std::nullopt;
  XWindowAttributes attr;
  if (!XGetWindowAttributes(c.d, window, &attr)) return std::nullopt;
  XImage* img = XGetImage(c.d, window, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
  if (!img) return std::nullopt;
  RgbaImage out;
  out.width = attr.width;
  out.height = attr.height;
  out.pixels.resize(static_cast<size_t>(attr.width) * attr.height * 4);
  // The usual 24-bit visual stores pixels as 32-bit words in the server's byte order: read
  // them in place; anything else goes through XGetPixel.
  const bool direct = img->bits_per_pixel == 32 && img->red_mask == 0xff0000 && img->green_mask == 0xff00 &&
                      img->blue_mask == 0xff && img->byte_order == LSBFirst;
  for (int y = 0; y < attr.height; ++y) {
    // Rows in the XImage may be padded, so they are stepped by bytes_per_line and not by width
    // times 4.
    const auto* row = reinterpret_cast<const uint8_t*>(img->data) + static_cast<size_t>(y) * img->bytes_per_line;
    for (int x = 0; x < attr.width; ++x) {
      const uint8_t* word = row + static_cast<size_t>(x) * 4;  // blue, green, red, unused
      // Both ways yield 0xRRGGBB: the bytes 33 22 11 00 (hex) give 0x112233, stored below as 11 22
      // 33 ff.
      const unsigned long p = direct ? (unsigned long)word[2] << 16 | (unsigned long)word[1] << 8 | word[0]
                                     : XGetPixel(img, x, y);
      uint8_t* o = &out.pixels[(static_cast<size_t>(y) * attr.width + x) * 4];
      o[0] = (p >> 16) & 0xff;
      o[1] = (p >> 8) & 0xff;
      o[2] = p & 0xff;
      o[3] = 255;
    }
  }
  XDestroyImage(img);
  return out;
}

bool write_png(const std::filesystem::path& file, const RgbaImage& image) {
  return stbi_write_png(file.c_str(), static_cast<int>(image.width), static_cast<int>(image.height), 4,
                        image.pixels.data(), static_cast<int>(image.width) * 4) != 0;
}

// The picture returned is the very one `wanted` accepted, not a later capture. A failed capture
// just means another poll.
std::optional<RgbaImage> wait_for_picture(const std::string& display, unsigned long window,
                                          const std::function<bool(const RgbaImage&)>& wanted,
                                          std::chrono::milliseconds timeout) {
  std::optional<RgbaImage> found;
  wait_until(
      [&] {
        auto shot = capture_window(display, window);
        if (shot && wanted(*shot)) found = std::move(shot);
        return found.has_value();
      },
      timeout);
  return found;
}

// Buffers of unequal length count as different in every pixel of `a`. Alpha is not compared.
size_t pixels_differing(const RgbaImage& a, const RgbaImage& b) {
  if (a.pixels.size() != b.pixels.size()) return a.pixels.size() / 4;
  size_t n = 0;
  for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
    if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2]) ++n;
  return n;
}

// Nullopt means the display could not be opened. A property not there yet gives default counts
// instead, so callers can take a baseline before the program has published anything.
std::optional<IdleCounts> idle_counts(const std::string& display, unsigned long window) {
  DisplayConn c(display);
  if (!c.d) return std::nullopt;
  Atom atom = XInternAtom(c.d, "_TARN_IDLE", True);
  if (atom == None) return IdleCounts{};
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.d, window, atom, 0, 3, False, XA_CARDINAL, &type, &format, &n, &after, &data) != Success ||
      !data)
    return IdleCounts{};
  const auto* values = reinterpret_cast<unsigned long*>(data);  // format 32 comes as long
  IdleCounts counts;
  if (n > 0) counts.idle = values[0];
  if (n > 1) counts.wakeups = values[1];
  if (n > 2) counts.frames = values[2];
  XFree(data);
  return counts;
}

namespace {
std::optional<unsigned long> idle_count(const std::string& display, unsigned long window) {
  auto counts = idle_counts(display, window);
  if (!counts) return std::nullopt;
  return counts->idle;
}
}  // namespace

// Call it after sending the input, since the baseline is read here: starting at 7, it waits for 9,
// because mark 8 may predate the input.
bool wait_until_idle(const std::string& display, unsigned long window, std::chrono::milliseconds timeout) {
  auto start = idle_count(display, window);
  if (!start) return false;
  // The first idle mark after the call may have been decided just before our input arrived.
  return wait_until(
      [&] {
        auto now = idle_count(display, window);
        return now && *now >= *start + 2;
      },
      timeout);
}

std::optional<RgbaImage> idle_picture(const std::string& display, unsigned long window) {
  if (!wait_until_idle(display, window)) return std::nullopt;
  return capture_window(display, window);
}

bool xdotool(const std::string& display, const std::vector<std::string>& args) {
  ProcessRequest req;
  req.argv = {"xdotool"};
  req.argv.insert(req.argv.end(), args.begin(), args.end());
  req.env = {{"DISPLAY", display}};
  req.timeout = UI_DEADLINE;
  auto r = run_process(req);
  return r && r->success();
}

// Without --window, xdotool sends the key as real input to whatever has the focus, so the window
// is focused first, and no key is sent if that fails.
bool xdotool_key(const std::string& display, unsigned long window, const std::string& chord) {
  return xdotool(display, {"windowfocus", std::to_string(window)}) && xdotool(display, {"key", "--delay", "30", chord});
}

bool xdotool_type(const std::string& display, unsigned long window, const std::string& text,
                  std::chrono::milliseconds delay) {
  return xdotool(display, {"windowfocus", std::to_string(window)}) &&
         xdotool(display, {"type", "--delay", std::to_string(delay.count()), text});
}

// Press, pause and release are one xdotool run, so starting a process does not add to the time
// held; 250 ms becomes "0.250000". The whole run falls under UI_DEADLINE, so `held` must stay well
// below it.
bool xdotool_hold(const std::string& display, unsigned long window, const std::string& key,
                  std::chrono::milliseconds held) {
  const std::string seconds = std::to_string(static_cast<double>(held.count()) / 1000.0);
  return xdotool(display, {"windowfocus", std::to_string(window)}) &&
         xdotool(display, {"keydown", key, "sleep", seconds, "keyup", key});
}

// The layout belongs to the server, not to a window: on a shared server it stays in force for the
// tests that follow.
bool set_keyboard_layout(const std::string& display, const std::string& layout, const std::string& variant) {
  ProcessRequest req;
  req.argv = {"setxkbmap", "-display", display, "-layout", layout, "-variant", variant};
  req.timeout = UI_DEADLINE;
  auto r = run_process(req);
  return r && r->success();
}

bool xdotool_click(const std::string& display, unsigned long window, int x, int y, int button) {
  return xdotool(display, {"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)}) &&
         xdotool(display, {"click", std::to_string(button)});
}

// X reports wheel notches as button clicks, 4 for up and 5 for down: -3 steps are three clicks of
// button 4. Zero steps only move the pointer.
bool xdotool_wheel(const std::string& display, unsigned long window, int x, int y, int steps) {
  if (!xdotool(display, {"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)}))
    return false;
  return steps == 0 || xdotool(display, {"click", "--repeat", std::to_string(steps < 0 ? -steps : steps),
                                         steps < 0 ? "4" : "5"});
}

// Matches a whole line, ignoring spaces at the end of the text's lines but not leading ones.
// `line` itself is not trimmed, so it must not end in a space.
bool has_line(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (l == line) return true;
  }
  return false;
}

std::vector<std::string> frame_verdicts(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// Pass as `from` the number of verdicts seen before an action to consider only later frames. The
// spaces around the size keep 100x50 from matching 1100x50 or 100x500.
bool has_frame_of_size(const std::vector<std::string>& verdicts, size_t from, int width, int height) {
  const std::string size = " size " + std::to_string(width) + "x" + std::to_string(height) + " ";
  for (size_t i = from; i < verdicts.size(); ++i)
    if (verdicts[i].find(size) != std::string::npos) return true;
  return false;
}

// The clock starts before the first count is read and stops after the last, so `seconds` covers at
// least the time between the two counts, and a rate worked out from them is not overstated.
std::optional<RestStretch> watch_rest(const std::string& display, unsigned long window, unsigned long marks) {
  RestStretch stretch;
  const auto start = std::chrono::steady_clock::now();
  const std::optional<IdleCounts> first = idle_counts(display, window);
  if (!first) return std::nullopt;
  std::optional<IdleCounts> last;
  if (!wait_until([&] {
        last = idle_counts(display, window);
        return last && last->idle >= first->idle + marks;
      }))
    return std::nullopt;
  stretch.first = *first;
  stretch.last = *last;
  stretch.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return stretch;
}

// Gives 0 once the window matches the frame stored in `file` plus ".rgba", the number of differing
// pixels once a difference has lasted, and nullopt if neither is settled by the deadline. A
// lasting difference takes at least three rounds of 100 ms quiet before the capture and 150 ms
// after it, about 750 ms.
std::optional<size_t> window_differs_from_last_frame(const std::string& display, unsigned long window,
                                                     const std::filesystem::path& file) {
  // A frame reaches the window a moment before its verdict and pixels reach the file, and on a
  // busy machine the server may show it later still: a count taken while one is on its way
  // holds only once no frame came for a while on either side.
  //
  // The same pixels as the last full frame prove the window shows it, whatever comes next. A
  // difference is believed only when it stays: seen in several quiet moments in a row, none of
  // them matching (a window that misses part of a frame keeps missing it; one that is merely
  // late catches up). The caret's blink may leave short quiet moments only.
  constexpr int DIFFERENCES_TO_BELIEVE = 3;
  std::optional<size_t> differ, candidate;
  int differences_seen = 0;
  // No real count equals SIZE_MAX, so the first poll registers as a change and the quiet time
  // starts from there.
  size_t last_count = SIZE_MAX;
  auto last_change = std::chrono::steady_clock::now();
  auto captured = last_change;
  wait_until([&] {
    const size_t n = frame_verdicts(file).size();
    const auto now = std::chrono::steady_clock::now();
    // A new verdict drops the pending capture but keeps differences_seen; only the unconfirmed
    // round is lost.
    if (n != last_count) {
      last_count = n;
      last_change = now;
      candidate.reset();
      return false;
    }
    if (now - last_change < 100ms) return false;
    if (candidate) {
      if (now - captured < 150ms) return false;
      // No frame for a while before the capture and after it.
      if (++differences_seen >= DIFFERENCES_TO_BELIEVE) {
        differ = candidate;
        return true;
      }
      candidate.reset();
      last_change = now;  // the next capture waits for a quiet moment of its own
      return false;
    }
    auto shot = capture_window(display, window);
    const std::string frame = read_file(file.string() + ".rgba");
    // Lengths differ while a resize is under way or the file is partly written; the next poll
    // tries again.
    if (!shot || frame.size() != shot->pixels.size()) return false;
    size_t count = 0;
    for (size_t i = 0; i < frame.size(); i += 4) {
      bool same = true;
      // The file's bytes are plain char, possibly signed: 200 would read as -56 and never equal
      // the captured 200 without the cast.
      for (size_t c = 0; c < 3; ++c) same = same && static_cast<uint8_t>(frame[i + c]) == shot->pixels[i + c];
      count += !same;
    }
    if (count == 0) {
      differ = 0;
      return true;
    }
    candidate = count;
    captured = now;
    return false;
  });
  return differ;
}

// One server for a whole suite, because starting Xvfb for each test would be slow; what a test
// changes on the display carries over to the next.
XvfbServer* SharedXvfbTest::server_ = nullptr;

void SharedXvfbTest::SetUpTestSuite() { server_ = new XvfbServer(); }

void SharedXvfbTest::TearDownTestSuite() {
  delete server_;
  server_ = nullptr;
}

// The constructor reports failure only through ok(), so each test checks it here; a fatal failure
// in SetUp keeps the test body from running. display() relies on this check having passed.
void SharedXvfbTest::SetUp() { ASSERT_TRUE(server_ && server_->ok()) << "Xvfb did not start"; }

const std::string& SharedXvfbTest::display() { return server_->display(); }

// Climbs four levels from the binary: /r/build/a/b/tarn gives /r/test-screenshots. The folder is
// not emptied, so pictures of earlier runs stay until overwritten.
std::filesystem::path screenshot_dir() {
  std::filesystem::path dir = std::filesystem::path(TARN_BINARY).parent_path().parent_path().parent_path().parent_path() /
                              "test-screenshots";
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace tarn::test
