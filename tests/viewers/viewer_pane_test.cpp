// The viewer panes' housekeeping without a frame: the GIF clock, info texts, fit zooms, the
// Markdown preview's width and draining a PDF's page channel within a frame's budget.
#include "viewers/viewer_pane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/channel.h"
#include "viewers/pdf_render.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

ImageView gif_view(std::vector<int> delays_ms) {
  ImageView v;
  for (int d : delays_ms) {
    RgbaImage img{1, 1, {0, 0, 0, 255}};
    v.frames.push_back(ImageFrame{img, std::chrono::milliseconds(d)});
    v.total_duration += std::chrono::milliseconds(d);
  }
  v.width = v.height = 1;
  v.started = std::chrono::steady_clock::time_point(10s);
  return v;
}

TEST(ViewerPane, AnimationFrameFollowsTheClock) {
  ImageView v = gif_view({100, 20, 20});
  auto at = [&](std::chrono::milliseconds t) { return animation_frame_index(v, v.started + t); };
  EXPECT_EQ(at(0ms), 0u);
  EXPECT_EQ(at(99ms), 0u);
  EXPECT_EQ(at(100ms), 1u);
  EXPECT_EQ(at(130ms), 2u);
  EXPECT_EQ(at(150ms), 0u);  // the 140 ms period wrapped
  EXPECT_EQ(at(270ms), 2u);
  EXPECT_EQ(animation_frame_index(v, v.started - 5s), 0u);  // a clock that reads earlier
  ImageView still = gif_view({100});
  EXPECT_EQ(animation_frame_index(still, still.started + 500ms), 0u);
  ImageView zero = gif_view({0, 0});
  EXPECT_EQ(animation_frame_index(zero, zero.started + 7ms), 0u);
}

TEST(ViewerPane, InfoTextByKind) {
  ImageView v = gif_view({100, 20, 20});
  v.width = 320;
  v.height = 200;
  EXPECT_EQ(image_info_text(v), "Animated GIF 320\u00d7200 \u00b7 3 frames");
  ImageView still = gif_view({100});
  still.width = 4000;
  still.height = 3000;
  EXPECT_EQ(image_info_text(still), "Image 4000\u00d73000");
  still.is_svg = true;
  EXPECT_EQ(image_info_text(still), "SVG 4000\u00d73000");
}

TEST(ViewerPane, FitZooms) {
  ImageView v = gif_view({100});
  v.width = 4000;
  v.height = 3000;
  EXPECT_NEAR(effective_image_zoom(v, 816, 648), 0.2f, 1e-6);
  v.width = v.height = 100;
  EXPECT_FLOAT_EQ(effective_image_zoom(v, 816, 648), 1.0f);  // never enlarged
  v.width = v.height = 100000;
  EXPECT_FLOAT_EQ(effective_image_zoom(v, 816, 648), 0.01f);
  v.zoom = ViewerZoomCustom{3.5f};
  EXPECT_FLOAT_EQ(effective_image_zoom(v, 816, 648), 3.5f);

  PdfView pdf;
  set_pdf_pages(pdf, {{612, 792}, {300, 300}});
  EXPECT_FLOAT_EQ(effective_pdf_zoom(pdf, 652), 1.0f);
  EXPECT_FLOAT_EQ(effective_pdf_zoom(pdf, 50), 0.05f);
  EXPECT_FLOAT_EQ(effective_pdf_zoom(pdf, 1264), 2.0f);  // no upper bound
  pdf.zoom = ViewerZoomCustom{0.5f};
  EXPECT_FLOAT_EQ(effective_pdf_zoom(pdf, 652), 0.5f);
}

TEST(ViewerPane, MarkdownPreviewWidth) {
  struct Case {
    float avail, min, max, initial;
  } cases[] = {{1000, 150, 850, 500}, {250, 100, 150, 125}, {400, 150, 250, 200}, {300, 150, 150, 150}};
  for (const Case& c : cases) {
    PanelWidthRange r = markdown_preview_width(c.avail);
    EXPECT_FLOAT_EQ(r.min, c.min) << c.avail;
    EXPECT_FLOAT_EQ(r.max, c.max) << c.avail;
    EXPECT_FLOAT_EQ(r.initial, c.initial) << c.avail;
  }
}

TEST(ViewerPane, DrainTakesEveryWaitingPageAndAFailure) {
  std::vector<uint64_t> released;  // outlives the view, whose textures report here
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  PdfView v;
  v.pages.resize(3);
  v.receiver = std::make_shared<Receiver<PdfPageMessage>>(std::move(receiver));
  std::vector<std::string> names;
  uint64_t next = 10;
  TextureUpload upload = [&](const RgbaImage&, const std::string& name) {
    names.push_back(name);
    auto t = std::make_shared<GpuTexture>();
    t->id = next++;
    t->release = [&released](uint64_t id) { released.push_back(id); };
    return t;
  };
  sender.send(PdfPageRendered{2, RgbaImage{1, 1, {1, 2, 3, 4}}});
  sender.send(PdfPageRendered{0, RgbaImage{1, 1, {1, 2, 3, 4}}});
  EXPECT_EQ(drain_pdf_channel(v, upload), 2u);
  EXPECT_EQ(v.rendered, 2u);
  EXPECT_EQ(names, (std::vector<std::string>{"pdf_2", "pdf_0"}));
  EXPECT_FALSE(v.pages[0].pending());
  EXPECT_TRUE(v.pages[1].pending());
  // A page sent again replaces (and releases) the texture its slot held.
  sender.send(PdfPageRendered{0, RgbaImage{1, 1, {1, 2, 3, 4}}});
  sender.send(PdfRenderFailed{"broken xref"});
  EXPECT_EQ(drain_pdf_channel(v, upload), 2u);
  EXPECT_EQ(released, (std::vector<uint64_t>{11}));
  EXPECT_EQ(v.error, "broken xref");
  // An empty or closed channel is no error.
  EXPECT_EQ(drain_pdf_channel(v, upload), 0u);
  sender = Sender<PdfPageMessage>();
  EXPECT_EQ(drain_pdf_channel(v, upload), 0u);
}

TEST(ViewerPane, DrainStopsAtTheFramesBudget) {
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  PdfView v;
  v.pages.resize(300);
  v.receiver = std::make_shared<Receiver<PdfPageMessage>>(std::move(receiver));
  for (size_t i = 0; i < 300; ++i) sender.send(PdfPageRendered{i, RgbaImage{1, 1, {1, 2, 3, 4}}});
  std::vector<size_t> order;
  TextureUpload quick = [&](const RgbaImage&, const std::string& name) {
    order.push_back(std::stoul(name.substr(4)));
    return std::make_shared<GpuTexture>();
  };
  // A page budget: everything waiting is not taken at once.
  EXPECT_EQ(drain_pdf_channel(v, quick), PDF_DRAIN_PAGES);
  EXPECT_EQ(v.rendered, PDF_DRAIN_PAGES);
  // A time budget: an upload slower than it ends the frame's share after that page.
  TextureUpload slow = [&](const RgbaImage& image, const std::string& name) {
    std::this_thread::sleep_for(PDF_DRAIN_TIME + 2ms);
    return quick(image, name);
  };
  EXPECT_EQ(drain_pdf_channel(v, slow), 1u);
  // Frame after frame, every page arrives in order.
  for (int i = 0; i < 1000 && drain_pdf_channel(v, quick) > 0; ++i) {
  }
  EXPECT_EQ(v.rendered, 300u);
  ASSERT_EQ(order.size(), 300u);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

}  // namespace
}  // namespace tarn::test
