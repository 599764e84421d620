// The PDF benchmark's driver (bench/pdf_scroll.sh runs it):
//   pdf_scroll                         a generated 500-page PDF opened as on the command line and
//                                      scrolled end to end in whole headless frames (run_frame,
//                                      HeadlessUi) with the real PDF helper behind them: the time
//                                      to the first page's texture, the wait for the page in view
//                                      after the scrolling stops, the peak memory of the editor and
//                                      its helper and the most page textures held at once (headless
//                                      frames upload nothing, so their bytes are listed beside).
//                                      Goals: first page within 1 s, all of it under 500 MiB.
//   pdf_scroll --write PATH [PAGES]    writes the generated PDF and stops.
//   pdf_scroll --write-many PATH PAGES writes a PDF of PAGES light pages (a band and a line each).
//   pdf_scroll --write-unindexed PATH MIB
//                                      writes a PDF of about MIB MiB without a cross-reference
//                                      table (the reader must find every object by scanning).
//   pdf_scroll --shows red|green DISPLAY WINDOW [SECONDS]
//                                      waits (at most SECONDS, default 0: one look) until the X
//                                      window shows the red band every page has at its top (a page
//                                      is shown) or the green band only the last page has; exit
//                                      status 0 once it does, 1 if not.
#include <imgui.h>
#include <imgui_internal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless.h"
#include "viewers/pdf_page_window.h"
#include "viewers/pdf_render.h"
#include "window/create_app.h"
#include "window/document_pane.h"

namespace tarn {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t PAGES = 500;

// A4 pages of text (the standard Helvetica, which the renderer substitutes) under a pure red
// band, a frame, and on the last page a pure green band, written as a plain PDF with a
// cross-reference table; `lines` lines of text a page (none but the title for light pages),
// `padding` more bytes of drawing a page, and without the table when `indexed` is false.
struct PdfShape {
  size_t pages = PAGES;
  int lines = 50;
  size_t padding = 0;
  bool indexed = true;
};

std::string a4_pdf(const PdfShape& shape) {
  const size_t pages = shape.pages;
  std::vector<std::string> objects;
  std::string kids;
  for (size_t i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (size_t i = 0; i < pages; ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
    std::string c = "1 0 0 rg 40 770 515.28 40 re f 0.2 0.3 0.6 RG 1 w 40 40 515.28 760 re S\n";
    if (i + 1 == pages) c += "0 1 0 rg 40 400 515.28 60 re f\n";
    c += "BT /F1 16 Tf 1 1 1 rg 56 784 Td (Page " + std::to_string(i + 1) + " of " + std::to_string(pages) + ") Tj ET\n";
    c += "BT /F1 10 Tf 0 0 0 rg 56 740 Td 13 TL\n";
    for (int line = 0; line < shape.lines; ++line)
      c += "(Line " + std::to_string(line + 1) + ": the quick brown fox jumps over the lazy dog, " +
           std::to_string(i * 50 + line) + " lines into the document.) '\n";
    c += "ET\n";
    // Drawn outside the page: costs the reader bytes to scan, not the renderer pixels.
    const std::string pad = "-10 -10 1 1 re f\n";
    for (size_t n = 0; n < shape.padding / pad.size(); ++n) c += pad;
    objects.push_back("<< /Length " + std::to_string(c.size()) + " >>\nstream\n" + c + "endstream");
  }
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  if (!shape.indexed) return out + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\n%%EOF\n";
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (size_t off : offsets) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// ---- headless frames ------------------------------------------------------------------------

long status_kib(const std::string& status_path, const char* field) {
  std::ifstream in(status_path);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}

// The PDF helpers among this process's children.
std::vector<std::string> helper_status_paths() {
  std::vector<std::string> out;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream kids(task.path() / "children");
    long pid = 0;
    while (kids >> pid) {
      std::string status = "/proc/" + std::to_string(pid) + "/status";
      std::ifstream in(status);
      std::string first;
      std::getline(in, first);
      if (first.find("tarn-decode") != std::string::npos) out.push_back(status);
    }
  }
  return out;
}

ImGuiWindow* scroll_window() {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->Active && std::strstr(w->Name, "pdf_scroll")) return w;
  return nullptr;
}

struct Figures {
  const char* zoom_name = "";
  double first_page_ms = 0;  // opening to the first page's texture
  size_t frames = 0;
  double stop_median_ms = 0;  // a page in view after the scrolling stopped on it
  double stop_worst_ms = 0;
  size_t most_textures = 0;
  double most_texture_mib = 0;
  long editor_peak_kib = 0;
  long helper_peak_kib = 0;
  size_t rendered = 0;
  bool reached_end = false;
};

Figures scroll_through(const std::filesystem::path& pdf, std::optional<float> zoom, const char* zoom_name) {
  HeadlessUi ui(1100, 720);
  AppState app;
  app.exit_process = [](int) {};
  SessionState session;
  session.settings.auto_check_updates = false;
  Figures f;
  f.zoom_name = zoom_name;
  const auto t0 = Clock::now();
  auto ms_since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
  create_app(app, std::make_shared<GuiHandle>(), session, pdf);
  ui.attach(app);
  app.terminal.visible = false;
  ui.frame(app);
  // Looked up by id at each use: a PDF that fails to open loses its tab, and a pointer kept
  // across frames would dangle.
  const DocumentId id = app.active().id;
  auto shown_pdf = [&]() -> PdfView& {
    Document* doc = find_document(app, id);
    auto* view = doc ? std::get_if<PdfView>(&doc->kind) : nullptr;
    if (!view) {
      std::fprintf(stderr, "pdf_scroll: the PDF did not open: %s\n", app.status_message.c_str());
      std::exit(1);
    }
    return *view;
  };
  if (zoom) shown_pdf().zoom = ViewerZoomCustom{*zoom};
  auto frame = [&] {
    ui.frame(app);
    ++f.frames;
    size_t held = 0;
    double bytes = 0;
    for (const PdfPage& p : shown_pdf().pages)
      if (p.image && *p.image) {
        ++held;
        bytes += 4.0 * (*p.image)->width * (*p.image)->height;
      }
    f.most_textures = std::max(f.most_textures, held);
    f.most_texture_mib = std::max(f.most_texture_mib, bytes / 1048576.0);
  };
  // Frames come as the window host runs them: when a page arrives (its repaint) or input does.
  auto until = [&](auto&& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done() && Clock::now() < deadline) {
      frame();
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  if (!until([&] { return !shown_pdf().pages.empty() && shown_pdf().pages[0].image.has_value(); })) {
    std::fprintf(stderr, "pdf_scroll: the first page never arrived%s\n", shown_pdf().error ? shown_pdf().error->c_str() : "");
    std::exit(1);
  }
  f.first_page_ms = ms_since(t0);

  // Scrolling at a fast wheel's pace (240 points a frame); every 50 pages the reader stops
  // until the page in view is shown.
  std::vector<double> stops;
  ImGuiWindow* w = scroll_window();
  const float step = 240.0f;
  size_t next_stop = 50;
  for (float y = 0; w && y <= w->ScrollMax.y + step; y += step) {
    w->ScrollTarget.y = y;
    w->ScrollTargetCenterRatio.y = 0.0f;
    frame();
    w = scroll_window();
    if (w && shown_pdf().current_page >= next_stop) {
      next_stop += 50;
      const size_t page = shown_pdf().current_page;
      const auto stopped = Clock::now();
      until([&] { return shown_pdf().pages[page].image.has_value(); });
      stops.push_back(ms_since(stopped));
    }
  }
  until([&] { return shown_pdf().pages.back().image.has_value(); });
  f.reached_end = shown_pdf().current_page + 1 == shown_pdf().pages.size() && shown_pdf().pages.back().image.has_value();
  std::sort(stops.begin(), stops.end());
  if (!stops.empty()) {
    f.stop_median_ms = stops[stops.size() / 2];
    f.stop_worst_ms = stops.back();
  }
  f.rendered = shown_pdf().rendered;
  for (const std::string& status : helper_status_paths()) f.helper_peak_kib += status_kib(status, "VmHWM:");
  f.editor_peak_kib = status_kib("/proc/self/status", "VmHWM:");
  app.documents.clear();
  for (int i = 0; i < 600 && running_pdf_renderers() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return f;
}

int headless() {
  char dir[] = "/tmp/tarn-pdf-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  setenv("HOME", dir, 1);
  unsetenv("XDG_CONFIG_HOME");
  const std::filesystem::path pdf = std::filesystem::path(dir) / "a4_500.pdf";
  std::ofstream(pdf, std::ios::binary) << a4_pdf(PdfShape{});
  std::printf("%zu A4 pages, %.1f MiB file, window 1100 x 720 (headless frames)\n", PAGES,
              std::filesystem::file_size(pdf) / 1048576.0);
  std::printf("%-9s %9s %7s %9s %9s %9s %10s %10s %10s %8s %5s\n", "zoom", "1st pg ms", "frames", "stop p50",
              "stop max", "textures", "tex MiB", "editor MiB", "helper MiB", "rendered", "end");
  int status = 0;
  for (auto [zoom, name] : {std::pair{std::optional<float>(), "fit"}, std::pair{std::optional<float>(0.2f), "20%"}}) {
    Figures f = scroll_through(pdf, zoom, name);
    const double total = f.editor_peak_kib / 1024.0 + f.helper_peak_kib / 1024.0 + f.most_texture_mib;
    std::printf("%-9s %9.1f %7zu %9.1f %9.1f %9zu %10.1f %10.1f %10.1f %8zu %5s\n", f.zoom_name, f.first_page_ms,
                f.frames, f.stop_median_ms, f.stop_worst_ms, f.most_textures, f.most_texture_mib,
                f.editor_peak_kib / 1024.0, f.helper_peak_kib / 1024.0, f.rendered, f.reached_end ? "yes" : "NO");
    std::printf("%-9s editor + helper + textures: %.1f MiB (goal < 500), first page %.0f ms (goal < 1000)\n", "",
                total, f.first_page_ms);
    if (total >= 500 || f.first_page_ms >= 1000 || !f.reached_end) status = 1;
  }
  std::filesystem::remove_all(dir);
  return status;
}

}  // namespace
}  // namespace tarn

// Xlib's macros (Status, None, Bool...) clash with our names: it comes after all of our code.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

// ---- looking at a window from outside ------------------------------------------------------

// Whether the window shows enough pixels of the band's colour (a band on a page at any
// reasonable zoom covers thousands).
bool window_shows(Display* d, Window w, bool green) {
  XWindowAttributes attr;
  if (!XGetWindowAttributes(d, w, &attr) || attr.map_state != IsViewable) return false;
  XImage* img = XGetImage(d, w, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
  if (!img) return false;
  size_t hits = 0;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      hits += green ? (g > 220 && r < 40 && b < 40) : (r > 220 && g < 40 && b < 40);
    }
  XDestroyImage(img);
  return hits >= 2000;
}

int watch(const char* colour, const char* display, const char* window, double seconds) {
  Display* d = XOpenDisplay(display);
  if (!d) return 2;
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window that went away
  const Window w = std::strtoul(window, nullptr, 0);
  const bool green = std::strcmp(colour, "green") == 0;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    if (window_shows(d, w, green)) return 0;
    if (Clock::now() >= deadline) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarn;
  const std::string mode = argc >= 3 ? argv[1] : "";
  if (mode == "--write" || mode == "--write-many" || mode == "--write-unindexed") {
    const size_t n = argc >= 4 ? std::strtoul(argv[3], nullptr, 10) : PAGES;
    PdfShape shape;
    if (mode == "--write") shape.pages = std::max<size_t>(n, 1);
    if (mode == "--write-many") shape = PdfShape{std::max<size_t>(n, 1), 0, 0, true};
    if (mode == "--write-unindexed") shape = PdfShape{2000, 0, n * 1024 * 1024 / 2000, false};
    std::ofstream(argv[2], std::ios::binary) << a4_pdf(shape);
    return 0;
  }
  if (argc >= 5 && std::string(argv[1]) == "--shows")
    return watch(argv[2], argv[3], argv[4], argc >= 6 ? std::strtod(argv[5], nullptr) : 0.0);
  return headless();
}
