// A frame is shown only with the glyphs it drew: text drawn for the first time (an emoji in a
// file opened at start, a rare letter) must never reach the screen as the fallback mark, and a
// frame that keeps asking for new glyphs past its redraws is not shown at all.
#include "app/glyph_frame.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "app/headless.h"
#include "support/fixtures.h"
#include "support/frame_driver.h"
#include "support/glyph_quads.h"

namespace tarn::test {
namespace {

int fallback_quads(const std::vector<DrawnGlyph>& glyphs) {
  int n = 0;
  for (const DrawnGlyph& g : glyphs) n += g.id == g.font->FallbackChar;
  return n;
}

TEST(GlyphFrame, EveryFrameShowsTheGlyphsItDrew) {
  TempDir dir;
  // An emoji (a private-use slot of ours), a Cyrillic letter and a mathematical letter the
  // start-up atlas lacks; a second file adds new ones while the first is on screen.
  auto first = dir.write("smile.txt", "grin \U0001F600 zhe \u0416 script \U0001D4B3\n");
  auto second = dir.write("more.txt", "rocket \U0001F680 ye \u0454\n");
  AppState app = make_test_app();
  HeadlessUi ui;
  ui.attach(app);
  open_file(app, first);
  for (int frame = 0; frame < 4; ++frame) {
    ui.frame(app);
    EXPECT_TRUE(ui.glyphs_ready()) << "frame " << frame;
    EXPECT_EQ(fallback_quads(drawn_glyphs()), 0) << "frame " << frame << " drew the fallback mark";
  }
  open_file(app, second);
  for (int frame = 0; frame < 3; ++frame) {
    ui.frame(app);
    EXPECT_EQ(fallback_quads(drawn_glyphs()), 0) << "after the second file, frame " << frame;
  }
  // The emoji was really drawn, in its own colours.
  const ImWchar rocket = static_cast<ImWchar>(ui.glyphs().to_display(U'\U0001F680'));
  bool drawn = false;
  for (const DrawnGlyph& g : drawn_glyphs()) drawn = drawn || (g.id == rocket && g.font->FindGlyph(rocket)->Colored);
  EXPECT_TRUE(drawn);
}

// The redraw bound: a frame whose every redraw shows text the one before did not is reported
// unready (the host draws it again instead of showing it); one that settles is ready; a
// character no font has never holds a frame back.
TEST(GlyphFrame, RedrawsAreBoundedAndUnreadyFramesAreReported) {
  struct Case {
    const char* name;
    int new_text_rounds;  // redraws that still ask for a glyph never asked for before
    char32_t absent;      // a character drawn in every round (0: none)
    bool ready;
  };
  const Case cases[] = {
      {"settles in the budget", GLYPH_REDRAWS - 1, 0, true},
      {"keeps asking", GLYPH_REDRAWS + 3, 0, false},
      {"absent from every font", 0, U'\u0378', true},
  };
  for (const Case& c : cases) {
    HeadlessUi ui;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    GlyphLayer& glyphs = ui.glyphs();
    char32_t next = U'\u0410';  // Cyrillic capitals: each one new to the atlas
    int rounds = 0;
    auto draw = [&] {
      if (rounds++ < c.new_text_rounds) glyphs.to_display(next++);
      if (c.absent) glyphs.to_display(c.absent);
    };
    draw();
    int uploads = 0;
    const bool ready = redraw_until_glyphs_ready(glyphs, atlas, GLYPH_REDRAWS, [&](const AtlasUpload&) { ++uploads; }, draw);
    EXPECT_EQ(ready, c.ready) << c.name;
    EXPECT_LE(rounds, GLYPH_REDRAWS + 1) << c.name;
    EXPECT_EQ(uploads > 0, c.new_text_rounds > 0) << c.name;
  }
}

}  // namespace
}  // namespace tarn::test
