// The document pane: its housekeeping (animation clock, fit zooms, channel draining, diff
// requests against a real repository) and whole headless frames (changes on disk made by
// another process, lazy uploads, GIF repaints, PDF pages, the Markdown panels).
#include "window/document_view.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <signal.h>

#include <cerrno>
#include <cfloat>
#include <fstream>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/headless.h"
#include "core/files.h"
#include "core/path_key.h"
#include "document/document_edit.h"
#include "window/document_actions.h"
#include "window/document_pane.h"
#include "window/open_path.h"
#include "git/diff_file.h"
#include "window/background_git.h"
#include "window/project.h"
#include "ui/widgets.h"
#include "support/picture_bytes.h"
#include "support/fixtures.h"
#include "support/pane_frames.h"
#include "support/glyph_quads.h"
#include "ui/glyphs/glyphs.h"
#include "ui/textures.h"
#include "viewers/pdf_page_layout.h"
#include "viewers/pdf_render.h"
#include "viewers/viewer_info.h"
#include "viewers/picture_load.h"
#include "support/ui_test_frame.h"
#include "folding/folding.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct DiffRepo : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  fs::path file;
  void SetUp() override {
    init_git_repo(dir.path());
    file = dir.write("w.txt", "one\ntwo\n");
    run_ok({"git", "add", "w.txt"}, dir.path());
    run_ok({"git", "commit", "-q", "-m", "first"}, dir.path());
    app.root = dir.path();
    Document d = new_untitled_document();
    d.path = file;
    d.read_only = true;
    d.language = "Diff";
    d.kind = DiffPayload{file, "w.txt", git_diff_file(dir.path(), "w.txt").lines};
    app.documents[0] = std::move(d);
  }
  const DiffPayload& diff() { return std::get<DiffPayload>(app.documents[0].kind); }
};

TEST_F(DiffRepo, RefreshShowsAnEditAndStagingRefreshesTheStatus) {
  EXPECT_TRUE(diff().lines.empty());
  dir.write("w.txt", "one\n2\n");
  DiffPayload copy = diff();
  carry_out_diff_requests(app, copy, DiffRequests{false, false, false, true});
  DiffCounts counts = count_diff_lines(diff().lines);
  EXPECT_EQ(counts.added, 1u);
  EXPECT_EQ(counts.removed, 1u);
  EXPECT_EQ(diff().lines.front().kind, DiffLineKind::Hunk);

  carry_out_diff_requests(app, diff(), DiffRequests{false, true, false, false});
  EXPECT_NE(run_ok({"git", "diff", "--cached", "--name-only"}, dir.path()).find("w.txt"), std::string::npos);
  // Against HEAD the diff is the same whether staged or not.
  EXPECT_EQ(count_diff_lines(diff().lines).added, 1u);

  carry_out_diff_requests(app, diff(), DiffRequests{true, false, false, false});
  EXPECT_EQ(run_ok({"git", "diff", "--cached", "--name-only"}, dir.path()), "");
}

// A diff past its rows: the document keeps the rows before the cut and why, and the status line
// says it; a refresh within the limit takes the notice away.
TEST_F(DiffRepo, ADiffCutAtItsLimitSaysSo) {
  std::string many;
  for (size_t i = 0; i < DIFF_ROW_LIMIT + 10; ++i) many += "r\n";
  dir.write("w.txt", many);
  carry_out_diff_requests(app, diff(), DiffRequests{false, false, false, true});
  EXPECT_EQ(diff().cut_notice, "Diff cut at 1000000 lines: the rest is not shown");
  EXPECT_LE(diff().lines.size(), DIFF_ROW_LIMIT);
  EXPECT_EQ(app.status_message, "Diff cut at 1000000 lines: the rest is not shown");
  dir.write("w.txt", "one\n");
  carry_out_diff_requests(app, diff(), DiffRequests{false, false, false, true});
  EXPECT_EQ(diff().cut_notice, "");
  EXPECT_EQ(count_diff_lines(diff().lines).removed, 1u);
}

TEST_F(DiffRepo, OpenFileOpensTheWorkingFileBesideTheDiff) {
  carry_out_diff_requests(app, diff(), DiffRequests{false, false, true, false});
  ASSERT_EQ(app.documents.size(), 2u);
  EXPECT_TRUE(app.documents[1].is_text());
  EXPECT_EQ(active_position(app), 1u);
  EXPECT_EQ(app.documents[1].text, "one\ntwo\n");
}

TEST_F(DiffRepo, WithoutAProjectFolderOnlyOpenFileActs) {
  app.root.reset();
  dir.write("w.txt", "changed\n");
  carry_out_diff_requests(app, diff(), DiffRequests{false, false, false, true});
  EXPECT_TRUE(diff().lines.empty());
}

TEST(DiffParse, RowsWithTheirLineNumbers) {
  std::string text =
      "diff --git a/f b/f\nindex 1..2 100644\n--- a/f\n+++ b/f\n@@ -3,3 +3,3 @@ ctx\n keep\n-old\n+new\n"
      "\\ No newline at end of file\n";
  auto rows = parse_unified_diff(text);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].kind, DiffLineKind::Hunk);
  EXPECT_EQ(rows[1].kind, DiffLineKind::Context);
  EXPECT_EQ(rows[1].old_line, 3u);
  EXPECT_EQ(rows[1].new_line, 3u);
  EXPECT_EQ(rows[2].kind, DiffLineKind::Removed);
  EXPECT_EQ(rows[2].old_line, 4u);
  EXPECT_FALSE(rows[2].new_line);
  EXPECT_EQ(rows[3].kind, DiffLineKind::Added);
  EXPECT_EQ(rows[3].new_line, 4u);
  EXPECT_EQ(rows[3].text, "new");
  // Git's note is shown as it stands and counts as a line on both sides.
  EXPECT_EQ(rows[4].kind, DiffLineKind::Context);
  EXPECT_EQ(rows[4].text, "\\ No newline at end of file");
  EXPECT_EQ(rows[4].old_line, 5u);
  EXPECT_EQ(rows[4].new_line, 5u);
}

// ---- whole frames ------------------------------------------------------------------------------

using PaneFrames = PaneFramesFixture;

TEST_F(PaneFrames, ChangeByAnotherProcessShowsTheBarWithinOneFrame) {
  fs::path file = dir.write("shared.txt", "ours\n");
  open_path(app, file);
  // The bar's panel is named after the document, whatever tab it sits in.
  const std::string bar_id = "disk_alert" + std::to_string(app.active().id.value);
  ui.frame(app);
  edit_document_text(app.active(), 0, 0, "edited ");
  ui.frame(app);
  EXPECT_EQ(drawn_window(bar_id.c_str()), nullptr);

  // Another program rewrites the file; its time moves ahead of ours.
  run_ok({"sh", "-c", "printf 'theirs\\n' > shared.txt && touch -d '@4000000000' shared.txt"}, dir.path());
  ui.frame(app);
  EXPECT_TRUE(app.active().changed_on_disk);
  ImGuiWindow* bar = drawn_window(bar_id.c_str());
  ASSERT_NE(bar, nullptr);
  EXPECT_GE(bar->Size.y, 20.0f);
  EXPECT_EQ(app.active().text, "edited ours\n");

  // Click "Reload from disk": the row is the label, then the two buttons.
  ImFont* font = ui.glyphs().ui_font();
  auto width = [&](const char* s) { return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, s).x; };
  const ImGuiStyle& style = ImGui::GetStyle();
  float x = bar->DC.CursorStartPos.x + width("\u26a0 File modified on disk by another program.") + style.ItemSpacing.x;
  float w = width("Reload from disk") + style.FramePadding.x * 2;
  float y = bar->DC.CursorStartPos.y + (font->FontSize + style.FramePadding.y * 2) / 2;
  ImGuiID reload = bar->GetID("Reload from disk");
  ui.mouse_move(x + w / 2, y);
  ui.frame(app);
  EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, reload);
  ui.mouse_button(0, true);
  ui.frame(app);
  ui.mouse_button(0, false);
  ui.frame(app);
  EXPECT_FALSE(app.active().changed_on_disk);
  EXPECT_EQ(app.active().text, "theirs\n");
  EXPECT_FALSE(is_modified(app.active()));
  ui.frame(app);
  EXPECT_EQ(drawn_window(bar_id.c_str()), nullptr);
}

TEST_F(PaneFrames, ADiffDocumentLaysItsRowsOutAtAFixedPitch) {
  init_git_repo(dir.path());
  std::string before, after;
  for (int i = 1; i <= 60; ++i) {
    before += "line " + std::to_string(i) + "\n";
    after += "changed " + std::to_string(i) + "\n";
  }
  dir.write("w.txt", before);
  dir.write("same.txt", "same\n");
  run_ok({"git", "add", "-A"}, dir.path());
  run_ok({"git", "commit", "-qm", "init"}, dir.path());
  dir.write("w.txt", after);
  set_project_root(app, dir.path());
  ASSERT_EQ(app.git.unstaged.size(), 1u);
  open_git_diff(app, app.git.unstaged[0]);
  const size_t rows = std::get<DiffPayload>(app.active().kind).lines.size();
  ASSERT_EQ(rows, 121u);  // one hunk header, 60 removed, 60 added
  for (int i = 0; i < 3; ++i) ui.frame(app);
  ImGuiWindow* body = drawn_window("diff_scroll");
  ASSERT_NE(body, nullptr);
  const float pitch = ui::mono_font()->FontSize + 3.0f + ImGui::GetStyle().ItemSpacing.y;
  EXPECT_NEAR(body->ContentSize.y, rows * pitch - ImGui::GetStyle().ItemSpacing.y, 1.0f);
  // Scrolled to the end, the last rows are laid out at the same pitch.
  body->ScrollTarget.y = FLT_MAX;
  for (int i = 0; i < 3; ++i) ui.frame(app);
  body = drawn_window("diff_scroll");
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->ContentSize.y, rows * pitch - ImGui::GetStyle().ItemSpacing.y, 1.0f);

  // A file without changes draws the note instead of a body.
  open_git_diff(app, GitFileEntry{dir.path() / "same.txt", "same.txt", GitFileStatus::Modified});
  ASSERT_TRUE(std::get<DiffPayload>(app.active().kind).lines.empty());
  for (int i = 0; i < 2; ++i) ui.frame(app);
  EXPECT_EQ(drawn_window("diff_scroll"), nullptr);
}

TEST_F(PaneFrames, UnmodifiedDocumentIsReloadedInTheNextFrame) {
  open_path(app, dir.write("quiet.txt", "v1\n"));
  ui.frame(app);
  run_ok({"sh", "-c", "printf 'v2\\n' > quiet.txt && touch -d '@4000000000' quiet.txt"}, dir.path());
  ui.frame(app);
  EXPECT_EQ(app.active().text, "v2\n");
  EXPECT_FALSE(app.active().changed_on_disk);
}

TEST_F(PaneFrames, PicturesAreUploadedOnceWhenShown) {
  open_path(app, dir.write("a.png", encode_picture("png", 8, 8)));
  open_path(app, dir.write("b.png", encode_picture("png", 8, 8)));
  ASSERT_EQ(app.documents.size(), 2u);
  finish_picture_loads(app);
  (void)app.repaint_handle->take_deadline();  // the helpers' wake-ups when they were done
  ui.frame(app);
  const ImageView& shown = std::get<ImageView>(app.documents[1].kind);
  const ImageView& hidden = std::get<ImageView>(app.documents[0].kind);
  ASSERT_TRUE(shown.frames[0].uploaded());
  TextureRef texture = std::get<TextureRef>(shown.frames[0].image);
  EXPECT_EQ(texture->name, "frame_0");
  EXPECT_EQ(texture->width, 8u);
  EXPECT_FALSE(hidden.frames[0].uploaded());
  ui.frame(app);
  EXPECT_EQ(std::get<TextureRef>(shown.frames[0].image), texture);  // not uploaded again
  // A still picture asks for no animation repaint.
  EXPECT_FALSE(app.repaint_handle->take_deadline().has_value());
}

TEST_F(PaneFrames, AnimatedGifShowsTheFrameOfTheClockAndAsksForRepaints) {
  // A long last frame: the frame clock may run on a little between here and the frame.
  open_path(app, dir.write("anim.gif", make_gif(4, 4, {{10, 0}, {2, 1}, {500, 2}})));
  finish_picture_loads(app);
  ImageView& v = std::get<ImageView>(app.active().kind);
  (void)app.repaint_handle->take_deadline();
  v.started = std::chrono::steady_clock::now() + 1h;  // the clock reads earlier: frame 0
  const auto before = std::chrono::steady_clock::now();
  ui.frame(app);
  const auto after = std::chrono::steady_clock::now();
  EXPECT_TRUE(v.frames[0].uploaded());
  EXPECT_FALSE(v.frames[2].uploaded());
  // The next frame is asked for when the first frame's 100 ms are up, not before.
  auto deadline = app.repaint_handle->take_deadline();
  ASSERT_TRUE(deadline.has_value());
  EXPECT_GE(*deadline, before + 100ms);
  EXPECT_LE(*deadline, after + 100ms);
  v.started = std::chrono::steady_clock::now() - 130ms - v.total_duration * 1000;
  ui.frame(app);
  ASSERT_TRUE(v.frames[2].uploaded());
  EXPECT_EQ(std::get<TextureRef>(v.frames[2].image)->name, "frame_2");
  EXPECT_FALSE(v.frames[1].uploaded());
  // 130 ms into the loop the 5-second frame shows: nothing is asked for until it is over
  // (its remaining 4990 ms, less what the frame itself took on a busy machine).
  deadline = app.repaint_handle->take_deadline();
  ASSERT_TRUE(deadline.has_value());
  EXPECT_GT(*deadline - std::chrono::steady_clock::now(), 2s);
}

TEST_F(PaneFrames, PdfPagesFillInFrameByFrame) {
  open_path(app, dir.write("two.pdf", make_pdf({{}, {"0 0 300 300", "", 0}})));
  finish_pdf_opening(app);
  PdfView& v = std::get<PdfView>(app.active().kind);
  test::eventually([&] { ui.frame(app); return v.rendered >= 2; }, 120s);
  ASSERT_EQ(v.rendered, 2u);
  EXPECT_EQ((*v.pages[0].image)->name, "pdf_0");
  EXPECT_EQ((*v.pages[1].image)->name, "pdf_1");
  EXPECT_NE(drawn_window(scroll_name("pdf_scroll", app.active().id).c_str()), nullptr);
}

// A PDF whose stand-in helper records its process id, takes the document and never answers:
// a huge or damaged file that takes long to parse. Returns the document's id.
DocumentId open_slow_pdf(AppState& app, TempDir& dir, const fs::path& pid_file) {
  const fs::path file = dir.write("slow.pdf", make_pdf({{}}));
  PdfRenderRequest request{{"sh", "-c", "echo $$ > '" + pid_file.string() + "'; exec sleep 600"}};
  request.file = file;
  auto view = start_pdf_view(std::move(request), app.repaint_handle);
  EXPECT_TRUE(view.ok()) << view.error();
  Document doc = new_untitled_document();
  doc.path = file;
  doc.language = "PDF";
  doc.read_only = true;
  doc.kind = std::move(view).value();
  app.documents.push_back(std::move(doc));
  app.active_document = app.documents.back().id;
  return app.active_document;
}

// The stand-in's process id once it has started.
pid_t helper_pid(const fs::path& pid_file) {
  pid_t pid = 0;
  EXPECT_TRUE(test::eventually([&] { return (std::ifstream(pid_file) >> pid) && pid > 0; }, 60s));
  return pid;
}

bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST_F(PaneFrames, APdfStillOpeningSaysSoAndAnswersACloseRequestAtOnce) {
  const fs::path pid_file = dir / "pid";
  open_slow_pdf(app, dir, pid_file);
  const pid_t pid = helper_pid(pid_file);
  for (int i = 0; i < 3; ++i) ui.frame(app);
  const PdfView& v = std::get<PdfView>(app.active().kind);
  EXPECT_TRUE(v.opening);
  EXPECT_TRUE(window_drew_text("", "Opening PDF"));
  EXPECT_EQ(pdf_info_text(v), "Opening PDF\u2026");
  EXPECT_TRUE(app.status_message.empty()) << app.status_message;
  // The frame never waits for the helper: a close request ends the process in that frame.
  FrameInput input;
  input.close_requested = true;
  std::optional<int> status;
  try {
    ui.frame(app, input);
  } catch (const ProcessExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, std::optional<int>(0));
  EXPECT_FALSE(process_gone(pid));  // the helper still parses; the test's teardown ends it
}

TEST_F(PaneFrames, EscapeOrClosingTheTabWhileAPdfOpensKillsItsHelper) {
  open_path(app, dir.write("notes.txt", "text\n"));
  for (int closer = 0; closer < 2; ++closer) {
    SCOPED_TRACE(closer == 0 ? "Escape" : "close tab");
    const fs::path pid_file = dir / ("pid" + std::to_string(closer));
    const DocumentId id = open_slow_pdf(app, dir, pid_file);
    const pid_t pid = helper_pid(pid_file);
    ui.frame(app);
    ASSERT_EQ(app.documents.size(), 2u);
    if (closer == 0) {
      FrameInput input;
      input.events.push_back(key_event(Key::Escape));
      ui.frame(app, input);
    } else {
      close_document(app, id);
      ui.frame(app);
    }
    ASSERT_EQ(app.documents.size(), 1u);
    EXPECT_EQ(app.active().path, canonical_or_same(dir / "notes.txt"));
    EXPECT_TRUE(test::eventually([&] { return process_gone(pid); }, 60s));
    wait_for_renderers();
  }
  // Escape means nothing special once no PDF is opening: the text stays open.
  FrameInput input;
  input.events.push_back(key_event(Key::Escape));
  ui.frame(app, input);
  EXPECT_EQ(app.documents.size(), 1u);
}

TEST_F(PaneFrames, APdfThatCannotBeParsedLeavesNoTabAndNeverShowsAnError) {
  open_path(app, dir.write("notes.txt", "text\n"));
  const DocumentId notes = app.active().id;
  ui.frame(app);
  open_path(app, dir.write("junk.pdf", "%PDF-1.4\nnot really\n"));
  ASSERT_EQ(app.documents.size(), 2u);
  // Frames go on while the helper parses; the tab says it is opening, never that it failed.
  bool closed = test::eventually(
      [&] {
        ui.frame(app);
        EXPECT_FALSE(window_drew_text("", "PDF error"));
        return app.documents.size() == 1;
      },
      120s);
  ASSERT_TRUE(closed);
  EXPECT_EQ(app.active_document, notes);
  EXPECT_EQ(app.status_message, "Cannot open " + (dir / "junk.pdf").string() + ": cannot parse PDF: Invalid");
  ui.frame(app);
  EXPECT_FALSE(window_drew_text("", "PDF error"));
  EXPECT_EQ(app.active().text, "text\n");
  wait_for_renderers();
}

TEST_F(PaneFrames, PdfPagesAreRenderedAtTheScaleTheyAreDrawnAndAgainWhenTheZoomMoves) {
  open_path(app, dir.write("one.pdf", make_pdf({{"0 0 612 792", "", 0}})));
  PdfView& v = std::get<PdfView>(app.active().kind);
  auto page_width = [&] { return v.pages.empty() || !v.pages[0].image ? 0u : (*v.pages[0].image)->width; };
  struct Step {
    float zoom;
    uint32_t width;
  };
  for (const Step step : {Step{0.5f, 306}, Step{1.0f, 612}, Step{0.25f, 153}}) {
    v.zoom = ViewerZoomCustom{step.zoom};
    EXPECT_TRUE(test::eventually([&] { ui.frame(app); return page_width() == step.width; }, 60s))
        << "at " << step.zoom << " the page is " << page_width() << " pixels wide";
  }
  // A small step of the zoom keeps the image it has.
  v.zoom = ViewerZoomCustom{0.26f};
  for (int i = 0; i < 3; ++i) ui.frame(app);
  EXPECT_TRUE(pdf_scale_serves(0.25f, 0.26f));
  EXPECT_EQ(v.window->kept(), (PdfWantedPages{0, 1}));
  EXPECT_EQ(page_width(), 153u);
}

TEST_F(PaneFrames, LongPdfTakesABoundedShareEachFrameAndClosingEndsItsThread) {
  // Small pages at a small zoom: some thirty are in view or near it, and pile up in the channel.
  open_path(app, dir.write("long.pdf", make_pdf(std::vector<PdfPageSpec>(120, PdfPageSpec{"0 0 60 80", "", 0}))));
  const size_t index = active_position(app);
  PdfView& v = std::get<PdfView>(app.active().kind);
  v.zoom = ViewerZoomCustom{0.1f};
  ui.frame(app);
  ui.frame(app);  // the pages, once the helper has parsed them
  test::eventually([&] { ui.frame(app); return !v.opening; }, 120s);
  const PdfWantedPages wanted = v.window->kept();
  const size_t near = wanted.last - wanted.first;
  ASSERT_GT(near, 3 * PDF_DRAIN_PAGES);
  test::eventually([&] { return v.window->resident_count() >= near; }, 120s);
  size_t before = v.rendered;
  bool a_full_share = false;
  for (int i = 0; i < 200 && v.rendered < near; ++i) {
    const uint64_t asked = app.repaint_handle->repaint_requests();
    ui.frame(app);
    const size_t taken = v.rendered - before;
    EXPECT_LE(taken, PDF_DRAIN_PAGES) << "frame " << i;
    // A frame that took its whole share comes back for more.
    if (taken == PDF_DRAIN_PAGES) {
      a_full_share = true;
      EXPECT_GT(app.repaint_handle->repaint_requests(), asked) << "frame " << i;
    }
    before = v.rendered;
    if (taken == 0) test::eventually([&] { return app.repaint_handle->repaint_requests() > asked; }, 5s);
  }
  EXPECT_EQ(v.rendered, near);
  EXPECT_TRUE(a_full_share);
  close_document(app, app.documents[index].id);
  ui.frame(app);
  wait_for_renderers();
}

TEST_F(PaneFrames, CurrentPageFollowsTheScrollWhileTheFieldKeepsItsText) {
  open_path(app, dir.write("ten.pdf", make_pdf(std::vector<PdfPageSpec>(10))));
  finish_pdf_opening(app);
  PdfView& v = std::get<PdfView>(app.active().kind);
  v.zoom = ViewerZoomCustom{0.5f};  // letter pages 396 points high
  for (int i = 0; i < 3; ++i) ui.frame(app);
  ImGuiWindow* scroll = drawn_window(scroll_name("pdf_scroll", app.active().id).c_str());
  ASSERT_NE(scroll, nullptr);
  const float pitch = 396.0f + PDF_PAGE_GAP + ImGui::GetStyle().ItemSpacing.y;
  const float view_h = scroll->Size.y;
  ASSERT_GT(view_h, pitch);      // the first two pages are in view...
  ASSERT_LT(view_h, 2 * pitch);  // ...and not the third
  EXPECT_EQ(v.current_page, 1u);  // the lowest page in view
  // Scrolled by hand into the seventh page: the current page follows, the field does not.
  v.page_input = "7";
  scroll->ScrollTarget.y = 6 * pitch + 100.0f;
  scroll->ScrollTargetCenterRatio.y = 0.0f;
  for (int i = 0; i < 2; ++i) ui.frame(app);
  scroll = drawn_window(scroll_name("pdf_scroll", app.active().id).c_str());
  const float top = scroll->Pos.y - scroll->DC.CursorStartPos.y;  // the view's top in the column
  const size_t lowest = static_cast<size_t>((top + view_h) / pitch);
  EXPECT_EQ(v.current_page, std::min<size_t>(lowest, 9));
  EXPECT_GE(v.current_page, 6u);
  EXPECT_EQ(v.page_input, "7");
  // To the end: the last page.
  scroll->ScrollTarget.y = scroll->ScrollMax.y + 1000.0f;
  scroll->ScrollTargetCenterRatio.y = 0.0f;
  for (int i = 0; i < 2; ++i) ui.frame(app);
  EXPECT_EQ(v.current_page, 9u);
  EXPECT_EQ(v.page_input, "7");
  // Only pages near the view hold images; the first ones were given back.
  test::eventually([&] { ui.frame(app); return v.pages[9].image.has_value(); }, 120s);
  EXPECT_FALSE(v.pages[0].image.has_value());
}

// A diff document of `rows` added lines, built without git.
Document diff_document(const fs::path& file, int rows) {
  std::string text = "@@ -0,0 +1," + std::to_string(rows) + " @@\n";
  for (int i = 0; i < rows; ++i) text += "+row " + std::to_string(i) + "\n";
  Document d = new_untitled_document();
  d.path = file;
  d.read_only = true;
  d.language = "Diff";
  d.kind = DiffPayload{file, file.filename().string(), parse_unified_diff(text)};
  return d;
}

TEST_F(PaneFrames, ACutDiffSaysWhereItWasCutAboveItsRows) {
  Document d = diff_document(dir / "d.txt", 3);
  std::get<DiffPayload>(d.kind).cut_notice = "Diff cut at 32 MiB: the rest is not shown";
  app.documents.push_back(std::move(d));
  app.active_document = app.documents.back().id;
  for (int i = 0; i < 2; ++i) ui.frame(app);
  EXPECT_TRUE(window_drew_text("", "Diff cut at 32 MiB: the rest is not shown"));
  EXPECT_TRUE(window_drew_text("", "row 2"));
}

TEST_F(PaneFrames, ScrollPlacesStayWithTheirDocumentsWhenATabToTheirLeftCloses) {
  const DocumentId left = app.documents[0].id;  // the untitled tab, given text so it stays
  edit_document_text(app.documents[0], 0, 0, "left\n");
  open_path(app, dir.write("x.pdf", make_pdf(std::vector<PdfPageSpec>(10))));
  const DocumentId x = app.active().id;
  open_path(app, dir.write("big.png", encode_picture("png", 1500, 1500)));
  const DocumentId picture = app.active().id;
  app.documents.push_back(diff_document(dir / "d.txt", 400));
  const DocumentId diff = app.documents.back().id;
  open_path(app, dir.write("y.pdf", make_pdf(std::vector<PdfPageSpec>(10))));
  const DocumentId y = app.active().id;
  finish_pdf_opening(app);
  finish_picture_loads(app);
  std::get<ImageView>(find_document(app, picture)->kind).zoom = ViewerZoomCustom{1.0f};
  // Each view scrolled to a place of its own, y.pdf well into its fifth page. The scroll area
  // is found by what it shows, not by how it is named.
  struct Place {
    DocumentId document;
    const char* area;
    float y;
  };
  Place places[] = {{x, "pdf_scroll", 150.0f}, {picture, "image_scroll", 600.0f}, {diff, "diff_scroll", 900.0f},
                    {y, "pdf_scroll", 3400.0f}};
  for (Place& p : places) {
    app.active_document = p.document;
    for (int i = 0; i < 2; ++i) ui.frame(app);
    ImGuiWindow* area = drawn_window(p.area);
    ASSERT_NE(area, nullptr) << p.area;
    area->ScrollTarget.y = p.y;
    area->ScrollTargetCenterRatio.y = 0.0f;
    for (int i = 0; i < 2; ++i) ui.frame(app);
    EXPECT_EQ(drawn_window(p.area)->Scroll.y, p.y) << p.area;
  }
  close_document(app, left);
  // Every view shows its own place again, whichever order they are looked at.
  for (int round = 0; round < 2; ++round)
    for (const Place& p : places) {
      app.active_document = p.document;
      for (int i = 0; i < 2; ++i) ui.frame(app);
      ImGuiWindow* area = drawn_window(p.area);
      ASSERT_NE(area, nullptr) << p.area;
      EXPECT_EQ(area->Scroll.y, p.y) << p.area << " of document " << p.document.value;
    }
}

// The PDF helpers among this test's children.
std::vector<pid_t> pdf_helpers() {
  std::vector<pid_t> out;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream kids(task.path() / "children");
    pid_t pid = 0;
    while (kids >> pid) {
      std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
      std::string name;
      std::getline(comm, name);
      if (name == "tarn-decode") out.push_back(pid);
    }
  }
  return out;
}

TEST_F(PaneFrames, AKilledPdfHelperIsAnErrorInItsTabAndTheEditorGoesOn) {
  open_path(app, dir.write("forty.pdf", make_pdf(std::vector<PdfPageSpec>(40))));
  PdfView& v = std::get<PdfView>(app.active().kind);
  ASSERT_TRUE(test::eventually([&] { ui.frame(app); return !v.pages.empty() && v.pages[0].image.has_value(); }, 120s));
  const std::vector<pid_t> helpers = pdf_helpers();
  ASSERT_EQ(helpers.size(), 1u);
  ::kill(helpers[0], SIGKILL);
  // Scrolled to the end, the pages there are asked of the dead helper.
  ImGuiWindow* scroll = drawn_window("pdf_scroll");
  ASSERT_NE(scroll, nullptr);
  scroll->ScrollTarget.y = scroll->ScrollMax.y + 1000.0f;
  scroll->ScrollTargetCenterRatio.y = 0.0f;
  ASSERT_TRUE(test::eventually([&] { ui.frame(app); return v.error.has_value(); }, 120s));
  EXPECT_EQ(*v.error, "the PDF renderer stopped (signal 9)");
  wait_for_renderers();
  ui.frame(app);
  EXPECT_EQ(drawn_window("pdf_scroll"), nullptr);  // only the error line is drawn
  // The editor carries on: another document opens and draws.
  open_path(app, dir.write("after.txt", "still here\n"));
  ui.frame(app);
  EXPECT_EQ(app.active().text, "still here\n");
}

TEST_F(PaneFrames, ClosingAPdfWhileItRendersStopsItsThread) {
  open_path(app, dir.write("long.pdf", make_pdf(std::vector<PdfPageSpec>(2000))));
  ui.frame(app);
  ASSERT_EQ(running_pdf_renderers(), 1u);
  close_document(app, app.active().id);
  ui.frame(app);
  wait_for_renderers();
}

// A picture document whose helper is `command` (a stand-in that never answers, in tests).
size_t add_picture_document(AppState& app, const fs::path& path, std::vector<std::string> command,
                            std::chrono::milliseconds limit) {
  Document d = new_untitled_document();
  d.path = path;
  d.read_only = true;
  d.language = "Image";
  ImageView view;
  write_bytes(path, "bytes");
  PictureLoadRequest request;
  request.command = std::move(command);
  request.file = path;
  request.time_limit = limit;
  auto load = start_picture_load(std::move(request), app.repaint_handle);
  EXPECT_TRUE(load.ok());
  if (load) view.loading = std::move(load).value();
  d.kind = std::move(view);
  app.documents.push_back(std::move(d));
  activate_position(app, app.documents.size() - 1);
  return active_position(app);
}

TEST_F(PaneFrames, PicturesLoadWhileFramesGoOn) {
  // While the helper works the tab says so and the frames keep coming.
  const size_t index = add_picture_document(app, dir / "slow.png", {"sleep", "600"}, 600s);
  for (int i = 0; i < 3; ++i) ui.frame(app);
  EXPECT_TRUE(std::get<ImageView>(app.documents[index].kind).loading);
  EXPECT_EQ(drawn_window(scroll_name("image_scroll", app.documents[index].id).c_str()), nullptr);
  // Closing the tab kills the helper.
  close_document(app, app.documents[index].id);
  ui.frame(app);
  test::eventually([] { return running_picture_loads() == 0; }, 120s);
  EXPECT_EQ(running_picture_loads(), 0u);

  // A real picture arrives frame by frame and is shown.
  open_path(app, dir.write("real.png", encode_picture("png", 8, 8)));
  ImageView& v = std::get<ImageView>(app.active().kind);
  test::eventually([&] { ui.frame(app); return !v.loading; }, 120s);
  ui.frame(app);
  ASSERT_EQ(v.frames.size(), 1u);
  EXPECT_TRUE(v.frames[0].uploaded());
  EXPECT_EQ(v.width, 8u);
}

TEST_F(PaneFrames, APictureRunningPastItsTimeLimitLeavesNoTabAndSaysWhy) {
  const size_t index = add_picture_document(app, dir / "slow.svg", {"sleep", "600"}, 200ms);
  const DocumentId id = app.documents[index].id;
  test::eventually([&] { ui.frame(app); return !find_document(app, id); }, 120s);
  EXPECT_FALSE(find_document(app, id));
  EXPECT_EQ(app.status_message,
            "Cannot open " + (dir / "slow.svg").string() + ": the picture took too long to decode");
  test::eventually([] { return running_picture_loads() == 0; }, 120s);
  EXPECT_EQ(running_picture_loads(), 0u);
}

TEST_F(PaneFrames, PdfFailureShowsOnlyTheError) {
  Document d = new_untitled_document();
  d.path = dir / "x.pdf";
  d.read_only = true;
  d.language = "PDF";
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  PdfView view;
  view.pages.resize(1);
  view.receiver = std::make_shared<Receiver<PdfPageMessage>>(std::move(receiver));
  d.kind = std::move(view);
  app.documents[0] = std::move(d);
  sender.send(PdfRenderFailed{"bad stream"});
  ui.frame(app);
  EXPECT_EQ(std::get<PdfView>(app.active().kind).error, "bad stream");
  EXPECT_EQ(drawn_window(scroll_name("pdf_scroll", app.active().id).c_str()), nullptr);
}

TEST_F(PaneFrames, DiffWithoutDifferencesDrawsNoRows) {
  Document d = new_untitled_document();
  d.path = dir / "f.txt";
  d.read_only = true;
  d.language = "Diff";
  d.kind = DiffPayload{dir / "f.txt", "f.txt", {}};
  app.documents[0] = std::move(d);
  ui.frame(app);
  EXPECT_EQ(drawn_window(scroll_name("diff_scroll", app.documents[0].id).c_str()), nullptr);
  std::get<DiffPayload>(app.documents[0].kind).lines = parse_unified_diff("@@ -1 +1 @@\n-a\n+b\n");
  ui.frame(app);
  EXPECT_NE(drawn_window(scroll_name("diff_scroll", app.documents[0].id).c_str()), nullptr);
}

// The pane alone, drawn into a test window whose content region is 250 points wide.
TEST(MarkdownPane, SplitPreviewTakesHalfOfANarrowRegion) {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui(250.0f + 2 * 8.0f, 400.0f);
  ui.attach(app);
  open_path(app, dir.write("notes.md", "# Notes\n\nSome text.\n"));
  ASSERT_EQ(app.active().markdown_mode, MarkdownMode::Split);
  // The panels are named after the document, so their sizes stay with it when tabs move.
  const std::string id = std::to_string(app.active().id.value);
  const std::string preview_id = "md_preview" + id, toolbar_id = "md_toolbar" + id;
  FrameInput input;
  auto draw = [&] { document_view(app, app.active().id, input); };
  for (int i = 0; i < 2; ++i) ui_frame(ui, draw);
  ImGuiWindow* preview = drawn_window(preview_id.c_str());
  ASSERT_NE(preview, nullptr);
  EXPECT_FLOAT_EQ(preview->Size.x, 125.0f);
  EXPECT_NE(drawn_window(toolbar_id.c_str()), nullptr);

  app.active().markdown_mode = MarkdownMode::Preview;
  ui_frame(ui, draw);
  EXPECT_EQ(drawn_window(preview_id.c_str()), nullptr);
  EXPECT_NE(drawn_window(toolbar_id.c_str()), nullptr);

  // Only the exact name "Markdown" gets the modes.
  app.active().language = "markdown";
  ui_frame(ui, draw);
  EXPECT_EQ(drawn_window(toolbar_id.c_str()), nullptr);
}

}  // namespace
}  // namespace tarn::test
