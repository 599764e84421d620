// Opens one path the way the editor does, in headless frames, and says what came of it:
//
//   corpus_probe PATH [SECONDS] [--close-while-loading]
//
// A folder becomes the project (tree, quick-open walk, task detection, a project search); any
// other path opens as a document (text, Markdown preview with its pictures, picture through the
// decoder helper, PDF). Frames run until the document is shown or its message is up (and a
// preview's pictures are decoded or refused), then the probe prints one line and exits 0:
//
//   OUTCOME opened <what>      or      OUTCOME message <the text the user sees>
//
// With --close-while-loading a close request comes in the first frame after the open while a
// picture is still being decoded; the editor must answer it in that frame (it ends the
// process), and the probe prints "OUTCOME closed while loading" or, when nothing was loading by
// then, "OUTCOME closed after loading".
//
// A crash, a sanitizer report or a hang is the driver's to see (tests/hostile/run_corpus.py).
// HOME and the working folder are the driver's: the session file is written there.
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/headless.h"
#include "core/files.h"
#include "core/utf8.h"
#include "viewers/markdown_cache.h"
#include "viewers/picture_load.h"
#include "window/app_state.h"
#include "window/background.h"
#include "window/create_app.h"
#include "window/open_path.h"
#include "window/search_jobs.h"

namespace tarn {
namespace {

using Clock = std::chrono::steady_clock;

// One line, whatever bytes the text holds.
std::string one_line(std::string text) {
  text = utf8_lossy(text);
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return text;
}

struct Outcome {
  bool done = false;
  bool opened = false;
  std::string detail;
};

Outcome document_outcome(const AppState& app, bool is_folder) {
  if (is_folder) {
    if (!app.root) return {true, false, app.status_message};
    return {};
  }
  if (app.documents.empty()) return {true, false, "no document"};
  const Document& doc = app.active();
  if (!doc.path) return {true, false, app.status_message.empty() ? "nothing opened" : app.status_message};
  if (const auto* image = std::get_if<ImageView>(&doc.kind)) {
    if (image->loading) return {};
    if (image->frames.empty()) return {true, false, "a picture with no frames"};
    return {true, true,
            "picture " + std::to_string(image->width) + "x" + std::to_string(image->height) + ", " +
                std::to_string(image->frames.size()) + " frame(s)"};
  }
  if (const auto* pdf = std::get_if<PdfView>(&doc.kind)) {
    if (pdf->error) return {true, false, *pdf->error};
    if (pdf->opening) return {};
    if (pdf->pages.empty()) return {true, true, "PDF with no pages"};
    if (!pdf->pages[0].arrived) return {};
    return {true, true, "PDF, " + std::to_string(pdf->pages.size()) + " page(s)"};
  }
  size_t pictures = 0, refused = 0;
  if (doc.markdown_mode != MarkdownMode::Source && doc.markdown_cache) {
    // The page is still being laid out, or the pictures in view are still to be decoded.
    if (!markdown_complete(*doc.markdown_cache) || markdown_images_pending(*doc.markdown_cache)) return {};
    for (const auto& [key, img] : doc.markdown_cache->images) {
      if (img.tries == 0) continue;  // never in view
      ++pictures;
      refused += img.error ? 1 : 0;
    }
  }
  std::string what = doc.language + " text, " + std::to_string(doc.text.size()) + " bytes";
  if (pictures) what += ", " + std::to_string(pictures) + " picture(s), " + std::to_string(refused) + " refused";
  if (doc.read_only) what += ", read-only";
  if (doc.markdown_mode != MarkdownMode::Source) what += ", preview";
  return {true, true, what};
}

// Whether a picture of the active document is being decoded.
bool picture_loading(const AppState& app) {
  if (app.documents.empty()) return false;
  const Document& doc = app.active();
  if (const auto* image = std::get_if<ImageView>(&doc.kind)) return image->loading != nullptr;
  return doc.markdown_cache && markdown_images_pending(*doc.markdown_cache);
}

int probe(const std::filesystem::path& path, std::chrono::seconds limit, bool close_while_loading) {
  HeadlessUi ui;
  AppState app;
  app.exit_process = [](int status) { std::exit(status); };
  SessionState session;
  session.settings.auto_check_updates = false;
  app.repaint_handle = std::make_shared<GuiHandle>();
  start_background_work(app);
  auto info = file_info(path);
  const bool is_folder = info && info->is_directory;
  // A folder opens as the command line opens it; a file as the open dialog or the tree does.
  create_app(app, app.repaint_handle, session, is_folder ? std::optional(path) : std::nullopt);
  ui.attach(app);
  if (!is_folder) open_path(app, path);

  if (close_while_loading) {
    ui.frame(app);  // the document's first frame starts what it shows
    const bool loading = picture_loading(app);
    std::printf("OUTCOME closed %s\n", loading ? "while loading" : "after loading");
    std::fflush(stdout);
    FrameInput input;
    input.close_requested = true;
    ui.frame(app, input);
    // Still here: the close request went unanswered.
    std::printf("OUTCOME hang the close request was not answered\n");
    std::fflush(stdout);
    return 3;
  }

  const Clock::time_point deadline = Clock::now() + limit;
  Outcome outcome;
  bool searched = false;
  int frames_after = 0;
  while (Clock::now() < deadline) {
    ui.frame(app);
    if (!outcome.done) {
      outcome = document_outcome(app, is_folder);
      if (is_folder && !outcome.done && app.ui.frame > 2 && background_idle(app) && search_jobs_idle(app)) {
        if (!searched) {
          app.project_search.query = "main";
          start_project_search(app);
          searched = true;
        } else {
          outcome = {true, true,
                     "folder, " + std::to_string(app.quick_open.files.size()) + " file(s) indexed, " +
                         std::to_string(app.project_search.results.size()) + " hit(s)"};
        }
      }
    }
    // A few more frames once it is up: what is shown is drawn (and animated) too.
    if (outcome.done && ++frames_after > 5) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(outcome.done ? 20 : 5));
  }
  if (!outcome.done) {
    std::printf("OUTCOME hang no outcome within %lld s\n", static_cast<long long>(limit.count()));
    std::fflush(stdout);
    return 3;
  }
  std::printf("OUTCOME %s %s\n", outcome.opened ? "opened" : "message", one_line(outcome.detail).c_str());
  std::fflush(stdout);
  stop_background_work(app);
  return 0;
}

}  // namespace
}  // namespace tarn

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: corpus_probe PATH [SECONDS] [--close-while-loading]\n");
    return 2;
  }
  const long seconds = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 60;
  const bool close_while_loading = argc > 3 && std::string(argv[3]) == "--close-while-loading";
  return tarn::probe(std::filesystem::path(argv[1]), std::chrono::seconds(seconds > 0 ? seconds : 60),
                     close_while_loading);
}
