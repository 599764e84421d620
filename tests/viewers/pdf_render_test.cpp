// PDF pages rendered in the helper process: the pixel size of each page (boxes, rotation, the
// side clamp), a locked or broken document refused at open, and a helper that dies, hangs or
// answers nonsense reported as a message while the editor carries on.
#include "viewers/pdf_render.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <limits>
#include <map>
#include <variant>

#include "support/picture_bytes.h"
#include "support/temp_dir.h"
#include "viewers/pdf_page_size.h"
#include "viewers/pdf_poppler.h"
#include "viewers/pdf_wire.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

// Drives the PDF renderer against the real helper and against shell scripts in its place, and
// checks the sizes, pixels and messages that come back. A thread test passes a Started to start(),
// which opens the channel, launches the renderer and may ask for pages; it then polls take() until
// enough has arrived, and take() sorts the messages into sizes, pages and failures. The struct
// owns both the window and the receiver, so leaving the scope ends the run, even after a failed
// assertion. The remaining tests call the size, failure text and parsing functions directly, with
// no thread.
struct Started {
  Result<std::shared_ptr<PdfPageWindow>> window = make_error("not started");
  std::optional<Receiver<PdfPageMessage>> receiver;
  std::shared_ptr<GuiHandle> ctx = std::make_shared<GuiHandle>();
  std::optional<std::vector<PdfPageSize>> sizes;
  std::map<size_t, RgbaImage> pages;
  std::vector<std::string> failures;

  // Takes what arrived; true once `want` pages or a failure are there.
  bool take(size_t want) {
    PdfPageMessage m;
    // Drains all that is queued, so one call can take in the sizes and several pages. A closed
    // channel ends the loop just as an empty one does, so a thread that ends without a message
    // leaves the caller waiting until its own time bound.
    while (receiver->try_recv(m) == RecvStatus::Value) {
      if (auto* page = std::get_if<PdfPageRendered>(&m)) pages[page->index] = std::move(page->image);
      else if (auto* opened = std::get_if<PdfOpened>(&m)) sizes = opened->sizes;
      else failures.push_back(std::get<PdfRenderFailed>(m).text);
    }
    // A failure counts as done too, so a test fails at once with the message in hand and does not
    // wait out its 60 s for pages that cannot come.
    return pages.size() >= want || !failures.empty();
  }
  bool opened_or_failed() { return take(SIZE_MAX) || sizes; }
  // Lets go of the channel and the window before waiting, since the wait is for the thread those
  // two keep going. The count it waits on is shared by the whole process: a renderer left over
  // from one test would disturb the next one that expects zero.
  ~Started() {
    receiver.reset();  // the document is gone: the thread ends and kills its helper
    if (window.ok()) window.value().reset();
    eventually([] { return running_pdf_renderers() == 0; }, 60s);
  }
};

// Starts the thread with pages [0, shown) in view at 2 pixels per point, rendered at once
// (none shown: nothing is asked for).
struct Limits {
  // A test that shortens one limit leaves the other at its real value, so a timeout can be traced
  // to the phase under test.
  std::chrono::milliseconds open = PDF_OPEN_TIME_LIMIT;
  std::chrono::milliseconds page = PDF_PAGE_TIME_LIMIT;
};

// A launch that fails leaves its error in s.window, and show() is then skipped. The receiver is
// stored first, so take() has a channel to read in either case.
void start(Started& s, std::string bytes, std::vector<std::string> command = pdf_helper_command(),
           Limits limits = {}, size_t shown = 1) {
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  s.receiver.emplace(std::move(receiver));
  PdfRenderRequest request{std::move(command), std::move(bytes)};
  request.open_limit = limits.open;
  request.page_limit = limits.page;
  request.settle = 0ms;
  s.window = start_pdf_renderer(std::move(request), std::move(sender), s.ctx);
  if (s.window.ok() && shown > 0) s.window.value()->show(0, shown, 2.0f);
}

// A stand-in helper: a shell script that reads the document and then does `then`.
std::vector<std::string> fake_helper(size_t file_bytes, const std::string& then) {
  // Swallows exactly eight bytes more than the document, so a 1000-byte file means 1008 bytes, and
  // leaves the page request that follows for `then` to read. The output of head is thrown away,
  // because anything on standard output would count as part of the reply.
  return {"sh", "-c", "head -c " + std::to_string(8 + file_bytes) + " >/dev/null; " + then};
}
// Its answer for one page of 612 x 792 points (the floats' bytes, little-endian, in octal).
const std::string ONE_LETTER_PAGE = "printf 'S\\001\\000\\000\\000\\000\\000\\031D\\000\\000FD'; ";
// head blocks until nine bytes have come, so whatever the script does next happens after a page
// was asked for, not while the document is being opened.
const std::string READ_REQUEST = "head -c 9 >/dev/null; ";

TEST(PdfPagePixels, TheDrawnScaleClampedAndCappedForHugePages) {
  struct Case {
    float width, height, scale;
    uint32_t want_w, want_h;
  };
  // Each side is scaled and cut on its own: 0.75 x 1.25 points at 2 give 1.5 and 2.5, hence 1 x 2
  // pixels. A side of 100 at 0.001 is raised to one pixel, yet a side of zero stays zero. At scale
  // 1000 a side of 100 gives 3200, so the cap is 32.
  const Case cases[] = {
      {A4_WIDTH_PT, A4_HEIGHT_PT, 2.0f, 1190, 1683},
      {A4_HEIGHT_PT, A4_WIDTH_PT, 2.0f, 1683, 1190},
      {612, 792, 2.0f, 1224, 1584},
      {612, 792, 1.0f, 612, 792},
      {612, 792, 0.5f, 306, 396},
      {612, 792, 1.37f, 838, 1085},  // truncated, not rounded
      {1, 1, 2.0f, 2, 2},
      {0.75f, 1.25f, 2.0f, 1, 2},
      {100, 100, 0.001f, 1, 1},  // never below one pixel
      {0, 100, 2.0f, 0, 200},
      {100, 100, -1.0f, 100, 100},  // a scale that is no positive number counts as 1
      {100, 100, std::numeric_limits<float>::quiet_NaN(), 100, 100},
      {100, 100, std::numeric_limits<float>::infinity(), 100, 100},
      {100, 100, 1000.0f, 3200, 3200},  // at most PDF_MAX_SCALE
  };
  for (const Case& c : cases) {
    PdfPixelSize got = pdf_page_pixels(c.width, c.height, c.scale);
    EXPECT_EQ(got.width, c.want_w) << c.width << " x " << c.height << " at " << c.scale;
    EXPECT_EQ(got.height, c.want_h) << c.width << " x " << c.height << " at " << c.scale;
  }
  // A page too large for one image keeps its aspect at a lower scale, within the pixel budget.
  PdfPixelSize poster = pdf_page_pixels(14400, 7200, 2.0f);
  // At the scale asked for, this page would be 28800 x 14400 pixels.
  EXPECT_LT(poster.scale, 2.0);
  // Multiplied as doubles, since a 32-bit product of two oversized sides could wrap round and seem
  // to fit the budget.
  EXPECT_LE(double(poster.width) * poster.height, PDF_PAGE_PIXELS);
  // The tolerance is there because cutting each side to whole pixels shifts the ratio a little.
  EXPECT_NEAR(double(poster.width) / poster.height, 2.0, 0.01);
  // A long strip stays below the side clamp even when its area is small.
  PdfPixelSize strip = pdf_page_pixels(40000, 1, 2.0f);
  EXPECT_LE(strip.width, 65535u);
  // Unclamped, the strip would be 80000 pixels wide. The lower bound shows that the scale drops
  // only about as far as the clamp demands.
  EXPECT_GT(strip.width, 60000u);
}

TEST(PdfRenderThread, PageImagesFollowBoxesAndRotationOneRepaintEach) {
  Started s;
  start(s,
        make_pdf({{"0 0 612 792", "", 0},
                  {"0 0 612 792", "", 90},
                  {"0 0 612 792", "", 270},
                  {"0 0 612 792", "1000 1000 1200 1200", 0},
                  {"0 0 612 792", "100 100 300 200", 0}}),
        pdf_helper_command(), {}, 5);
  ASSERT_TRUE(s.window.ok()) << s.window.error();
  ASSERT_TRUE(eventually([&] { return s.take(5); }, 60s));
  ASSERT_TRUE(s.failures.empty()) << s.failures[0];
  ASSERT_TRUE(s.sizes);
  ASSERT_EQ(s.sizes->size(), 5u);
  // Sizes are reported in points with the rotation already applied, so the page turned by 90
  // degrees is wider than it is high.
  EXPECT_EQ((*s.sizes)[1], (PdfPageSize{792, 612}));
  struct Want {
    uint32_t w, h;
  };
  // At 2 pixels per point, 612 x 792 gives 1224 x 1584, and a quarter turn either way swaps the
  // sides. The fourth page's second box lies wholly outside its first, and the page falls back to
  // the A4 size. The fifth is cut to its second box: 200 x 100 points become 400 x 200 pixels.
  const Want want[] = {{1224, 1584}, {1584, 1224}, {1584, 1224}, {1190, 1683}, {400, 200}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.pages[i].width, want[i].w) << "page " << i;
    EXPECT_EQ(s.pages[i].height, want[i].h) << "page " << i;
    EXPECT_EQ(s.pages[i].pixels.size(), size_t(want[i].w) * want[i].h * 4);
  }
  // White paper with the blue square near the lower left, as RGBA.
  const RgbaImage& first = s.pages[0];
  EXPECT_EQ(first.pixels[0], 255);
  // Column 100 is 50 points from the left, and row 1484 is 742 points down, which is 50 points
  // above the lower edge of a 792-point page. A white pixel reads the same in any channel order,
  // so this blue one is what would reveal red and blue swapped.
  const uint8_t* blue = &first.pixels[(size_t(742 * 2) * first.width + 100) * 4];
  EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(blue[2], 255);
  // One for the sizes, one for each page.
  EXPECT_EQ(s.ctx->repaint_requests(), 6u);
}

TEST(PdfRenderThread, LockedOrBrokenDocumentsAreOneMessage) {
  struct Case {
    std::string bytes;
    std::string want;
  };
  const Case cases[] = {
      {make_locked_pdf({{}, {}}), "cannot parse PDF: Decryption(PasswordProtected)"},
      {"no pdf here", "cannot parse PDF: Invalid"},
      {"%PDF-1.4\nnot really\n", "cannot parse PDF: Invalid"},
      {make_pdf({}), "PDF has no pages"},
  };
  for (const Case& c : cases) {
    Started s;
    start(s, c.bytes);
    // The launch succeeds even for these documents: it is the helper that finds them unreadable,
    // so the refusal arrives as a message and not as an error from start().
    ASSERT_TRUE(s.window.ok()) << s.window.error();
    ASSERT_TRUE(eventually([&] { return s.take(1); }, 60s)) << c.want;
    ASSERT_EQ(s.failures.size(), 1u);
    EXPECT_EQ(s.failures[0], c.want);
    EXPECT_FALSE(s.sizes);
    // Waiting for the renderer to end before counting repaints means that a late second one would
    // be noticed.
    EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
    EXPECT_EQ(s.ctx->repaint_requests(), 1u);
  }
}

TEST(PdfRenderThread, AHelperThatDiesHangsOrBabblesIsOneMessage) {
  const std::string pdf = make_pdf({{}});
  struct Case {
    const char* what;
    std::string then;  // the stand-in helper's behaviour after reading the document
    bool opens;
    std::string want;
    Limits limits = {};  // short only where the helper hangs
  };
  // Each of these shortens one phase only, so the timeout message in a hanging case must come from
  // that phase.
  const Limits hang_opening{500ms, PDF_PAGE_TIME_LIMIT}, hang_on_page{PDF_OPEN_TIME_LIMIT, 500ms};
  // The scripts end in exec so that sleep takes the place of the shell, and killing the helper
  // kills the sleeper as well. Where a wrong answer is followed by a sleep, the helper is still
  // alive, so the message must come from the bytes it sent and not from its end.
  const Case cases[] = {
      {"dies while parsing", "kill -KILL $$", false, "the PDF renderer stopped (signal 9)"},
      {"exits while parsing", "exit 3", false, "the PDF renderer stopped (exit status 3)"},
      {"hangs while parsing", "exec sleep 600", false, "the PDF took too long to render", hang_opening},
      {"claims no pages", "printf 'S\\000\\000\\000\\000'", false, PDF_REPLY_DAMAGED},
      {"dies on a page", ONE_LETTER_PAGE + READ_REQUEST + "kill -KILL $$", true, "the PDF renderer stopped (signal 9)"},
      {"hangs on a page", ONE_LETTER_PAGE + READ_REQUEST + "exec sleep 600", true, "the PDF took too long to render",
       hang_on_page},
      {"answers a page too large", ONE_LETTER_PAGE + READ_REQUEST + "printf 'P\\000\\000\\000\\000\\377\\377\\000\\000\\377\\377\\000\\000'; exec sleep 600",
       true, PDF_REPLY_DAMAGED},
      {"answers another page", ONE_LETTER_PAGE + READ_REQUEST + "printf 'P\\007\\000\\000\\000\\001\\000\\000\\000\\001\\000\\000\\000'; exec sleep 600",
       true, PDF_REPLY_DAMAGED},
      {"drops a page never cancelled", ONE_LETTER_PAGE + READ_REQUEST + "printf 'X\\001\\000\\000\\000'; exec sleep 600",
       true, PDF_REPLY_DAMAGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started s;
    // The script throws the document away, so only its length matters here; it has to match for
    // the script to stop reading at the right byte.
    start(s, pdf, fake_helper(pdf.size(), c.then), c.limits);
    ASSERT_TRUE(s.window.ok()) << s.window.error();
    ASSERT_TRUE(eventually([&] { return s.take(1); }, 60s));
    EXPECT_TRUE(s.pages.empty());
    // The sizes are sent before any page, so a helper that fails on a page has already reported
    // them, while one that fails during parsing has not.
    EXPECT_EQ(s.sizes.has_value(), c.opens);
    ASSERT_EQ(s.failures.size(), 1u);
    EXPECT_EQ(s.failures[0], c.want);
    // The thread is done, its helper reaped; no further message follows.
    EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
    PdfPageMessage m;
    // A message still queued would come back as Value, so this one check covers both that nothing
    // more was sent and that the sender is gone.
    EXPECT_EQ(s.receiver->try_recv(m), RecvStatus::Disconnected);
  }
}

TEST(PdfRenderThread, AHelperThatEndsOrSpeaksWhileNothingIsAskedIsOneMessage) {
  const std::string pdf = make_pdf({{}});
  struct Case {
    const char* what;
    std::string then;
    std::string want;
  };
  // An exit with status 0 is still a failure, because the helper is expected to stay for further
  // requests. The one that closes its output goes on sleeping, so it ends by being killed, hence
  // signal 9.
  const Case cases[] = {
      {"exits", ONE_LETTER_PAGE + "exit 0", "the PDF renderer stopped (exit status 0)"},
      {"closes its output", ONE_LETTER_PAGE + "exec sleep 600 >&-", "the PDF renderer stopped (signal 9)"},
      {"answers what nobody asked", ONE_LETTER_PAGE + "printf 'P'; exec sleep 600", PDF_REPLY_DAMAGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started s;
    // With no pages shown, show() is not called and no request is outstanding, so the renderer has
    // to notice the helper's end or stray byte while idle.
    start(s, pdf, fake_helper(pdf.size(), c.then), {}, 0);
    ASSERT_TRUE(s.window.ok()) << s.window.error();
    ASSERT_TRUE(eventually([&] { return s.take(1); }, 60s));
    EXPECT_TRUE(s.sizes);
    ASSERT_EQ(s.failures.size(), 1u);
    EXPECT_EQ(s.failures[0], c.want);
    EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
  }
}

TEST(PdfRenderThread, HelperFailureTexts) {
  struct Case {
    ChildEnd end;
    bool timed_out;
    std::string read_error, want;
  };
  // The first number of a ChildEnd is the exit status, -1 when a signal ended the run. SIGKILL
  // alone does not mean a timeout: it reads so only with the timed_out flag, and a read error
  // takes precedence over it, since a helper that sent nonsense may be killed afterwards. SIGXCPU,
  // the signal for used-up processor time, counts as too long without the flag.
  const Case cases[] = {
      {{-1, SIGKILL}, true, "", "the PDF took too long to render"},
      {{-1, SIGXCPU}, false, "", "the PDF took too long to render"},
      {{-1, SIGSEGV}, false, "", "the PDF renderer stopped (signal 11)"},
      {{2, 0}, false, "", "the PDF renderer stopped (exit status 2)"},
      {{-1, SIGKILL}, false, PDF_REPLY_DAMAGED, PDF_REPLY_DAMAGED},
  };
  for (const Case& c : cases) EXPECT_EQ(pdf_helper_failure(c.end, c.timed_out, c.read_error), c.want);
}

TEST(PdfRenderThread, AMissingHelperIsAnErrorAtOpen) {
  Started s;
  start(s, make_pdf({{}}), {"/nonexistent/tarn-decode", "pdf"});
  ASSERT_FALSE(s.window.ok());
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the reason after it open.
  EXPECT_EQ(s.window.error().rfind("cannot start the PDF renderer: ", 0), 0u) << s.window.error();
}

TEST(PdfPoppler, LockedDocumentIsRefusedBeforeItsPagesAreRead) {
  // Parses in the test process itself, with no helper or channel between, so the error is the
  // parser's own text.
  auto sizes = read_pdf_page_sizes(make_locked_pdf({{}, {}}));
  ASSERT_FALSE(sizes.ok());
  EXPECT_EQ(sizes.error(), "cannot parse PDF: Decryption(PasswordProtected)");
  // The same pages without the lock open as usual.
  auto plain = read_pdf_page_sizes(make_pdf({{}, {}}));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value().size(), 2u);
}

TEST(PdfPoppler, WhatCannotBeOpenedIsNamedByItsFailure) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string want;
  };
  // An encryption dictionary that names a known handler, version and revision but has neither /O
  // nor /U, the entries a password is checked against.
  const std::string no_keys = "/Filter /Standard /V 1 /R 2 /P -44";
  // The encrypted cases change one thing at a time, to tell the errors apart: an unknown handler
  // or version is an unsupported algorithm, whereas an unknown revision or absent keys make the
  // encryption invalid. Keys that are present but too short are reported like a wrong password.
  const Case cases[] = {
      {"no PDF", "no pdf here", "cannot parse PDF: Invalid"},
      {"a header and nothing", "%PDF-1.4\nnot really\n", "cannot parse PDF: Invalid"},
      {"empty", "", "cannot parse PDF: Invalid"},
      {"cut short", make_pdf({{}}).substr(0, 60), "cannot parse PDF: Invalid"},
      {"a user password", make_locked_pdf({{}}), "cannot parse PDF: Decryption(PasswordProtected)"},
      {"short keys", make_encrypted_pdf({{}}, standard_encryption(1, 2, "AAAA")),
       "cannot parse PDF: Decryption(PasswordProtected)"},
      {"an unknown handler", make_encrypted_pdf({{}}, "/Filter /Unheard /V 1 /R 2 /P -44"),
       "cannot parse PDF: Decryption(UnsupportedAlgorithm)"},
      {"an unknown version", make_encrypted_pdf({{}}, standard_encryption(9, 2)),
       "cannot parse PDF: Decryption(UnsupportedAlgorithm)"},
      {"an unknown revision", make_encrypted_pdf({{}}, standard_encryption(1, 9)),
       "cannot parse PDF: Decryption(InvalidEncryption)"},
      {"no keys", make_encrypted_pdf({{}}, no_keys), "cannot parse PDF: Decryption(InvalidEncryption)"},
      {"no pages", make_pdf({}), "PDF has no pages"},
  };
  for (const Case& c : cases) {
    auto sizes = read_pdf_page_sizes(c.bytes);
    ASSERT_FALSE(sizes.ok()) << c.what;
    EXPECT_EQ(sizes.error(), c.want) << c.what;
  }
}

}  // namespace
}  // namespace tarn::test
