// The PDF helper process (`tarn-decode pdf`) spoken to over its pipes: pages rendered at the
// scale asked for, answered in the order asked, a request cancelled before it was started
// answered as dropped without rendering, and a request for a page that does not exist ending
// the helper.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "support/picture_bytes.h"
#include "viewers/pdf_render.h"
#include "viewers/pdf_wire.h"

namespace tarn::test {
namespace {

struct Helper {
  PipedChild child;
  Helper() {
    // A helper that died must not end the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    ProcessRequest request;
    request.argv = pdf_helper_command();
    auto started = start_piped_child(request);
    EXPECT_TRUE(started.ok()) << started.error();
    if (started) child = *started;
  }
  ~Helper() { end_piped_child(child, true); }
  void send(const std::string& bytes) { ASSERT_TRUE(write_all(child.to_child, bytes).ok()); }
  PdfWireRead reader() {
    return [this](char* out, size_t n) { return read_exact(child.from_child, out, n); };
  }
};

TEST(PdfHelper, AnswersInOrderAtTheScaleAskedAndDropsWhatWasCancelledFirst) {
  Helper h;
  const std::string pdf = make_pdf({{"0 0 612 792", "", 0}, {"0 0 300 200", "", 0}, {"0 0 612 792", "", 90}});
  h.send(pdf_bytes_header(pdf.size()) + pdf);
  // One write: the helper takes these together, so page 1 is dropped before it can start.
  h.send(pdf_page_request(0, 1.5f) + pdf_page_request(1, 1.0f) + pdf_cancel_request(1) + pdf_page_request(2, 0.5f));
  auto sizes = read_pdf_sizes_reply(h.reader(), pdf.size());
  ASSERT_TRUE(sizes.ok()) << sizes.error();
  EXPECT_EQ(sizes->size(), 3u);
  auto first = read_pdf_page_reply(h.reader(), 0);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(first->has_value());
  EXPECT_EQ((*first)->image.width, 918u);  // 612 × 1.5
  EXPECT_EQ((*first)->image.height, 1188u);
  auto second = read_pdf_page_reply(h.reader(), 1);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_FALSE(second->has_value());  // dropped, never rendered
  auto third = read_pdf_page_reply(h.reader(), 2);
  ASSERT_TRUE(third.ok()) << third.error();
  ASSERT_TRUE(third->has_value());
  EXPECT_EQ((*third)->image.width, 396u);  // turned, at half scale
  EXPECT_EQ((*third)->image.height, 306u);
  // A page that does not exist is no request of ours: the helper ends.
  h.send(pdf_page_request(3, 1.0f));
  char tag = 0;
  EXPECT_FALSE(read_exact(h.child.from_child, &tag, 1).ok());
  ChildEnd end = end_piped_child(h.child, false);
  EXPECT_EQ(end.exit_code, 2);
}

TEST(PdfHelper, ACancelForAPageNotQueuedChangesNothing) {
  Helper h;
  const std::string pdf = make_pdf({{}, {}});
  h.send(pdf_bytes_header(pdf.size()) + pdf);
  h.send(pdf_cancel_request(1) + pdf_page_request(1, 1.0f));
  ASSERT_TRUE(read_pdf_sizes_reply(h.reader(), pdf.size()).ok());
  auto page = read_pdf_page_reply(h.reader(), 1);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_TRUE(page->has_value());
  // The editor closing its end ends the helper quietly.
  ::close(h.child.to_child);
  h.child.to_child = -1;
  ChildEnd end = end_piped_child(h.child, false);
  EXPECT_EQ(end.exit_code, 0);
}

}  // namespace
}  // namespace tarn::test
