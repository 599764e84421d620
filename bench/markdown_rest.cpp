// Two Markdown pages that once kept the editor busy for as long as they were open, in whole
// headless frames (run_frame, HeadlessUi), one case per run so each starts from a fresh process:
//   marks     "# t", a blank line, then one letter under 1,000,000 combining marks (U+0301)
//   pictures  100,000 pictures "![iN](xN.png)" whose files are missing
// Each opens in Split mode, as a Markdown file does. Printed: the frames until the editor asks
// for no further frame at once (the preview lays out over several), the first and the worst
// frame (a close request waits for at most one), the CPU and peak memory of the process by
// then; then 100 frames at rest, as the caret's blinks would run them: their CPU per frame,
// the vertices of the last, and how many asked for another frame at once (goal: none). Run through
// bench/markdown_rest.sh.
//   build-*/bench/markdown_rest <marks|pictures> [folder for the fixture]
#include <imgui.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_run.h"
#include "window/open_path.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using bench::cpu_ms;
using bench::peak_rss_mib;

fs::path make_page(const std::string& which, const fs::path& dir) {
  std::string text;
  if (which == "marks") {
    text = "# t\n\na";
    for (int i = 0; i < 1'000'000; ++i) text += "\u0301";
  } else {
    for (int i = 0; i < 100'000; ++i) text += "![i" + std::to_string(i) + "](x" + std::to_string(i) + ".png)\n";
  }
  const fs::path p = dir / (which + ".md");
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

struct Figures {
  size_t frames = 0;
  bool idle = false;
  double first_ms = 0, worst_ms = 0, cpu = 0, peak = 0;
  double rest_cpu_per_frame = 0;
  int rest_vertices = 0;
  int rest_asked = 0;  // frames at rest that asked for another at once
};

Figures run(const std::string& which, const fs::path& dir) {
  const fs::path page = make_page(which, dir);
  const double cpu0 = cpu_ms();
  bench::HeadlessEditor editor(dir);
  open_path(editor.app, page);
  const bench::Settling settling = bench::frames_until_quiet(editor);
  Figures f;
  f.frames = settling.frames;
  f.idle = settling.idle;
  f.first_ms = settling.first_ms;
  f.worst_ms = settling.worst_ms;
  f.cpu = cpu_ms() - cpu0;
  f.peak = peak_rss_mib();

  constexpr int REST_FRAMES = 100;
  const double rest0 = cpu_ms();
  for (int i = 0; i < REST_FRAMES; ++i) {
    editor.ui.frame(editor.app);
    // A frame asked for at once (more layout, a picture's outcome) is due before the next
    // frame starts; the caret's blink asks for a later one.
    const auto due = editor.gui->take_deadline();
    f.rest_asked += due && *due <= std::chrono::steady_clock::now() ? 1 : 0;
  }
  f.rest_cpu_per_frame = (cpu_ms() - rest0) / REST_FRAMES;
  if (const ImDrawData* d = ImGui::GetDrawData()) f.rest_vertices = d->TotalVtxCount;
  return f;
}

}  // namespace
}  // namespace tarn

int main(int argc, char** argv) {
  using namespace tarn;
  if (argc < 2 || (std::string(argv[1]) != "marks" && std::string(argv[1]) != "pictures")) {
    std::fprintf(stderr, "usage: %s <marks|pictures> [folder]\n", argv[0]);
    return 2;
  }
  const std::string which = argv[1];
  char tmpl[] = "/tmp/tarn-markdown-rest-XXXXXX";
  const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::path(mkdtemp(tmpl));
  Figures f = run(which, dir);
  if (argc <= 2) fs::remove_all(dir);
  std::printf("%-9s %7s %5s %9s %9s %8s %9s %15s %14s %11s\n", "case", "frames", "idle", "first ms", "worst ms",
              "CPU ms", "peak MiB", "rest CPU/frame", "rest vertices", "rest asked");
  std::printf("%-9s %7zu %5s %9.1f %9.1f %8.0f %9.0f %15.2f %14d %11d\n", which.c_str(), f.frames,
              f.idle ? "yes" : "no", f.first_ms, f.worst_ms, f.cpu, f.peak, f.rest_cpu_per_frame, f.rest_vertices,
              f.rest_asked);
  return 0;
}
