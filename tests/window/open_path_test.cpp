// Opening paths: every kind of file from a fixture folder, the size limits, what must fail
// with a message instead of hanging or exhausting memory (FIFOs, devices, decompression
// bombs), the recent files and the tab rules, and the PDF render thread.
#include "window/open_path.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/files.h"
#include "core/path_key.h"
#include "folding/fold_regions.h"
#include "document/document_edit.h"
#include "window/document_actions.h"
#include "window/document_pane.h"
#include "viewers/image_decode.h"
#include "viewers/image_header.h"
#include "viewers/pdf_page_size.h"
#include "viewers/svg_raster.h"
#include "window/session.h"
#include "support/picture_bytes.h"
#include "support/fixtures.h"
#include "support/pane_frames.h"
#include "viewers/pdf_render.h"
#include "folding/folding.h"
#include "editor/editor_edit.h"
#include "editor/editor_model.h"
#include "tabs/goto_line.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct OpenPath : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  void TearDown() override {
    app.documents.clear();
    wait_for_renderers();
  }
  std::string cannot_open(const fs::path& p, const std::string& why) {
    return "Cannot open " + canonical_or_same(p).string() + ": " + why;
  }
  // Opens and expects a new active document of the path.
  Document& open_ok(const fs::path& p) {
    size_t before = app.documents.size();
    app.status_message.clear();
    open_path(app, p);
    finish_picture_loads(app);
    finish_pdf_opening(app);
    EXPECT_TRUE(app.status_message.empty() || app.status_message == "Non-UTF-8 file opened read-only")
        << app.status_message;
    EXPECT_TRUE(app.active().path && same_path(*app.active().path, canonical_or_same(p)));
    EXPECT_GE(app.documents.size(), std::min<size_t>(before, 1));
    return app.active();
  }
  // Opens and expects the failure text and no document added: refused at once, or closed again
  // as the helper's answer comes.
  void open_fails(const fs::path& p, const std::string& why) {
    size_t before = app.documents.size();
    open_path(app, p);
    finish_picture_loads(app);
    EXPECT_EQ(app.status_message, cannot_open(p, why));
    EXPECT_EQ(app.documents.size(), before);
  }
};

TEST(PathExtension, ByTheLastDotOfTheName) {
  struct Case {
    const char* path;
    std::optional<std::string> ext;
    OpenKind kind;
  } cases[] = {
      {"/p/.gitignore", std::nullopt, OpenKind::Text}, {"/p/photo.JPG", "jpg", OpenKind::Image},
      {"/p/Manual.PDF", "pdf", OpenKind::Pdf},         {"/p/anim.gif", "gif", OpenKind::Gif},
      {"/p/logo.Svg", "svg", OpenKind::Svg},           {"/p/a.tar.GZ", "gz", OpenKind::Text},
      {"/p/name.", "", OpenKind::Text},                {"/p/..", std::nullopt, OpenKind::Text},
      {"/p/Makefile", std::nullopt, OpenKind::Text},   {"/p/x.webp", "webp", OpenKind::Image},
      {"/p/x.tiff", "tiff", OpenKind::Image},          {"/p/x.tif", "tif", OpenKind::Image},
      {"/p/x.jpeg", "jpeg", OpenKind::Image},          {"/p/x.ico", "ico", OpenKind::Image},
      {"/p/x.bmp", "bmp", OpenKind::Image},            {"/p/x.png.txt", "txt", OpenKind::Text},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_extension(c.path), c.ext) << c.path;
    EXPECT_EQ(open_kind(c.path), c.kind) << c.path;
  }
}

TEST(FrameDelay, NumeratorOverDenominatorInMilliseconds) {
  struct Case {
    uint32_t num, den;
    int64_t ms;
  } cases[] = {{10, 0, 100}, {0, 1, 20}, {5, 1, 20}, {20, 1, 20}, {21, 1, 21}, {45, 2, 22}, {1000, 3, 333}};
  for (const Case& c : cases)
    EXPECT_EQ(frame_delay_from_ratio(c.num, c.den).count(), c.ms) << c.num << "/" << c.den;
}

TEST(SvgSize, RoundedUpAndAtLeastOne) {
  EXPECT_EQ(svg_pixel_size(10.2, 0.3), (PixelSize{11, 1}));
  EXPECT_EQ(svg_pixel_size(0.0, -3.0), (PixelSize{1, 1}));
  EXPECT_EQ(svg_pixel_size(64.0, 48.0), (PixelSize{64, 48}));
  EXPECT_EQ(svg_pixel_size(1e12, 2.0), (PixelSize{4294967295u, 2}));
}

TEST(PdfPageSize, BoxesRotationAndDegenerateBoxes) {
  PdfBox letter{0, 0, 612, 792};
  EXPECT_EQ(pdf_page_size(letter, letter, 0), (PdfPageSize{612, 792}));
  EXPECT_EQ(pdf_page_size(letter, letter, 90), (PdfPageSize{792, 612}));
  EXPECT_EQ(pdf_page_size(letter, letter, 270), (PdfPageSize{792, 612}));
  EXPECT_EQ(pdf_page_size(letter, letter, 180), (PdfPageSize{612, 792}));
  EXPECT_EQ(pdf_page_size(letter, PdfBox{100, 100, 300, 400}, 0), (PdfPageSize{200, 300}));
  // A crop box outside the media box leaves nothing: A4, turned with the page too.
  EXPECT_EQ(pdf_page_size(letter, PdfBox{1000, 1000, 1200, 1200}, 0), (PdfPageSize{A4_WIDTH_PT, A4_HEIGHT_PT}));
  EXPECT_EQ(pdf_page_size(letter, PdfBox{1000, 1000, 1200, 1200}, 90), (PdfPageSize{A4_HEIGHT_PT, A4_WIDTH_PT}));
  // Tiny but not degenerate: at least one point a side.
  EXPECT_EQ(pdf_page_size(PdfBox{0, 0, 0.5, 0.5}, PdfBox{0, 0, 0.5, 0.5}, 0), (PdfPageSize{1, 1}));
}

// ---- text files ------------------------------------------------------------------------------

// A save killed between naming its temporary and the rename left it beside the file; opening
// the file removes it (and only the temporaries of that file).
TEST_F(OpenPath, OpeningAFileRemovesTheTemporariesAKilledSaveLeft) {
  auto file = dir.write("notes.txt", "text\n");
  dir.write(".notes.txt.tarn-0123abcd.tmp", "left by a killed save");
  dir.write(".other.txt.tarn-0123abcd.tmp", "another file's");
  open_path(app, file);
  EXPECT_FALSE(fs::exists(dir / ".notes.txt.tarn-0123abcd.tmp"));
  EXPECT_TRUE(fs::exists(dir / ".other.txt.tarn-0123abcd.tmp"));
}

TEST_F(OpenPath, TextFileOpensEditableWithItsLanguage) {
  Document& d = open_ok(dir.write("main.cpp", "int main() {\n  return 0;\n}\n"));
  EXPECT_TRUE(d.is_text());
  EXPECT_FALSE(d.read_only);
  EXPECT_EQ(d.text, "int main() {\n  return 0;\n}\n");
  EXPECT_EQ(saved_text_of(d), d.text);
  EXPECT_EQ(d.language, "C++");
  EXPECT_EQ(d.line_count, 4u);
  EXPECT_TRUE(d.modified_time.has_value());
  EXPECT_EQ(d.markdown_mode, MarkdownMode::Source);
}

TEST_F(OpenPath, MarkdownOpensSplit) {
  Document& d = open_ok(dir.write("README.md", "# Title\n"));
  EXPECT_EQ(d.language, "Markdown");
  EXPECT_EQ(d.markdown_mode, MarkdownMode::Split);
}

TEST_F(OpenPath, LanguagesPutOffUntilTheFirstFrameAreDetectedTogetherLater) {
  open_path(app, dir.write("notes.md", "# Title\nbody\n\n## Part\nmore\n"), LanguageTiming::AfterFirstFrame);
  open_path(app, dir.write("run", "#!/usr/bin/env python3\nprint(1)\n"), LanguageTiming::AfterFirstFrame);
  open_path(app, dir.write("main.cpp", "int x;\n"));
  ASSERT_EQ(app.documents.size(), 3u);
  const Document &md = app.documents[0], &script = app.documents[1], &cpp = app.documents[2];
  for (const Document* d : {&md, &script}) {
    EXPECT_TRUE(d->language_pending);
    EXPECT_EQ(d->language, "Plain Text");
  }
  EXPECT_EQ(md.markdown_mode, MarkdownMode::Source) << "split only once it is known to be Markdown";
  EXPECT_TRUE(md.fold_regions.empty()) << "plain text has no headings";
  EXPECT_FALSE(cpp.language_pending);
  EXPECT_EQ(cpp.language, "C++");

  detect_pending_languages(app);
  EXPECT_EQ(md.language, "Markdown");
  EXPECT_EQ(md.markdown_mode, MarkdownMode::Split);
  EXPECT_EQ(script.language, "Python");  // by its first line
  for (const Document* d : {&md, &script, &cpp}) EXPECT_FALSE(d->language_pending);
  // The fold regions follow the language: Markdown folds by headings.
  ensure_fold_regions(app.documents[0]);
  EXPECT_EQ(app.documents[0].fold_regions.size(), 2u);
}

TEST_F(OpenPath, NonUtf8OpensReadOnlyWithReplacementCharacters) {
  open_path(app, dir.write("latin1.txt", "caf\xe9 ok\n"));
  EXPECT_EQ(app.status_message, "Non-UTF-8 file opened read-only");
  EXPECT_TRUE(app.active().read_only);
  EXPECT_EQ(app.active().text, "caf\xef\xbf\xbd ok\n");
}

TEST_F(OpenPath, TextSizeLimitIsInclusive) {
  fs::path at_limit = dir / "at_limit.txt";
  fs::path over = dir / "over.txt";
  // Sparse files: no 20 MiB written to disk.
  { std::ofstream(at_limit.string()); }
  fs::resize_file(at_limit, TEXT_FILE_LIMIT);
  { std::ofstream(over.string()); }
  fs::resize_file(over, TEXT_FILE_LIMIT + 1);
  open_fails(over, "file too large (20 MB)");
  Document& d = open_ok(at_limit);
  EXPECT_EQ(d.text.size(), TEXT_FILE_LIMIT);
}

// The largest text file there is: ten million one-character lines. The text is held in a buffer
// of its own size, the line index takes 4 bytes a line (growing by an eighth, not doubling,
// when an edit adds a line), and the file behaves as any other: its last line is reached, an
// edit at the end and its undo work.
TEST_F(OpenPath, TenMillionLinesOpenCompactlyAndStayEditable) {
  constexpr size_t LINES = 10'000'000;
  fs::path path;
  {
    std::string text;
    text.reserve(2 * LINES);
    for (size_t i = 0; i < LINES; ++i) text += "a\n";
    path = dir.write("huge.txt", text);
  }
  Document& d = open_ok(path);
  const auto index_bytes = [&] { return d.line_starts.capacity() * sizeof(d.line_starts[0]); };
  EXPECT_EQ(d.line_count, LINES + 1);
  EXPECT_LE(d.text.capacity(), d.text.size() + 64);
  EXPECT_LE(index_bytes(), (LINES + 1) * 4);
  EXPECT_TRUE(d.fold_regions.empty());

  const size_t last = go_to_line_offset("10000000", d.text);
  EXPECT_EQ(last, d.text.size() - 2);
  EXPECT_EQ(editor_line_of(d, last), LINES - 1);
  EXPECT_EQ(editor_line_text(d, LINES - 1), "a");

  EditorState st;
  st.cursor = st.anchor = d.text.size();
  ASSERT_TRUE(editor_type(d, st, "end\n", 0.0));
  recompute_document_lines(d);
  EXPECT_EQ(d.line_count, LINES + 2);
  EXPECT_EQ(editor_line_text(d, LINES), "end");
  EXPECT_TRUE(is_modified(d));
  EXPECT_LE(index_bytes(), (LINES + 2) * 9 / 2);

  ASSERT_TRUE(editor_undo(d, st));
  recompute_document_lines(d);
  EXPECT_EQ(d.line_count, LINES + 1);
  EXPECT_EQ(d.text.size(), 2 * LINES);
  EXPECT_FALSE(is_modified(d));
}

TEST_F(OpenPath, FifoAndDeviceFailInsteadOfBlocking) {
  fs::path fifo = dir / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  open_fails(fifo, "not a regular file");
  fs::path fifo_png = dir / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo_png.c_str(), 0600), 0);
  open_fails(fifo_png, "not a regular file");
  // A PDF is read by its helper, but what is no regular file is refused before it starts.
  fs::path fifo_pdf = dir / "pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo_pdf.c_str(), 0600), 0);
  open_fails(fifo_pdf, "not a regular file");
  EXPECT_EQ(running_pdf_renderers(), 0u);
  open_fails("/dev/zero", "not a regular file");
}

TEST_F(OpenPath, DirectoryAndMissingFileGiveTheSystemsText) {
  fs::create_directory(dir / "folder");
  open_fails(dir / "folder", "Is a directory (os error 21)");
  fs::create_directory(dir / "folder.pdf");
  open_fails(dir / "folder.pdf", "Is a directory (os error 21)");
  open_fails(dir / "missing.txt", "No such file or directory (os error 2)");
}

// ---- tabs and recent files -------------------------------------------------------------------

TEST_F(OpenPath, AlreadyOpenOnlyActivatesAndMovesToTheFrontOfRecentFiles) {
  fs::path a = dir.write("a.txt", "a\n"), b = dir.write("b.txt", "b\n");
  open_path(app, a);
  open_path(app, b);
  ASSERT_EQ(app.documents.size(), 2u);
  edit_document_text(app.documents[0], 0, 0, "local ");
  app.status_message = "before";
  open_path(app, dir.path() / "." / "a.txt");
  EXPECT_EQ(app.documents.size(), 2u);
  EXPECT_EQ(active_position(app), 0u);
  EXPECT_EQ(app.documents[0].text, "local a\n");  // not read again
  EXPECT_EQ(app.status_message, "before");
  EXPECT_TRUE(same_path(app.recent.files.front(), canonical_or_same(a)));
  EXPECT_EQ(app.recent.files.size(), 2u);
}

TEST_F(OpenPath, FailedPathIsStillRecordedAndTheListKeepsTwenty) {
  for (int i = 0; i < 25; ++i) open_path(app, dir.write("f" + std::to_string(i) + ".txt", "x"));
  open_path(app, dir / "nope.txt");
  EXPECT_EQ(app.recent.files.size(), 20u);
  EXPECT_TRUE(same_path(app.recent.files.front(), dir / "nope.txt"));
  EXPECT_TRUE(same_path(app.recent.files[1], canonical_or_same(dir / "f24.txt")));
}

TEST_F(OpenPath, FreshUntitledTabIsReplacedOtherwiseAppended) {
  ASSERT_EQ(app.documents.size(), 1u);
  ASSERT_FALSE(app.documents[0].path);
  open_path(app, dir.write("one.txt", "1"));
  EXPECT_EQ(app.documents.size(), 1u);

  AppState typed = make_test_app();
  edit_document_text(typed.documents[0], 0, 0, "draft");
  open_path(typed, dir / "one.txt");
  EXPECT_EQ(typed.documents.size(), 2u);
  EXPECT_EQ(active_position(typed), 1u);

  AppState two = make_test_app();
  two.documents.push_back(new_untitled_document());
  open_path(two, dir / "one.txt");
  EXPECT_EQ(two.documents.size(), 3u);
}

TEST_F(OpenPath, OpenDiffDocumentOfTheSameFileDoesNotCount) {
  fs::path file = dir.write("w.txt", "w\n");
  Document diff = new_untitled_document();
  diff.path = canonical_or_same(file);
  diff.read_only = true;
  diff.language = "Diff";
  diff.kind = DiffPayload{canonical_or_same(file), "w.txt", {}};
  app.documents[0] = std::move(diff);
  open_path(app, file);
  ASSERT_EQ(app.documents.size(), 2u);
  EXPECT_TRUE(app.documents[1].is_text());
  EXPECT_EQ(active_position(app), 1u);
}

TEST_F(OpenPath, OpeningAFileSavesTheSession) {
  fs::path file = dir.write("kept.txt", "k\n");
  open_path(app, file);
  auto session_file = session_file_path();
  ASSERT_TRUE(session_file.has_value());
  SessionState saved = load_session_from(*session_file);
  ASSERT_EQ(saved.open_files.size(), 1u);
  EXPECT_TRUE(same_path(saved.open_files[0], canonical_or_same(file)));
}

TEST_F(OpenPath, OpenDialogOpensEveryChosenFileInOrder) {
  TempDir bin;
  fs::path zenity = bin.write("zenity",
                              "#!/bin/sh\n"
                              "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                              "cat \"$(dirname \"$0\")/answer\"\n");
  fs::permissions(zenity, fs::perms::owner_all);
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.path().string() + ":" + old_path).c_str(), 1);
  fs::path a = dir.write("a.txt", "a"), b = dir.write("b.png", encode_picture("png", 2, 2)), c = dir.write("c.md", "c");
  bin.write("answer", a.string() + "\x1f" + b.string() + "\x1f" + c.string() + "\n");
  app.root = dir.path();
  open_file_dialog(app);
  ::setenv("PATH", old_path.c_str(), 1);
  ASSERT_EQ(app.documents.size(), 3u);
  EXPECT_EQ(document_title(app.documents[0]), "a.txt");
  EXPECT_EQ(document_title(app.documents[1]), "b.png");
  EXPECT_EQ(document_title(app.documents[2]), "c.md");
  EXPECT_EQ(active_position(app), 2u);
  // The dialog starts in the project folder.
  EXPECT_NE(read_file(bin / "args").find("--filename=" + dir.path().string() + "/"), std::string::npos);
}

// ---- pictures ----------------------------------------------------------------------------------

TEST_F(OpenPath, EveryRasterFormatDecodesToOneStillFrame) {
  struct Case {
    const char* name;
    std::string bytes;
    int w, h;
  } cases[] = {
      {"p.png", encode_picture("png", 7, 5), 7, 5},   {"p.jpg", encode_picture("jpeg", 16, 8), 16, 8},
      {"p.bmp", encode_picture("bmp", 6, 4), 6, 4},   {"p.ico", encode_picture("ico", 16, 16), 16, 16},
      {"p.tiff", encode_picture("tiff", 9, 3), 9, 3}, {"p.webp", encode_webp(10, 6, {10, 200, 30}), 10, 6},
      // The decoder goes by content: a PNG named .jpg decodes.
      {"png_named.jpg", encode_picture("png", 3, 2), 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document& d = open_ok(dir.write(c.name, c.bytes));
    ASSERT_TRUE(std::holds_alternative<ImageView>(d.kind));
    const ImageView& v = std::get<ImageView>(d.kind);
    EXPECT_EQ(d.language, "Image");
    EXPECT_TRUE(d.read_only);
    EXPECT_TRUE(d.text.empty());
    EXPECT_FALSE(is_modified(d));
    EXPECT_EQ(v.width, uint64_t(c.w));
    EXPECT_EQ(v.height, uint64_t(c.h));
    EXPECT_FALSE(v.is_svg);
    ASSERT_EQ(v.frames.size(), 1u);
    EXPECT_EQ(v.frames[0].delay, 100ms);
    EXPECT_EQ(v.total_duration, 100ms);
    EXPECT_TRUE(std::holds_alternative<ViewerZoomFit>(v.zoom));
    ASSERT_FALSE(v.frames[0].uploaded());
    const RgbaImage& img = std::get<RgbaImage>(v.frames[0].image);
    EXPECT_EQ(img.pixels.size(), size_t(c.w) * c.h * 4);
    EXPECT_EQ(img.pixels[3], 255);
  }
  const RgbaImage& webp = std::get<RgbaImage>(std::get<ImageView>(app.documents[5].kind).frames[0].image);
  EXPECT_EQ(std::vector<uint8_t>(webp.pixels.begin(), webp.pixels.begin() + 4), (std::vector<uint8_t>{10, 200, 30, 255}));
}

TEST_F(OpenPath, AnimatedGifKeepsEveryFrameWithTheFilesDelays) {
  // 10 and 2 hundredths: gdk-pixbuf would change the short ones; the file's own values count.
  std::string gif = make_gif(4, 3, {{10, 0}, {2, 1}, {1, 2}});
  Document& d = open_ok(dir.write("anim.gif", gif));
  const ImageView& v = std::get<ImageView>(d.kind);
  ASSERT_EQ(v.frames.size(), 3u);
  EXPECT_EQ(v.frames[0].delay, 100ms);
  EXPECT_EQ(v.frames[1].delay, 20ms);
  EXPECT_EQ(v.frames[2].delay, 20ms);
  EXPECT_EQ(v.total_duration, 140ms);
  EXPECT_EQ(v.width, 4u);
  EXPECT_EQ(v.height, 3u);
  // Frames in order, each a full canvas: red, green, blue.
  const uint8_t expected[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (size_t i = 0; i < 3; ++i) {
    const RgbaImage& img = std::get<RgbaImage>(v.frames[i].image);
    ASSERT_EQ(img.pixels.size(), 4u * 3u * 4u);
    EXPECT_EQ(img.pixels[0], expected[i][0]) << i;
    EXPECT_EQ(img.pixels[1], expected[i][1]) << i;
    EXPECT_EQ(img.pixels[2], expected[i][2]) << i;
  }
}

TEST_F(OpenPath, GifUnderAnotherImageExtensionShowsItsFirstFrame) {
  Document& d = open_ok(dir.write("anim.png", make_gif(2, 2, {{5, 2}, {5, 0}})));
  const ImageView& v = std::get<ImageView>(d.kind);
  ASSERT_EQ(v.frames.size(), 1u);
  EXPECT_EQ(v.frames[0].delay, 100ms);
  EXPECT_EQ(std::get<RgbaImage>(v.frames[0].image).pixels[2], 255);  // blue
}

TEST_F(OpenPath, GifWithoutImagesIsEmpty) {
  std::string gif = make_gif(4, 4, {});
  open_fails(dir.write("empty.gif", gif), "Empty GIF");
}

TEST_F(OpenPath, SvgIsRasterisedAtItsSizeRoundedUp) {
  Document& d = open_ok(dir.write("thin.svg",
                                  "<svg xmlns='http://www.w3.org/2000/svg' width='10.2' height='0.3'>"
                                  "<rect width='10' height='0.3' fill='red'/></svg>"));
  const ImageView& v = std::get<ImageView>(d.kind);
  EXPECT_TRUE(v.is_svg);
  EXPECT_EQ(v.width, 11u);
  EXPECT_EQ(v.height, 1u);
  ASSERT_EQ(v.frames.size(), 1u);
  EXPECT_EQ(v.frames[0].delay, 100ms);
}

TEST_F(OpenPath, SvgPixelsAreStraightAlpha) {
  Document& d = open_ok(dir.write("half.svg",
                                  "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'>"
                                  "<rect width='4' height='2' fill='#ff8000' fill-opacity='0.5'/></svg>"));
  const RgbaImage& img = std::get<RgbaImage>(std::get<ImageView>(d.kind).frames[0].image);
  ASSERT_EQ(img.pixels.size(), 4u * 2u * 4u);
  // Premultiplied it would read about (128, 64, 0); straight it keeps the colour.
  EXPECT_NEAR(img.pixels[0], 255, 2);
  EXPECT_NEAR(img.pixels[1], 128, 2);
  EXPECT_EQ(img.pixels[2], 0);
  EXPECT_NEAR(img.pixels[3], 128, 2);
}

TEST_F(OpenPath, SvgWithoutSizeUsesItsViewBox) {
  Document& d = open_ok(dir.write("box.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 20'/>"));
  EXPECT_EQ(std::get<ImageView>(d.kind).width, 30u);
  EXPECT_EQ(std::get<ImageView>(d.kind).height, 20u);
}

TEST_F(OpenPath, BrokenPicturesGiveTheDecodersText) {
  open_fails(dir.write("text.png", "just some text\n"), "The image format could not be determined");
  // gdk-pixbuf would hand back the rows it never got; a cut PNG is refused.
  std::string png = noisy_png(64);
  open_fails(dir.write("cut.png", png.substr(0, png.size() / 2)), "truncated PNG file: the image data ends early");
  // The other decoders' own texts.
  std::string gif = make_gif(16, 16, {{1, 0}, {1, 1}});
  std::string jpeg = encode_picture("jpeg", 64, 64);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"cut.gif", gif.substr(0, gif.size() * 2 / 3)},
               {"cut.jpg", jpeg.substr(0, jpeg.size() * 2 / 3)},
               {"bad.svg", "<svg><unclosed"},
               {"cut.webp", encode_webp(8, 8, {1, 2, 3}).substr(0, 20)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_path(app, dir.write(c.name, c.bytes));
    finish_picture_loads(app);
    const std::string prefix = cannot_open(dir / c.name, "");
    EXPECT_EQ(app.status_message.rfind(prefix, 0), 0u) << app.status_message;
    EXPECT_GT(app.status_message.size(), prefix.size());
    EXPECT_EQ(app.documents.size(), 1u);
    EXPECT_FALSE(app.active().path);
  }
}

// Peak resident memory of this test process, in bytes.
uint64_t peak_rss() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return uint64_t(usage.ru_maxrss) * 1024;
}

// Decompression bombs: a few bytes that declare billions of pixels must fail before any pixel
// buffer exists; the process's peak memory shows that none was filled.
TEST_F(OpenPath, DeclaredHugePicturesAreRefusedBeforeDecoding) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"huge.png", png_header_only(100000, 100000)},
      {"huge_canvas.gif", make_gif(65535, 65535, {{10, 0}}, 1, 1)},
      // 300 one-pixel images on a 1000 × 1000 canvas: each frame is a full canvas once decoded.
      {"many_frames.gif", make_gif(1000, 1000, std::vector<GifFrame>(300, GifFrame{1, 0}), 1, 1)},
      {"huge_named.jpg", png_header_only(70000, 70000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_path(app, dir.write(c.name, c.bytes));
    EXPECT_NE(app.status_message.find("image too large"), std::string::npos) << app.status_message;
    EXPECT_EQ(app.documents.size(), 1u);
  }
  // A drawing beyond the budget is refused with the pixmap message, whatever makes it large.
  const std::string huge_svgs[] = {
      "<svg xmlns='http://www.w3.org/2000/svg' width='65536' height='65536'>"
      "<rect width='65536' height='65536' fill='red'/></svg>",
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16384 16384'>"
      "<filter id='b'><feGaussianBlur stdDeviation='50'/></filter>"
      "<rect width='16384' height='16384' filter='url(#b)'/></svg>",
  };
  for (const std::string& svg : huge_svgs) {
    SCOPED_TRACE(svg);
    open_fails(dir.write("huge.svg", svg), "Cannot allocate SVG pixmap");
  }
  EXPECT_LT(peak_rss(), 1024ull * 1024 * 1024);
}

// A GIF of a 1 × 1 canvas whose images each declare `side` × `side` pixels, with almost no
// image data: what it costs comes from the sizes alone.
std::string gif_with_large_frames(uint16_t side, int frames) {
  std::string g = "GIF89a";
  put16(g, 1);
  put16(g, 1);
  g += std::string("\x80\x00\x00", 3);  // global colour table of 2 entries
  g += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
  for (int i = 0; i < frames; ++i) {
    g += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);  // 100 ms
    g += ',';
    put16(g, 0);
    put16(g, 0);
    put16(g, side);
    put16(g, side);
    g += char(0);
    g += std::string("\x02\x02\x4C\x01\x00", 5);  // code size 2, clear and end codes
  }
  return g + ";";
}

// Bytes this process has read through read() so far.
uint64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

TEST_F(OpenPath, PicturesAreJudgedByTheirFramesAndFirstBytes) {
  // Every frame counts at the size the decoder holds it, not the canvas the file declares.
  const fs::path frames = dir.write("wide_frames.gif", gif_with_large_frames(4000, 9));
  open_path(app, frames);
  EXPECT_EQ(app.status_message.rfind(cannot_open(frames, "image too large (4000\u00d74000 pixels \u00d7 9 frames"), 0),
            0u)
      << app.status_message;
  EXPECT_EQ(app.documents.size(), 1u);
  // The budget is 2^26 pixels per picture.
  EXPECT_FALSE(pixel_budget_error(1u << 13, 1u << 13));
  EXPECT_TRUE(pixel_budget_error((1u << 13) + 1, 1u << 13));

  // A large sparse file named as a picture is refused from its first bytes, never read whole.
  const fs::path sparse = dir / "sparse.png";
  { std::ofstream(sparse).put('\0'); }
  fs::resize_file(sparse, 500ull * 1024 * 1024);
  const uint64_t before = bytes_read_so_far();
  open_path(app, sparse);
  EXPECT_EQ(app.status_message, cannot_open(sparse, "The image format could not be determined"));
  EXPECT_LT(bytes_read_so_far() - before, 8ull * 1024 * 1024);
  // So is one whose header alone declares too many pixels.
  const fs::path header = dir.write("huge_header.png", png_header_only(16000, 16000) + std::string(1 << 20, 'x'));
  fs::resize_file(header, 500ull * 1024 * 1024);
  const uint64_t again = bytes_read_so_far();
  open_path(app, header);
  EXPECT_EQ(app.status_message.rfind(cannot_open(header, "image too large (16000\u00d716000 pixels"), 0), 0u)
      << app.status_message;
  EXPECT_LT(bytes_read_so_far() - again, 8ull * 1024 * 1024);
  EXPECT_EQ(app.documents.size(), 1u);
}

TEST(PictureHeader, DeclaredSizesOfEveryFormat) {
  EXPECT_EQ(sniff_picture_format("plain text"), std::nullopt);
  struct Case {
    std::string bytes;
    PictureFormat format;
    uint64_t w, h;
  } cases[] = {
      {encode_picture("png", 7, 5), PictureFormat::Png, 7, 5},
      {encode_picture("jpeg", 33, 17), PictureFormat::Jpeg, 33, 17},
      {encode_picture("bmp", 6, 4), PictureFormat::Bmp, 6, 4},
      {encode_picture("ico", 32, 32), PictureFormat::Ico, 32, 32},
      {encode_picture("tiff", 9, 3), PictureFormat::Tiff, 9, 3},
      {encode_webp(10, 6, {1, 2, 3}), PictureFormat::WebP, 10, 6},
      {make_gif(12, 5, {{1, 0}}), PictureFormat::Gif, 12, 5},
  };
  for (const Case& c : cases) {
    auto format = sniff_picture_format(c.bytes);
    ASSERT_EQ(format, c.format);
    auto size = declared_picture_size(*format, c.bytes);
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, c.w);
    EXPECT_EQ(size->height, c.h);
    // Cut short, the header gives an error, never a size read past the end.
    auto cut = declared_picture_size(*format, c.bytes.substr(0, 9));
    EXPECT_FALSE(cut.ok());
  }
}

// ---- PDF ---------------------------------------------------------------------------------------

TEST_F(OpenPath, PdfPagesGetTheirSizesAndArriveFromTheRenderThread) {
  std::string pdf = make_pdf({{"0 0 612 792", "", 0},
                              {"0 0 612 792", "", 90},
                              {"0 0 612 792", "1000 1000 1200 1200", 0},
                              {"0 0 300 200", "50 50 250 150", 0}});
  open_path(app, dir.write("doc.PDF", pdf));
  Document& d = app.active();
  EXPECT_EQ(d.language, "PDF");
  EXPECT_TRUE(d.read_only);
  PdfView& v = std::get<PdfView>(d.kind);
  // The frame did not wait for the helper: the document is opening, without pages yet.
  EXPECT_TRUE(v.opening);
  EXPECT_TRUE(v.pages.empty());
  finish_pdf_opening(app);
  EXPECT_TRUE(app.status_message.empty()) << app.status_message;
  ASSERT_EQ(v.pages.size(), 4u);
  EXPECT_EQ((PdfPageSize{v.pages[0].width, v.pages[0].height}), (PdfPageSize{612, 792}));
  EXPECT_EQ((PdfPageSize{v.pages[1].width, v.pages[1].height}), (PdfPageSize{792, 612}));
  EXPECT_EQ((PdfPageSize{v.pages[2].width, v.pages[2].height}), (PdfPageSize{A4_WIDTH_PT, A4_HEIGHT_PT}));
  EXPECT_EQ((PdfPageSize{v.pages[3].width, v.pages[3].height}), (PdfPageSize{200, 100}));
  EXPECT_EQ(v.page_input, "1");
  EXPECT_EQ(v.rendered, 0u);
  EXPECT_EQ(v.current_page, 0u);
  EXPECT_TRUE(v.pages[0].pending());

  std::vector<std::pair<size_t, RgbaImage>> got;
  TextureUpload keep = [&](const RgbaImage& img, const std::string& name) {
    got.emplace_back(std::stoul(name.substr(4)), img);
    auto t = std::make_shared<GpuTexture>();
    t->id = got.size();
    return t;
  };
  // All four pages in view, drawn at 2 pixels per point.
  v.window->show(0, 4, 2.0f);
  test::eventually(
      [&] {
        drain_pdf_channel(v, keep);
        return v.rendered >= 4;
      },
      120s);
  ASSERT_EQ(v.rendered, 4u);
  EXPECT_FALSE(v.error);
  ASSERT_EQ(got.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].first, i);  // in page order
    EXPECT_FALSE(v.pages[i].pending());
  }
  // The first page is 612 × 792 points, rendered at the drawn scale, white with a blue square
  // near the lower left.
  const RgbaImage& first = got[0].second;
  EXPECT_EQ(first.width, 1224u);
  EXPECT_EQ(first.height, 1584u);
  EXPECT_EQ(first.pixels[0], 255);
  EXPECT_EQ(first.pixels[3], 255);
  size_t x = 100, y = (792 - 50) * 2;
  const uint8_t* blue = &first.pixels[(y * first.width + x) * 4];
  EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(blue[2], 255);
  // The turned page arrives turned.
  EXPECT_GT(got[1].second.width, got[1].second.height);
  // The thread waits for the view to move until the document is closed.
  EXPECT_EQ(running_pdf_renderers(), 1u);
  app.documents.clear();
  wait_for_renderers();
}

TEST_F(OpenPath, APdfThatCannotBeOpenedLeavesNoTabAndSaysWhy) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string why;
  };
  const Case cases[] = {
      {"empty.pdf", make_pdf({}), "PDF has no pages"},
      {"junk.pdf", "%PDF-1.4\nnot really\n", "cannot parse PDF: Invalid"},
      {"locked.pdf", make_locked_pdf({{}}), "cannot parse PDF: Decryption(PasswordProtected)"},
  };
  // Two tabs, the first one active: the PDF opens after the last one.
  open_ok(dir.write("a.txt", "a\n"));
  const DocumentId first = app.active().id;
  open_ok(dir.write("b.txt", "b\n"));
  app.active_document = first;
  const std::vector<DocumentId> before = [&] {
    std::vector<DocumentId> ids;
    for (const Document& d : app.documents) ids.push_back(d.id);
    return ids;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.status_message.clear();
    open_path(app, dir.write(c.name, c.bytes));
    // It opens away from the frame: a tab that says so, until the helper has answered.
    ASSERT_EQ(app.documents.size(), before.size() + 1);
    EXPECT_TRUE(std::get<PdfView>(app.active().kind).opening);
    finish_pdf_opening(app);
    std::vector<DocumentId> after;
    for (const Document& d : app.documents) after.push_back(d.id);
    EXPECT_EQ(after, before);
    EXPECT_EQ(app.active_document, first);
    EXPECT_EQ(app.status_message, cannot_open(dir / c.name, c.why));
    wait_for_renderers();
  }
  // Opened over a fresh untitled tab, whose place it took: a fresh one is there again.
  app.documents.clear();
  app.documents.push_back(new_untitled_document());
  app.active_document = app.documents[0].id;
  open_path(app, dir / "junk.pdf");
  finish_pdf_opening(app);
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_FALSE(app.active().path);
  EXPECT_EQ(app.status_message, cannot_open(dir / "junk.pdf", "cannot parse PDF: Invalid"));
  wait_for_renderers();
}

// The ids of the open documents, in tab order.
std::vector<DocumentId> tab_ids(const AppState& app) {
  std::vector<DocumentId> ids;
  for (const Document& d : app.documents) ids.push_back(d.id);
  return ids;
}

// The files the saved session would open at the next start.
std::vector<fs::path> session_open_files() {
  auto file = session_file_path();
  EXPECT_TRUE(file.has_value());
  return file ? load_session_from(*file).open_files : std::vector<fs::path>{};
}

TEST_F(OpenPath, APictureThatCannotBeDecodedLeavesNoTabAndSaysWhy) {
  const std::string jpeg = encode_picture("jpeg", 800, 600);
  const std::string webp = noisy_webp(64);
  ASSERT_GT(jpeg.size(), 300u);
  ASSERT_GT(webp.size(), 200u);
  struct Case {
    const char* name;
    std::string bytes;
    std::string why;
  };
  // What only the helper finds: the open itself accepts them.
  const Case cases[] = {
      {"broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect",
       "XML parse error: Error domain 1 code 77 on line 1 column 69 of data: Premature end of data in tag svg line 1\n"},
      {"trunc.jpg", jpeg.substr(0, 300),
       "Error interpreting JPEG image file (Improper call to JPEG library in state 201)"},
      {"cut.webp", webp.substr(0, 200), "invalid or unsupported WebP data"},
  };
  // Two tabs, the first one active: each picture opens after the last one.
  const fs::path a = dir.write("a.txt", "a\n");
  open_ok(a);
  const DocumentId first = app.active().id;
  const fs::path b = dir.write("b.txt", "b\n");
  open_ok(b);
  app.active_document = first;
  const std::vector<DocumentId> before = tab_ids(app);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir.write(c.name, c.bytes);
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE(attempt == 0 ? "first open" : "opened again");
      app.status_message.clear();
      open_path(app, file);
      // It decodes away from the frame: a tab that says so, until the helper has answered.
      ASSERT_EQ(app.documents.size(), before.size() + 1);
      EXPECT_TRUE(std::get<ImageView>(app.active().kind).loading);
      finish_picture_loads(app);
      EXPECT_EQ(tab_ids(app), before);
      EXPECT_EQ(app.active_document, first);
      EXPECT_EQ(app.status_message, cannot_open(file, c.why));
      // Never restored at the next start.
      EXPECT_EQ(session_open_files(), (std::vector<fs::path>{canonical_or_same(a), canonical_or_same(b)}));
    }
  }
  // The control: a good picture stays, active. Then the broken drawing, mended, opens once.
  open_ok(dir.write("good.png", encode_picture("png", 4, 4)));
  EXPECT_EQ(app.documents.size(), before.size() + 1);
  const fs::path mended = dir.write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect/></svg>");
  Document& svg = open_ok(mended);
  EXPECT_EQ(std::get<ImageView>(svg.kind).width, 10u);
  EXPECT_EQ(app.documents.size(), before.size() + 2);
  open_ok(mended);
  EXPECT_EQ(app.documents.size(), before.size() + 2);
}

TEST_F(OpenPath, APictureThatFailsLaterThanTheUserMovedOnLeavesTheirTabsAlone) {
  const std::string broken = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect";
  const fs::path pic = dir.write("broken.svg", broken);
  open_ok(dir.write("a.txt", "a\n"));
  const DocumentId a = app.active().id;
  open_ok(dir.write("b.txt", "b\n"));
  const DocumentId b = app.active().id;
  open_ok(dir.write("c.txt", "c\n"));
  const DocumentId c = app.active().id;

  // While it decodes the user goes back to a.txt: it stays active.
  open_path(app, pic);
  app.active_document = a;
  finish_picture_loads(app);
  EXPECT_EQ(tab_ids(app), (std::vector<DocumentId>{a, b, c}));
  EXPECT_EQ(app.active_document, a);
  EXPECT_EQ(app.status_message.rfind(cannot_open(pic, ""), 0), 0u) << app.status_message;

  // Opened from c.txt, which closes while the picture decodes and shows: the tab to the
  // picture's left takes its place, as when a tab closes.
  app.active_document = c;
  open_path(app, pic);
  const DocumentId picture = app.active().id;
  close_document(app, c);
  ASSERT_EQ(app.active_document, picture);
  // It shows in the split pane too, beside b.txt.
  app.layout.split_view = true;
  app.layout.split_document = picture;
  finish_picture_loads(app);
  EXPECT_EQ(tab_ids(app), (std::vector<DocumentId>{a, b}));
  EXPECT_EQ(app.active_document, b);
  EXPECT_NE(app.layout.split_document, picture);

  // The only document: a fresh untitled one is there again.
  app.documents.clear();
  app.documents.push_back(new_untitled_document());
  app.active_document = app.documents[0].id;
  open_path(app, pic);
  ASSERT_EQ(app.documents.size(), 1u);
  finish_picture_loads(app);
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_FALSE(app.active().path);
  EXPECT_TRUE(app.active().is_text());
  EXPECT_EQ(app.status_message.rfind(cannot_open(pic, ""), 0), 0u) << app.status_message;
  EXPECT_TRUE(session_open_files().empty());
}

TEST_F(OpenPath, ClosingThePdfEndsItsRenderThread) {
  std::vector<PdfPageSpec> many(40);
  open_ok(dir.write("long.pdf", make_pdf(many)));
  EXPECT_EQ(running_pdf_renderers(), 1u);
  app.documents.clear();  // drops the receiving end: the next send fails
  wait_for_renderers();
}

TEST_F(OpenPath, LongPdfHoldsImagesOnlyNearTheViewAndFreesTheOthers) {
  // Letter pages: 7.75 MB each, so 100 of them are too many to hold.
  const size_t count = 100;
  std::vector<PdfPageSpec> many(count);
  Document& d = open_ok(dir.write("long.pdf", make_pdf(many)));
  PdfView& v = std::get<PdfView>(d.kind);
  ASSERT_TRUE(v.window);
  v.window->show(0, 1, 1.0f);
  auto released = std::make_shared<std::vector<uint64_t>>();
  uint64_t next_id = 0;
  TextureUpload counted = [&](const RgbaImage&, const std::string&) {
    auto t = std::make_shared<GpuTexture>();
    t->id = ++next_id;
    t->release = [released](uint64_t id) { released->push_back(id); };
    return t;
  };
  auto held = [&] {
    size_t n = 0;
    for (const PdfPage& p : v.pages) n += p.image.has_value();
    return n;
  };
  auto wait_for = [&](size_t page) {
    return test::eventually(
        [&] {
          drain_pdf_channel(v, counted);
          return v.pages[page].image.has_value();
        },
        120s);
  };
  // At the top: the first pages and the margin below them, nothing further.
  ASSERT_TRUE(wait_for(0));
  ASSERT_TRUE(wait_for(PDF_PAGE_MARGIN));
  EXPECT_LE(held(), 1 + PDF_PAGE_MARGIN);
  EXPECT_TRUE(released->empty());
  // Far down: the pages at the top give up their textures, the new ones arrive.
  v.window->show(count - 10, count - 8, 1.0f);
  drop_far_pdf_pages(v);
  ASSERT_TRUE(wait_for(count - 10));
  ASSERT_TRUE(wait_for(count - 9));
  EXPECT_FALSE(v.pages[0].image.has_value());
  EXPECT_EQ(released->size(), 1 + PDF_PAGE_MARGIN);
  EXPECT_LE(held(), 2 + 2 * PDF_PAGE_MARGIN);
  // Back at the top the first page is rendered again but counted once.
  v.window->show(0, 1, 1.0f);
  drop_far_pdf_pages(v);
  ASSERT_TRUE(wait_for(0));
  EXPECT_LE(v.rendered, count);
  app.documents.clear();
  wait_for_renderers();
}

}  // namespace
}  // namespace tarn::test
