// The largest picture the pixel budget lets through, 8192 × 8192 (a photo-like PNG it makes,
// or a file given), opened as the open dialog opens it, in whole headless frames with the real
// picture helper behind them; its pixels go to a real OpenGL texture through a hidden GLFW
// window when a display is there (under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 that is the software
// renderer, whose textures live in main memory). Frames run only when the loading thread asks
// for one, as the window's loop does. Prints, beside the goals: the CPU the helper and the
// editor spent from opening to the picture uploaded (goal: under 5 s together), the wall time,
// and the peak resident memory of each (goal: under 1 GiB together).
//   picture_open [PICTURE]        measure (default: the made 8192² PNG)
//   picture_open --write PATH     write the made picture and stop
#include <GLFW/glfw3.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/gl_textures.h"
#include "app/headless.h"
#include "ui/textures.h"
#include "window/create_app.h"
#include "window/open_path.h"

namespace tarn {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int SIDE = 8192;

// A photo-like picture: smooth gradients with noise in the low bits, as a camera gives, so it
// neither compresses to nothing nor costs what pure noise does. PNG at a fast compression.
bool write_picture(const std::filesystem::path& path) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, SIDE, SIDE);
  if (!pixbuf) return false;
  guchar* px = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  uint32_t noise = 2463534242u;
  for (int y = 0; y < SIDE; ++y) {
    guchar* row = px + size_t(y) * stride;
    for (int x = 0; x < SIDE; ++x, row += 4) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      row[0] = guchar((x / 32 + (noise & 7)) & 0xFF);
      row[1] = guchar((y / 32 + ((noise >> 3) & 7)) & 0xFF);
      row[2] = guchar(((x + y) / 64 + ((noise >> 6) & 7)) & 0xFF);
      row[3] = 255;
    }
  }
  GError* error = nullptr;
  const gboolean ok = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, "compression", "1", nullptr);
  if (error) g_error_free(error);
  g_object_unref(pixbuf);
  return ok;
}

double cpu_seconds(int who) {
  struct rusage ru {};
  ::getrusage(who, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

long peak_mib(int who) {
  struct rusage ru {};
  ::getrusage(who, &ru);
  return ru.ru_maxrss / 1024;
}

// Resident KiB of this process and of its picture helpers, now.
long resident_now_kib() {
  auto resident = [](const std::string& statm) {
    std::ifstream in(statm);
    long size = 0, rss = 0;
    in >> size >> rss;
    return rss * (::sysconf(_SC_PAGESIZE) / 1024);
  };
  long total = resident("/proc/self/statm");
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream kids(task.path() / "children");
    long pid = 0;
    while (kids >> pid) total += resident("/proc/" + std::to_string(pid) + "/statm");
  }
  return total;
}

// Samples the editor and its helpers together every 10 ms while it lives: the most they held
// at once (each one's own peak comes at a different moment).
class TogetherPeak {
 public:
  TogetherPeak() : thread_([this] {
      while (!stop_.load()) {
        peak_ = std::max(peak_.load(), resident_now_kib());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      struct timespec t {};
      ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      own_cpu_ = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }) {}
  ~TogetherPeak() { finish(); }
  long finish() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    return peak_.load() / 1024;
  }
  // The sampling's own CPU, which is not the editor's.
  double own_cpu() const { return own_cpu_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> peak_{0};
  double own_cpu_ = 0;
  std::thread thread_;
};

// A hidden window whose GL context takes the uploads; none without a display.
GLFWwindow* gl_window() {
  if (!std::getenv("DISPLAY") || !glfwInit()) return nullptr;
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  GLFWwindow* w = glfwCreateWindow(64, 64, "picture_open", nullptr, nullptr);
  if (w) glfwMakeContextCurrent(w);
  return w;
}

// Uploads each part as the editor's window host does, then waits for the driver to have taken
// it.
void install_gl_uploader() {
  set_texture_uploader(
      [](const RgbaImage& image, const TileRect& part, const std::string& name) {
        TextureRef texture = upload_gl_texture(image, part, name);
        glFinish();
        return texture;
      },
      gl_max_texture_side());
}

int measure(const std::filesystem::path& picture) {
  GLFWwindow* gl = gl_window();
  HeadlessUi ui(1100, 720);
  if (gl) install_gl_uploader();
  AppState app;
  app.exit_process = [](int) {};
  SessionState session;
  session.settings.auto_check_updates = false;
  create_app(app, std::make_shared<GuiHandle>(), session, std::nullopt);
  ui.attach(app);
  app.terminal.visible = false;
  ui.frame(app);

  TogetherPeak together;
  const double self0 = cpu_seconds(RUSAGE_SELF), helper0 = cpu_seconds(RUSAGE_CHILDREN);
  const auto t0 = Clock::now();
  open_path(app, picture);
  ui.frame(app);
  if (!std::holds_alternative<ImageView>(app.active().kind)) {
    std::fprintf(stderr, "picture_open: the picture did not open: %s\n", app.status_message.c_str());
    return 1;
  }
  // A picture that cannot be decoded closes its tab: it is looked up again after every frame.
  const DocumentId id = app.active().id;
  auto picture_view = [&]() -> ImageView* {
    Document* doc = find_document(app, id);
    return doc ? std::get_if<ImageView>(&doc->kind) : nullptr;
  };
  ImageView* view = picture_view();
  // Frames as the loop runs them: one per repaint the loading thread asks for.
  uint64_t seen = app.repaint_handle->repaint_requests();
  const auto deadline = t0 + std::chrono::seconds(120);
  while (Clock::now() < deadline && (view = picture_view()) &&
         (view->loading || view->frames.empty() || !view->frames[0].uploaded())) {
    if (!view->loading && !view->frames.empty()) {
      ui.frame(app);
      continue;
    }
    if (app.repaint_handle->repaint_requests() == seen) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    seen = app.repaint_handle->repaint_requests();
    ui.frame(app);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  view = picture_view();
  if (!view || view->frames.empty() || !view->frames[0].uploaded()) {
    std::fprintf(stderr, "picture_open: the picture was not shown: %s\n", app.status_message.c_str());
    return 1;
  }
  const long at_once = together.finish();
  const double self = cpu_seconds(RUSAGE_SELF) - self0 - together.own_cpu();
  const double helper = cpu_seconds(RUSAGE_CHILDREN) - helper0;
  const long editor_peak = peak_mib(RUSAGE_SELF), helper_peak = peak_mib(RUSAGE_CHILDREN);
  std::printf("%s: %llu x %llu, uploaded to %s\n", picture.filename().c_str(),
              static_cast<unsigned long long>(view->width), static_cast<unsigned long long>(view->height),
              gl ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : "no GPU (headless stand-in)");
  std::printf("  %-34s %8.2f s\n", "wall, opening to uploaded", wall);
  std::printf("  %-34s %8.2f s\n", "CPU, picture helper", helper);
  std::printf("  %-34s %8.2f s\n", "CPU, editor (reading, uploading)", self);
  std::printf("  %-34s %8.2f s   goal < 5 s   %s\n", "CPU, together", helper + self, helper + self < 5 ? "ok" : "MISSED");
  std::printf("  %-34s %8ld MiB\n", "peak resident, helper", helper_peak);
  std::printf("  %-34s %8ld MiB\n", "peak resident, editor", editor_peak);
  std::printf("  %-34s %8ld MiB\n", "the two peaks added", helper_peak + editor_peak);
  std::printf("  %-34s %8ld MiB goal < 1024 %s\n", "most resident at once, together", at_once,
              at_once < 1024 ? "ok" : "MISSED");
  app.documents.clear();
  if (gl) {
    glfwDestroyWindow(gl);
    glfwTerminate();
  }
  return 0;
}

}  // namespace
}  // namespace tarn

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return tarn::write_picture(argv[2]) ? 0 : 1;
  // A HOME of its own: opening saves the session.
  char dir[] = "/tmp/tarn-picture-open-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  setenv("HOME", dir, 1);
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::path picture = argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(dir) / "photo-8192.png";
  int status = 1;
  if (argc == 2 || tarn::write_picture(picture)) status = tarn::measure(picture);
  else std::fprintf(stderr, "picture_open: cannot write %s\n", picture.c_str());
  std::filesystem::remove_all(dir);
  return status;
}
