// PDF pages rendered in the helper process: the pixel size of each page (boxes, rotation, the
// side clamp), a locked or broken document refused at open, and a helper that dies, hangs or
// answers nonsense reported as a message while the editor carries on.
#include "viewers/pdf_render.h"

#include <gtest/gtest.h>
#include <signal.h>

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

struct Started {
  Result<PdfRendering> rendering = make_error("not started");
  std::optional<Receiver<PdfPageMessage>> receiver;
  std::shared_ptr<GuiHandle> ctx = std::make_shared<GuiHandle>();
  std::map<size_t, RgbaImage> pages;
  std::vector<std::string> failures;

  // Takes what arrived; true once `want` pages or a failure are there.
  bool take(size_t want) {
    PdfPageMessage m;
    while (receiver->try_recv(m) == RecvStatus::Value) {
      if (auto* page = std::get_if<PdfPageRendered>(&m)) pages[page->index] = std::move(page->image);
      else failures.push_back(std::get<PdfRenderFailed>(m).text);
    }
    return pages.size() >= want || !failures.empty();
  }
  ~Started() {
    receiver.reset();  // the document is gone: the thread ends and kills its helper
    eventually([] { return running_pdf_renderers() == 0; }, 60s);
  }
};

void start(Started& s, std::string bytes, std::vector<std::string> command = pdf_helper_command(),
           std::chrono::milliseconds page_limit = PDF_PAGE_TIME_LIMIT) {
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  s.receiver.emplace(std::move(receiver));
  PdfRenderRequest request{std::move(command), std::move(bytes)};
  request.page_limit = page_limit;
  s.rendering = start_pdf_renderer(std::move(request), std::move(sender), s.ctx);
}

// A stand-in helper: a shell script that reads the document and then does `then`.
std::vector<std::string> fake_helper(size_t file_bytes, const std::string& then) {
  return {"sh", "-c", "head -c " + std::to_string(8 + file_bytes) + " >/dev/null; " + then};
}
// Its answer for one page of 612 x 792 points (the floats' bytes, little-endian, in octal).
const std::string ONE_LETTER_PAGE = "printf 'S\\001\\000\\000\\000\\000\\000\\031D\\000\\000FD'; ";
const std::string READ_REQUEST = "head -c 4 >/dev/null; ";

TEST(PdfPagePixels, TwoPixelsPerPointClampedAndCappedForHugePages) {
  struct Case {
    float width, height;
    uint32_t want_w, want_h;
  };
  const Case cases[] = {
      {A4_WIDTH_PT, A4_HEIGHT_PT, 1190, 1683},
      {A4_HEIGHT_PT, A4_WIDTH_PT, 1683, 1190},
      {612, 792, 1224, 1584},
      {1, 1, 2, 2},
      {0.75f, 1.25f, 1, 2},  // truncated, not rounded
      {0, 100, 0, 200},
  };
  for (const Case& c : cases) {
    PdfPixelSize got = pdf_page_pixels(c.width, c.height);
    EXPECT_EQ(got.width, c.want_w) << c.width << " x " << c.height;
    EXPECT_EQ(got.height, c.want_h) << c.width << " x " << c.height;
    EXPECT_EQ(got.scale, PDF_RENDER_SCALE);
  }
  // A page too large for one image keeps its aspect at a lower scale, within the pixel budget.
  PdfPixelSize poster = pdf_page_pixels(14400, 7200);
  EXPECT_LT(poster.scale, PDF_RENDER_SCALE);
  EXPECT_LE(double(poster.width) * poster.height, PDF_PAGE_PIXELS);
  EXPECT_NEAR(double(poster.width) / poster.height, 2.0, 0.01);
  // A long strip stays below the side clamp even when its area is small.
  PdfPixelSize strip = pdf_page_pixels(40000, 1);
  EXPECT_LE(strip.width, 65535u);
  EXPECT_GT(strip.width, 60000u);
}

TEST(PdfRenderThread, PageImagesFollowBoxesAndRotationOneRepaintEach) {
  Started s;
  start(s, make_pdf({{"0 0 612 792", "", 0},
                     {"0 0 612 792", "", 90},
                     {"0 0 612 792", "", 270},
                     {"0 0 612 792", "1000 1000 1200 1200", 0},
                     {"0 0 612 792", "100 100 300 200", 0}}));
  ASSERT_TRUE(s.rendering.ok()) << s.rendering.error();
  ASSERT_EQ(s.rendering->sizes.size(), 5u);
  EXPECT_EQ(s.rendering->sizes[1], (PdfPageSize{792, 612}));
  ASSERT_TRUE(eventually([&] { return s.take(5); }, 60s));
  ASSERT_TRUE(s.failures.empty()) << s.failures[0];
  struct Want {
    uint32_t w, h;
  };
  const Want want[] = {{1224, 1584}, {1584, 1224}, {1584, 1224}, {1190, 1683}, {400, 200}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.pages[i].width, want[i].w) << "page " << i;
    EXPECT_EQ(s.pages[i].height, want[i].h) << "page " << i;
    EXPECT_EQ(s.pages[i].pixels.size(), size_t(want[i].w) * want[i].h * 4);
  }
  // White paper with the blue square near the lower left, as RGBA.
  const RgbaImage& first = s.pages[0];
  EXPECT_EQ(first.pixels[0], 255);
  const uint8_t* blue = &first.pixels[(size_t(742 * 2) * first.width + 100) * 4];
  EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(blue[2], 255);
  EXPECT_EQ(s.ctx->repaint_requests(), 5u);
}

TEST(PdfRenderThread, LockedOrBrokenDocumentsAreRefusedAtOpen) {
  struct Case {
    std::string bytes;
    std::string want_prefix;
  };
  const Case cases[] = {
      {make_locked_pdf({{}, {}}), "cannot parse PDF: Decryption(PasswordProtected)"},
      {"no pdf here", "cannot parse PDF: "},
      {"%PDF-1.4\nnot really\n", "cannot parse PDF: "},
      {make_pdf({}), "PDF has no pages"},
  };
  for (const Case& c : cases) {
    Started s;
    start(s, c.bytes);
    ASSERT_FALSE(s.rendering.ok()) << c.want_prefix;
    EXPECT_EQ(s.rendering.error().rfind(c.want_prefix, 0), 0u) << s.rendering.error();
    EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
    EXPECT_EQ(s.ctx->repaint_requests(), 0u);
  }
}

TEST(PdfRenderThread, AHelperThatDiesHangsOrBabblesIsOneMessage) {
  const std::string pdf = make_pdf({{}});
  struct Case {
    const char* what;
    std::string then;  // the stand-in helper's behaviour after reading the document
    bool opens;
    std::string want;
  };
  const Case cases[] = {
      {"dies while parsing", "kill -KILL $$", false, "the PDF renderer stopped (signal 9)"},
      {"exits while parsing", "exit 3", false, "the PDF renderer stopped (exit status 3)"},
      {"claims no pages", "printf 'S\\000\\000\\000\\000'", false, PDF_REPLY_DAMAGED},
      {"dies on a page", ONE_LETTER_PAGE + READ_REQUEST + "kill -KILL $$", true, "the PDF renderer stopped (signal 9)"},
      {"hangs on a page", ONE_LETTER_PAGE + READ_REQUEST + "exec sleep 600", true, "the PDF took too long to render"},
      {"answers a page too large", ONE_LETTER_PAGE + READ_REQUEST + "printf 'P\\000\\000\\000\\000\\377\\377\\000\\000\\377\\377\\000\\000'; exec sleep 600",
       true, PDF_REPLY_DAMAGED},
      {"answers another page", ONE_LETTER_PAGE + READ_REQUEST + "printf 'P\\007\\000\\000\\000\\001\\000\\000\\000\\001\\000\\000\\000'; exec sleep 600",
       true, PDF_REPLY_DAMAGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started s;
    start(s, pdf, fake_helper(pdf.size(), c.then), 500ms);
    if (!c.opens) {
      ASSERT_FALSE(s.rendering.ok());
      EXPECT_EQ(s.rendering.error(), c.want);
      continue;
    }
    ASSERT_TRUE(s.rendering.ok()) << s.rendering.error();
    ASSERT_TRUE(eventually([&] { return s.take(1); }, 60s));
    EXPECT_TRUE(s.pages.empty());
    ASSERT_EQ(s.failures.size(), 1u);
    EXPECT_EQ(s.failures[0], c.want);
    // The thread is done, its helper reaped; no further message follows.
    EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
    PdfPageMessage m;
    EXPECT_EQ(s.receiver->try_recv(m), RecvStatus::Disconnected);
  }
}

TEST(PdfRenderThread, HelperFailureTexts) {
  struct Case {
    ChildEnd end;
    bool timed_out;
    std::string read_error, want;
  };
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
  ASSERT_FALSE(s.rendering.ok());
  EXPECT_EQ(s.rendering.error().rfind("cannot start the PDF renderer: ", 0), 0u) << s.rendering.error();
}

TEST(PdfPoppler, LockedDocumentIsRefusedBeforeItsPagesAreRead) {
  auto sizes = read_pdf_page_sizes(make_locked_pdf({{}, {}}));
  ASSERT_FALSE(sizes.ok());
  EXPECT_EQ(sizes.error(), "cannot parse PDF: Decryption(PasswordProtected)");
  // The same pages without the lock open as usual.
  auto plain = read_pdf_page_sizes(make_pdf({{}, {}}));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value().size(), 2u);
}

}  // namespace
}  // namespace tarn::test
