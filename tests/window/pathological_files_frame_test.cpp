// Files that once held the window for seconds, opened in whole headless frames: each frame does
// a bounded amount of work (counted, not timed), a close request is answered by the next frame
// while the file is still being shown, and the work ends.
#include <gtest/gtest.h>

#include "support/frame_driver.h"
#include "viewers/markdown_cache.h"

namespace tarn::test {
namespace {

struct PathologicalFrames : ::testing::Test {
  TempDir dir;
  TempDir home;
  ScopedHome scoped{home.path()};
  AppState app = make_test_app();
  HeadlessUi ui;
  void SetUp() override {
    ui.attach(app);
    app.terminal.visible = false;
  }
  // A close request; the exit status it ended the process with, or none.
  std::optional<int> request_close() {
    FrameInput input;
    input.close_requested = true;
    try {
      ui.frame(app, input);
    } catch (const ProcessExit& e) {
      return e.status;
    }
    return std::nullopt;
  }
};

// A paragraph of 150,000 links in Split mode: the preview fills in a frame's work at a time.
TEST_F(PathologicalFrames, AParagraphOfLinksFillsInOverFramesOfBoundedWork) {
  open_file(app, dir.write("links.md", repeated("[l](u)\n", 150'000)));
  ASSERT_EQ(app.active().markdown_mode, MarkdownMode::Split);
  MarkdownCache& cache = markdown_cache_of(app.active());
  size_t frames = 0;
  while (!markdown_complete(cache)) {
    ASSERT_LT(++frames, 500u);
    const size_t parsed = cache.parse.parsed;
    const size_t blocks = cache.layout_run.next_block;
    ui.frame(app);
    EXPECT_LE(cache.parse.parsed - parsed, MARKDOWN_FRAME_WORK + MARKDOWN_PIECE_BYTES) << "frame " << frames;
    EXPECT_GT(cache.parse.parsed + cache.layout_run.next_block, parsed + blocks) << "each frame gets on";
  }
  EXPECT_GT(frames, 1u);
  EXPECT_EQ(cache.doc.links.size(), 150'000u);
  EXPECT_GT(cache.layout.rows.size(), 1000u);
}

TEST_F(PathologicalFrames, ACloseRequestIsAnsweredWhileAPageFillsIn) {
  open_file(app, dir.write("links.md", repeated("[l](u)\n", 150'000)));
  ui.frame(app);
  ASSERT_FALSE(markdown_complete(markdown_cache_of(app.active())));
  EXPECT_EQ(request_close(), std::optional<int>(0));
}

TEST_F(PathologicalFrames, ACloseRequestIsAnsweredWithALetterUnderAMillionMarksOpen) {
  open_file(app, dir.write("marks.txt", "a" + repeated("\u0301", 1'000'000) + "\n"));
  ui.frame(app);
  ui.frame(app);
  EXPECT_EQ(request_close(), std::optional<int>(0));
}

}  // namespace
}  // namespace tarn::test
