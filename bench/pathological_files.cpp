// Files that once froze the window, in whole headless frames (run_frame, HeadlessUi), one case
// per run so each starts from a fresh process:
//   marks   a 2 MB line: one letter and 1,000,000 combining marks (U+0301)
//   links   a 7 MB Markdown file of one million links, opened in Split mode
//   search  project search over a folder holding a 2 GiB sparse file without line breaks
// For each: frames until the editor asks for no further frame at once (the preview may fill in
// over several), the first and the worst frame, the vertices of the last frame, the process's
// CPU time and its peak resident memory. Goals: no frame near a second, idle afterwards, under
// 5 s of CPU and 1 GiB. Run through bench/pathological_files.sh.
//   build-*/bench/pathological_files <marks|links|search> [folder for the fixture]
#include <fcntl.h>
#include <imgui.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "headless_run.h"
#include "window/open_path.h"
#include "window/project_search_actions.h"
#include "window/search_jobs.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using bench::cpu_ms;
using bench::peak_rss_mib;

fs::path make_marks(const fs::path& dir) {
  fs::path p = dir / "marks.txt";
  std::string text = "a";
  text.reserve(2'000'002);
  for (int i = 0; i < 1'000'000; ++i) text += "\u0301";
  text += "\n";
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

fs::path make_links(const fs::path& dir) {
  fs::path p = dir / "links.md";
  std::string text;
  text.reserve(7'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += "[l](u)\n";
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

fs::path make_search_folder(const fs::path& dir) {
  fs::path root = dir / "project";
  fs::create_directories(root / "src");
  for (int i = 0; i < 200; ++i) {
    std::ofstream f(root / "src" / ("f" + std::to_string(i) + ".c"));
    for (int l = 0; l < 100; ++l) f << "int value_" << l << " = compute(" << i << ");\n";
    if (i % 10 == 0) f << "needle here\n";
  }
  int fd = ::open((root / "disk.img.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    if (::ftruncate(fd, off_t{2} << 30) != 0) std::perror("ftruncate");
    ::close(fd);
  }
  return root;
}

struct Figures {
  size_t frames = 0;
  bool idle = false;
  double first_ms = 0, worst_ms = 0, cpu = 0, peak = 0;
  int last_vertices = 0;
};

Figures run(const std::string& which, const fs::path& dir) {
  fs::path fixture = which == "marks" ? make_marks(dir) : which == "links" ? make_links(dir) : make_search_folder(dir);
  const double cpu0 = cpu_ms();
  bench::HeadlessEditor editor(dir);
  AppState& app = editor.app;
  if (which == "search") {
    app.root = fixture;
    app.project_search.open = true;
    app.project_search.query = "needle";
    act_on_project_search(app, {true, false, std::nullopt});
  } else {
    open_path(app, fixture);
  }
  const bench::Settling settling = bench::frames_until_quiet(editor, [&] {
    if (which != "search" || !app.project_search.running) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the search runs on its own threads
    return true;
  });
  Figures f;
  f.frames = settling.frames;
  f.idle = settling.idle;
  f.first_ms = settling.first_ms;
  f.worst_ms = settling.worst_ms;
  if (const ImDrawData* d = ImGui::GetDrawData()) f.last_vertices = d->TotalVtxCount;
  f.cpu = cpu_ms() - cpu0;
  f.peak = peak_rss_mib();
  if (which == "search") std::fprintf(stderr, "search: %s\n", app.project_search.status.c_str());
  return f;
}

}  // namespace
}  // namespace tarn

int main(int argc, char** argv) {
  using namespace tarn;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <marks|links|search> [folder]\n", argv[0]);
    return 2;
  }
  const std::string which = argv[1];
  if (which != "marks" && which != "links" && which != "search") return 2;
  char tmpl[] = "/tmp/tarn-pathological-XXXXXX";
  const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::path(mkdtemp(tmpl));
  Figures f = run(which, dir);
  if (argc <= 2) fs::remove_all(dir);
  std::printf("%-8s %8s %6s %10s %10s %10s %10s %12s\n", "case", "frames", "idle", "first ms", "worst ms", "CPU ms",
              "peak MiB", "last vertices");
  std::printf("%-8s %8zu %6s %10.1f %10.1f %10.0f %10.0f %12d\n", which.c_str(), f.frames, f.idle ? "yes" : "no",
              f.first_ms, f.worst_ms, f.cpu, f.peak, f.last_vertices);
  return 0;
}
