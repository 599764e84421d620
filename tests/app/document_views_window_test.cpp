// Each view keeps its own place, in the real window under Xvfb: two PDFs scrolled to places of
// their own show them again after a tab to their left closed; a window shrunk to a tiny size
// and grown back shows the sidebar and a Markdown split as wide as before, and saves the
// sidebar's width; a PDF or picture that cannot be opened leaves no tab and says why on the
// status line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "support/fixtures.h"
#include "support/picture_bytes.h"
#include "support/window_session.h"
#include "support/xvfb_ui.h"
#include "window/session.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

fs::path session_file(const TempDir& home) { return home.path() / ".config" / "tarn" / "session.json"; }

// The test's session, `active` the active file, and a sidebar 230 points wide to keep.
void write_session(const TempDir& home, const TempDir& project, const std::vector<fs::path>& files,
                   const fs::path& active, float width = 1100.0f, float height = 720.0f) {
  SessionState session = window_test_session(project.path(), files);
  session.window_size = {width, height};
  session.sidebar_width = 230.0f;
  session.active_file = active;
  test::write_session(home, session);
}

// Rows [top, bottom) of the picture, all columns.
RgbaImage rows_of(const RgbaImage& image, uint32_t top, uint32_t bottom) {
  RgbaImage part;
  part.width = image.width;
  part.height = bottom > top ? bottom - top : 0;
  const size_t row = size_t(image.width) * 4;
  if (bottom > image.height || part.height == 0) return part;
  part.pixels.assign(image.pixels.begin() + long(top * row), image.pixels.begin() + long(bottom * row));
  return part;
}

// The window's picture once it rests and two pictures in a row agree (pages and the preview
// fill in over a few frames).
std::optional<RgbaImage> settled_picture(const std::string& display, unsigned long window) {
  std::optional<RgbaImage> last;
  const auto deadline = std::chrono::steady_clock::now() + UI_DEADLINE;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!wait_until_idle(display, window)) return std::nullopt;
    std::optional<RgbaImage> now = idle_picture(display, window);
    if (!now) return std::nullopt;
    if (last && pixels_differing(*last, *now) == 0) return now;
    last = now;
  }
  return std::nullopt;
}

// Pages of their own look: blue bars down each page, as long as the page's number says, so
// any scroll changes what shows and no two places look alike.
std::vector<PdfPageSpec> striped_pages(int count) {
  std::vector<PdfPageSpec> pages(size_t(count), PdfPageSpec{});
  for (int page = 0; page < count; ++page) {
    std::string content = "0 0 1 rg";
    for (int bar = 0; bar < 26; ++bar)
      content += " 40 " + std::to_string(20 + bar * 30) + " " + std::to_string(60 + 40 * page + 7 * bar) + " 12 re f";
    pages[size_t(page)].content = content;
  }
  return pages;
}

void save_screenshot(const std::string& display, unsigned long window, const std::string& name) {
  if (auto shot = capture_window(display, window)) write_png(screenshot_dir() / name, *shot);
}

class DocumentViewsWindow : public SharedXvfbTest {};

TEST_F(DocumentViewsWindow, ScrollPlacesSurviveClosingATabToTheirLeft) {
  TempDir home;
  TempDir project;
  const fs::path a = project.write("a.txt", "a\n");
  const fs::path x = project.write("x.pdf", make_pdf(striped_pages(10)));
  const fs::path y = project.write("y.pdf", make_pdf(striped_pages(10)));
  write_session(home, project, {a, x, y}, x);
  TarnProcess tarn(display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(display(), *win, "x.pdf \u2014 Tarn"), "x.pdf \u2014 Tarn");
  // The pages' part of the window: below the tab strip and the page bar, above the status bar.
  auto pages = [](const RgbaImage& image) { return rows_of(image, 160, 640); };

  std::optional<RgbaImage> x_top = settled_picture(display(), *win);
  ASSERT_TRUE(x_top);
  // x.pdf a little way down, y.pdf some four pages down (a page is some 1000 points high).
  ASSERT_TRUE(xdotool_wheel(display(), *win, 650, 400, 3));
  std::optional<RgbaImage> x_place = settled_picture(display(), *win);
  ASSERT_TRUE(x_place);
  ASSERT_GT(pixels_differing(pages(*x_top), pages(*x_place)), 1000u) << "x.pdf did not scroll";
  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+Tab"));
  ASSERT_EQ(wait_for_title(display(), *win, "y.pdf \u2014 Tarn"), "y.pdf \u2014 Tarn");
  ASSERT_TRUE(xdotool_wheel(display(), *win, 650, 400, 85));
  std::optional<RgbaImage> y_place = settled_picture(display(), *win);
  ASSERT_TRUE(y_place);
  ASSERT_GT(pixels_differing(pages(*x_place), pages(*y_place)), 1000u) << "y.pdf did not scroll";
  write_png(screenshot_dir() / "places-y-before.png", *y_place);

  // a.txt, the first tab, closes: x.pdf, now first, is active.
  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+Tab"));
  ASSERT_EQ(wait_for_title(display(), *win, "a.txt \u2014 Tarn"), "a.txt \u2014 Tarn");
  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+w"));
  ASSERT_EQ(wait_for_title(display(), *win, "x.pdf \u2014 Tarn"), "x.pdf \u2014 Tarn");
  auto shows = [&](const RgbaImage& want) {
    return wait_for_picture(display(), *win, [&](const RgbaImage& img) { return pixels_differing(pages(img), pages(want)) == 0; });
  };
  if (!shows(*x_place)) {
    save_screenshot(display(), *win, "places-x-after.png");
    ADD_FAILURE() << "x.pdf lost its place";
  }
  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+Tab"));
  ASSERT_EQ(wait_for_title(display(), *win, "y.pdf \u2014 Tarn"), "y.pdf \u2014 Tarn");
  if (!shows(*y_place)) {
    save_screenshot(display(), *win, "places-y-after.png");
    ADD_FAILURE() << "y.pdf lost its place";
  }
  ASSERT_TRUE(send_close_request(display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

TEST_F(DocumentViewsWindow, AShrinkAndGrowKeepsTheSidebarAndTheMarkdownSplit) {
  TempDir home;
  TempDir project;
  std::string text = "# Notes\n\n";
  for (int i = 0; i < 30; ++i) text += "A line of the notes, number " + std::to_string(i) + ", long enough to wrap.\n\n";
  const fs::path notes = project.write("notes.md", text);
  write_session(home, project, {notes}, notes, 1280.0f, 800.0f);
  const fs::path log = home.path() / "frames.txt";
  std::optional<TarnProcess> tarn;
  {
    ScopedEnv check("TARN_FRAME_CHECK", log.string());
    tarn.emplace(display(), home.path());
  }
  auto win = tarn->wait_for_window();
  ASSERT_TRUE(win) << tarn->stderr_text();
  ASSERT_EQ(wait_for_title(display(), *win, "notes.md \u2014 Tarn"), "notes.md \u2014 Tarn");
  ASSERT_EQ(window_size(display(), *win), std::optional(std::pair(1280, 800)));
  std::optional<RgbaImage> before = settled_picture(display(), *win);
  ASSERT_TRUE(before);

  const std::string id = std::to_string(*win);
  for (const auto& [w, h] : {std::pair{400, 300}, {160, 120}, {60, 40}, {1280, 800}}) {
    const size_t drawn = frame_verdicts(log).size();
    ASSERT_TRUE(xdotool(display(), {"windowsize", "--sync", id, std::to_string(w), std::to_string(h)}));
    ASSERT_TRUE(wait_until([&] { return has_frame_of_size(frame_verdicts(log), drawn, w, h) || !tarn->running(); }))
        << w << "x" << h;
    ASSERT_TRUE(tarn->running()) << tarn->stderr_text();
  }
  // The same picture as before the shrink: the sidebar and both columns of the split as wide
  // as they were (a caret's few pixels aside).
  std::optional<RgbaImage> after = settled_picture(display(), *win);
  ASSERT_TRUE(after);
  const size_t differ = pixels_differing(*before, *after);
  if (differ > 200) {
    write_png(screenshot_dir() / "shrink-grow-before.png", *before);
    write_png(screenshot_dir() / "shrink-grow-after.png", *after);
  }
  EXPECT_LE(differ, 200u) << "the window does not look as it did before it shrank";

  // The close request saves the session: the sidebar's width is the one it had.
  ASSERT_TRUE(send_close_request(display(), *win));
  EXPECT_EQ(tarn->wait_exit(), std::optional<int>(0)) << tarn->stderr_text();
  std::optional<SessionState> saved = parse_session(read_file(session_file(home)));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->sidebar_width, 230.0f);
  EXPECT_EQ(saved->window_size, (std::array<float, 2>{1280.0f, 800.0f}));
}

// A file that was never a document: opened last (the session's active file, after b.txt), its
// tab closes once the helper answers, b.txt is active again, the status line says why and the
// session lists only the two texts.
struct Unopened {
  const char* name;
  std::string bytes;
  std::string why;
};

void expect_no_tab_left(const std::string& display, const Unopened& c) {
  SCOPED_TRACE(c.name);
  TempDir home;
  TempDir project;
  const fs::path a = project.write("a.txt", "a\n");
  const fs::path b = project.write("b.txt", "b\n");
  const fs::path file = project.write(c.name, c.bytes);
  write_session(home, project, {a, b, file}, file);
  const fs::path status = home.path() / "status.txt";
  std::optional<TarnProcess> tarn;
  {
    ScopedEnv hook("TARN_STATUS_LINE_FILE", status.string());
    tarn.emplace(display, home.path());
  }
  auto win = tarn->wait_for_window();
  ASSERT_TRUE(win) << tarn->stderr_text();
  const std::string want = "Cannot open " + canonical_or_same(file).string() + ": " + c.why;
  EXPECT_TRUE(wait_until([&] { return read_file(status) == want; })) << read_file(status);
  EXPECT_EQ(wait_for_title(display, *win, "b.txt \u2014 Tarn"), "b.txt \u2014 Tarn");
  std::optional<SessionState> saved = parse_session(read_file(session_file(home)));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->open_files, (std::vector<fs::path>{canonical_or_same(a), canonical_or_same(b)}));
  ASSERT_TRUE(wait_until_idle(display, *win));
  if (auto shot = idle_picture(display, *win)) write_png(screenshot_dir() / (std::string("unopened-") + c.name + ".png"), *shot);
  ASSERT_TRUE(send_close_request(display, *win));
  EXPECT_EQ(tarn->wait_exit(), std::optional<int>(0)) << tarn->stderr_text();
}

TEST_F(DocumentViewsWindow, APdfThatCannotBeOpenedLeavesNoTabAndSaysWhy) {
  const Unopened cases[] = {
      {"garbage.pdf", "no pdf here, only words\n", "cannot parse PDF: Invalid"},
      {"locked.pdf", make_locked_pdf({{}}), "cannot parse PDF: Decryption(PasswordProtected)"},
      {"empty.pdf", make_pdf({}), "PDF has no pages"},
  };
  for (const Unopened& c : cases) expect_no_tab_left(display(), c);
}

TEST_F(DocumentViewsWindow, APictureThatCannotBeDecodedLeavesNoTabAndSaysWhy) {
  const std::string jpeg = encode_picture("jpeg", 800, 600);
  const Unopened cases[] = {
      {"broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect",
       "XML parse error: Error domain 1 code 77 on line 1 column 69 of data: Premature end of data in tag svg line 1\n"},
      {"trunc.jpg", jpeg.substr(0, 300), "Error interpreting JPEG image file (Improper call to JPEG library in state 201)"},
      {"cut.webp", noisy_webp(64).substr(0, 200), "invalid or unsupported WebP data"},
  };
  for (const Unopened& c : cases) expect_no_tab_left(display(), c);
}

}  // namespace
}  // namespace tarn::test
