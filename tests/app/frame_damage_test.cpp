// What a changed frame must redraw: damage from two recorded frames (plain records), and the
// recording of ImGui's draw data that feeds it.
#include "app/frame_damage.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app/draw_record.h"
#include "app/headless.h"
#include "support/ui_test_frame.h"

namespace tarn::test {
namespace {

DrawPrimitive prim(uint64_t key, PixelRect r) { return DrawPrimitive{key, r}; }

DrawRecord record(std::vector<DrawPrimitive> prims, int w = 1000, int h = 800) {
  return DrawRecord{w, h, std::move(prims)};
}

// A screen of text rows (two triangles per glyph), like an editor's.
std::vector<DrawPrimitive> text_rows(int rows, int cols) {
  std::vector<DrawPrimitive> out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      for (int t = 0; t < 2; ++t)
        out.push_back(prim(uint64_t(r) << 32 | uint64_t(c) << 1 | uint64_t(t), {c * 8, r * 16, c * 8 + 8, r * 16 + 16}));
  return out;
}

TEST(FrameDamage, WhatChangedIsRedrawnAndNothingElse) {
  const auto text = text_rows(40, 100);
  const PixelRect caret{300, 160, 302, 176};
  auto with_caret = text;
  with_caret.insert(with_caret.begin() + 2000, prim(99, caret));

  struct Case {
    const char* name;
    std::vector<DrawPrimitive> shown, next;
    std::vector<PixelRect> expected;
  };
  auto recoloured = text;
  recoloured[10].key = 7777;  // same place, other colour
  auto removed = text;
  removed.erase(removed.begin() + 500);
  auto far_apart = text;
  far_apart[0].key = 1;                       // top left glyph
  far_apart[far_apart.size() - 1].key = 2;    // bottom right glyph
  const Case cases[] = {
      {"same frame", text, text, {}},
      {"caret appears", text, with_caret, {caret}},
      {"caret disappears", with_caret, text, {caret}},
      {"one triangle recoloured", text, recoloured, {text[10].bounds}},
      {"one triangle gone", text, removed, {text[500].bounds}},
      {"two changes far apart stay two", text, far_apart, {text[0].bounds, text.back().bounds}},
  };
  for (const Case& c : cases) {
    Damage d = frame_damage(record(c.shown), record(c.next));
    EXPECT_FALSE(d.full) << c.name;
    EXPECT_EQ(d.rects, c.expected) << c.name;
  }
}

TEST(FrameDamage, TrianglesThatOnlyChangeOrderAreRedrawnWhereTheyLie) {
  // A popup drawn under the text, then over it: same triangles, other order.
  const PixelRect popup{100, 100, 200, 150};
  auto text = text_rows(20, 50);
  auto under = text, over = text;
  under.insert(under.begin(), prim(uint64_t(1) << 60, popup));
  over.push_back(prim(uint64_t(1) << 60, popup));
  Damage d = frame_damage(record(under), record(over));
  ASSERT_FALSE(d.full);
  int64_t area = 0;
  for (const PixelRect& r : d.rects) {
    area += r.area();
    EXPECT_EQ(intersect(r, popup).empty(), false);
  }
  EXPECT_GE(area, popup.area());
  EXPECT_LT(area, 2 * popup.area());
}

TEST(FrameDamage, AFullFrameOnResizeAndWhenMostOfTheWindowChanged) {
  const auto text = text_rows(50, 125);  // fills 1000 x 800
  EXPECT_TRUE(frame_damage(record(text), record(text, 1001, 800)).full);
  auto scrolled = text;
  for (auto& p : scrolled) p.key += 1'000'000;
  EXPECT_TRUE(frame_damage(record(text), record(scrolled)).full);
  // The same triangles, half of them changed: still more than the limit of a quarter.
  auto half = text;
  for (size_t i = 0; i < half.size() / 2; ++i) half[i].key += 1'000'000;
  EXPECT_TRUE(frame_damage(record(text), record(half), DamageLimits{6, 8, 0.25}).full);
  EXPECT_FALSE(frame_damage(record(text), record(half), DamageLimits{6, 8, 0.75}).full);
}

TEST(FrameDamage, TexturesUploadedSinceTheFrameShownAreDrawnAgainWhereTheyAre) {
  // A picture's quad keyed as before: its texture name came back for another picture.
  auto scene = text_rows(20, 50);
  DrawPrimitive picture = prim(123, {500, 100, 800, 400});
  picture.texture = 7;
  scene.push_back(picture);
  Damage d = frame_damage(record(scene), record(scene));
  ASSERT_TRUE(d.none());
  damage_new_textures(d, record(scene), {9});
  EXPECT_TRUE(d.none()) << "a texture the frame does not draw";
  damage_new_textures(d, record(scene), {9, 7});
  EXPECT_EQ(d.rects, (std::vector<PixelRect>{picture.bounds}));
  // Most of the window: drawn whole.
  Damage big;
  scene.back().bounds = {0, 0, 1000, 700};
  damage_new_textures(big, record(scene), {7});
  EXPECT_TRUE(big.full);
}

TEST(FrameDamage, RepeatedTrianglesAreMatchedOneForOne) {
  // Ten identical dots; one more drawn on top of the same spot still changes its pixels.
  std::vector<DrawPrimitive> dots(10, prim(3, {10, 10, 12, 12}));
  auto more = dots;
  more.push_back(prim(3, {10, 10, 12, 12}));
  Damage d = frame_damage(record(dots), record(more));
  ASSERT_EQ(d.rects.size(), 1u);
  EXPECT_EQ(d.rects[0], (PixelRect{10, 10, 12, 12}));
}

TEST(FrameDamage, ListsEqualInBothFramesAreSkippedAndTheOthersComparedPairwise) {
  // Two windows: a text area and a status bar below it.
  auto text = text_rows(20, 50);
  std::vector<DrawPrimitive> status{prim(uint64_t(1) << 61, {0, 700, 1000, 720})};
  auto two_lists = [](std::vector<DrawPrimitive> first, uint64_t h1, std::vector<DrawPrimitive> second, uint64_t h2) {
    DrawRecord r = record({});
    r.primitives = first;
    r.primitives.insert(r.primitives.end(), second.begin(), second.end());
    r.lists = {{h1, 0, first.size()}, {h2, first.size(), r.primitives.size()}};
    return r;
  };
  auto edited = text;
  edited[7].key = 4242;
  std::vector<DrawPrimitive> new_status{prim(uint64_t(1) << 62, {0, 700, 1000, 720})};
  Damage d = frame_damage(two_lists(text, 1, status, 2), two_lists(edited, 3, new_status, 4));
  EXPECT_EQ(d.rects, (std::vector<PixelRect>{text[7].bounds, {0, 700, 1000, 720}}));
  // An equal hash means an equal list: nothing in it is looked at.
  d = frame_damage(two_lists(text, 1, status, 2), two_lists(edited, 1, new_status, 4));
  EXPECT_EQ(d.rects, (std::vector<PixelRect>{{0, 700, 1000, 720}}));
  // Another number of lists (a popup opened): the frames are compared whole.
  DrawRecord three = two_lists(edited, 3, status, 2);
  three.primitives.push_back(prim(uint64_t(1) << 63, {500, 400, 510, 410}));
  three.lists.push_back({9, three.primitives.size() - 1, three.primitives.size()});
  d = frame_damage(two_lists(text, 1, status, 2), three);
  EXPECT_EQ(d.rects, (std::vector<PixelRect>{text[7].bounds, {500, 400, 510, 410}}));
}

// ---- panes that scrolled: their pixels move ----

// A triangle as the recorder keeps it, for the move search: its own shape, one corner at
// (x, y), cut to `clip`.
DrawPrimitive placed(uint64_t shape, float x, float y, int w, int h, PixelRect clip, bool solid = false) {
  DrawPrimitive p;
  p.shape = shape;
  p.corners = {x, y, x + float(w), y, x, y + float(h)};
  p.bounds = intersect(PixelRect{int(x), int(y), int(x) + w + 1, int(y) + h + 1}, clip);
  p.clip = clip;
  p.key = shape * 0x9E3779B97F4A7C15ull ^ uint64_t(uint32_t(int(x))) << 32 ^ uint32_t(int(y));
  p.solid = solid;
  return p;
}

// A frame of two lists: the window behind (one plain colour over everything, then `over`), and
// a pane of rows cut to `view`, scrolled by `scroll` pixels; rows have shapes of their own.
struct PaneFrame {
  PixelRect view{100, 50, 900, 750};
  float scroll = 0.0f;
  std::vector<DrawPrimitive> behind;  // drawn before the pane, besides the background
  std::vector<DrawPrimitive> over;    // a list drawn after the pane (a popup)
  DrawRecord record() const {
    DrawRecord r{1000, 800, {}, {}};
    r.primitives.push_back(placed(1, 0, 0, 1000, 800, {0, 0, 1000, 800}, true));
    r.primitives.insert(r.primitives.end(), behind.begin(), behind.end());
    r.lists.push_back({11, 0, r.primitives.size()});
    const size_t pane = r.primitives.size();
    for (int row = 0; row < 200; ++row) {
      const float y = float(view.y0) + 20.0f * float(row) - scroll;
      if (y + 16 <= float(view.y0) || y >= float(view.y1)) continue;
      for (int glyph = 0; glyph < 80; ++glyph)
        r.primitives.push_back(placed(1000 + uint64_t(row) * 80 + uint64_t(glyph), float(view.x0 + 10 + 9 * glyph), y, 8, 16, view));
    }
    r.lists.push_back({uint64_t(scroll * 16) + 12, pane, r.primitives.size()});
    const size_t top = r.primitives.size();
    r.primitives.insert(r.primitives.end(), over.begin(), over.end());
    r.lists.push_back({over.empty() ? 13u : 14u, top, r.primitives.size()});
    return r;
  }
};

bool covers(const std::vector<PixelRect>& rects, const PixelRect& want) {
  for (const PixelRect& r : rects)
    if (intersect(r, want) == want) return true;
  return false;
}

TEST(FrameDamage, AScrolledPaneMovesItsPixelsAndRedrawsWhatTheMoveLeavesWrong) {
  PaneFrame top;
  PaneFrame down = top;
  down.scroll = 60.0f;  // the content goes 60 pixels up
  const PixelRect popup{300, 300, 500, 400};
  PaneFrame top_popup = top, down_popup = down;
  top_popup.over = down_popup.over = {placed(7, 300, 300, 200, 100, {0, 0, 1000, 800})};
  PaneFrame top_patch = top, down_patch = down;  // a picture under the pane, not one colour
  top_patch.behind = down_patch.behind = {placed(8, 120, 100, 50, 50, {0, 0, 1000, 800})};

  struct Case {
    const char* name;
    PaneFrame shown, next;
    PixelMove move;
    std::vector<PixelRect> must_cover;  // what the redrawn rectangles hold, at least
  };
  const PixelRect strip_below{100, 690, 900, 750};
  const Case cases[] = {
      {"scrolled down", top, down, {top.view, 0, -60}, {strip_below}},
      {"scrolled back up", down, top, {top.view, 0, 60}, {{100, 50, 900, 110}}},
      {"a popup over the pane stays over it", top_popup, down_popup, {top.view, 0, -60}, {strip_below, popup}},
      {"a picture under the pane is drawn where it was moved and where it is",
       top_patch,
       down_patch,
       {top.view, 0, -60},
       {strip_below, {120, 100, 171, 151}, {120, 50, 171, 91}}},
  };
  for (const Case& c : cases) {
    const Damage d = frame_damage(c.shown.record(), c.next.record());
    ASSERT_FALSE(d.full) << c.name;
    ASSERT_TRUE(d.move) << c.name;
    EXPECT_EQ(*d.move, c.move) << c.name;
    for (const PixelRect& r : c.must_cover) EXPECT_TRUE(covers(d.rects, r)) << c.name << ": " << r.x0 << "," << r.y0;
    int64_t area = 0;
    for (const PixelRect& r : d.rects) area += r.area();
    EXPECT_LT(area, c.shown.view.area() / 3) << c.name;
  }
}

TEST(FrameDamage, NoMoveWhenThePaneDidNotMoveByWholePixelsOrByTooSmallAStep) {
  PaneFrame a;
  PaneFrame b = a;
  b.scroll = 60.5f;
  EXPECT_FALSE(frame_damage(a.record(), b.record()).move);
  // Four pixels in a view 700 high would be copied in 174 bands.
  b.scroll = 4.0f;
  EXPECT_FALSE(frame_damage(a.record(), b.record()).move);
  EXPECT_TRUE(frame_damage(a.record(), b.record(), DamageLimits{.max_move_bands = 200}).move);
  // A change too small to look for one: the caret's blink stays a rectangle.
  DrawRecord shown = a.record(), next = shown;
  next.primitives.push_back(placed(5, 400, 400, 2, 16, {0, 0, 1000, 800}));
  next.lists.back().end = next.primitives.size();
  next.lists.back().hash = 99;
  const Damage blink = frame_damage(shown, next);
  EXPECT_FALSE(blink.move);
  EXPECT_EQ(blink.rects.size(), 1u);
}

TEST(MergeRects, NeighboursJoinAndTheCountIsCapped) {
  DamageLimits limits;
  limits.max_rects = 3;
  limits.merge_gap = 4;
  // A run of glyph cells joins into one line; distant ones stay apart until the cap.
  std::vector<PixelRect> run;
  for (int i = 0; i < 10; ++i) run.push_back({i * 8, 0, i * 8 + 8, 16});
  EXPECT_EQ(merge_rects(run, limits), (std::vector<PixelRect>{{0, 0, 80, 16}}));
  std::vector<PixelRect> spots{{0, 0, 5, 5}, {100, 0, 105, 5}, {0, 100, 5, 105}, {100, 100, 105, 105}, {300, 300, 301, 301}};
  auto merged = merge_rects(spots, limits);
  EXPECT_EQ(merged.size(), 3u);
  for (const PixelRect& s : spots) {
    bool covered = false;
    for (const PixelRect& m : merged) covered = covered || intersect(m, s) == s;
    EXPECT_TRUE(covered) << s.x0 << "," << s.y0;
  }
}

// ---- recording ImGui's draw data ----

class DrawRecordTest : public ::testing::Test {
 protected:
  HeadlessUi ui{400, 300};
  ImDrawData& frame(const std::function<void(ImDrawList*)>& draw) {
    ui_frame(ui, [&] { draw(ImGui::GetWindowDrawList()); });
    return *ImGui::GetDrawData();
  }
};

TEST_F(DrawRecordTest, TheHashFollowsWhatIsDrawn) {
  auto scene = [](float x, ImU32 col) {
    return [=](ImDrawList* dl) {
      dl->AddRectFilled(ImVec2(x, 20), ImVec2(x + 30, 40), col);
      dl->AddText(ImVec2(10, 60), IM_COL32_WHITE, "text");
    };
  };
  const uint64_t a = draw_data_hash(frame(scene(10, IM_COL32(255, 0, 0, 255))));
  EXPECT_EQ(draw_data_hash(frame(scene(10, IM_COL32(255, 0, 0, 255)))), a);
  EXPECT_NE(draw_data_hash(frame(scene(11, IM_COL32(255, 0, 0, 255)))), a);
  EXPECT_NE(draw_data_hash(frame(scene(10, IM_COL32(255, 0, 1, 255)))), a);
}

TEST_F(DrawRecordTest, TrianglesAreBoundedByTheirPixelsAndClip) {
  ImDrawData& d = frame([](ImDrawList* dl) {
    dl->AddRectFilled(ImVec2(50, 50), ImVec2(60, 70), IM_COL32(255, 255, 255, 255));
    dl->PushClipRect(ImVec2(0, 0), ImVec2(100.5f, 100.5f));
    dl->AddRectFilled(ImVec2(90, 90), ImVec2(150, 150), IM_COL32(255, 255, 255, 255));
    dl->AddRectFilled(ImVec2(200, 200), ImVec2(210, 210), IM_COL32(255, 255, 255, 255));  // clipped away
    dl->PopClipRect();
  });
  DrawRecord rec = record_draw_data(d);
  EXPECT_EQ(rec.width, 400);
  EXPECT_EQ(rec.height, 300);
  PixelRect first{}, second{};
  for (const DrawPrimitive& p : rec.primitives) {
    if (p.bounds.x0 >= 49 && p.bounds.x1 <= 62 && p.bounds.y0 >= 49 && p.bounds.y1 <= 72) first = unite(first, p.bounds);
    if (p.bounds.x0 >= 89 && p.bounds.y0 >= 89) second = unite(second, p.bounds);
    EXPECT_FALSE(p.bounds.x0 >= 199 && p.bounds.x1 <= 212 && p.bounds.y0 >= 199 && p.bounds.y1 <= 212)
        << "a triangle outside its clip rectangle was recorded";
  }
  EXPECT_EQ(first, (PixelRect{50, 50, 61, 71}));
  // As the backend truncates the clip rectangle: 100.5 wide ends at column 99; its rows are
  // counted from the bottom, so 100.5 high ends at row 100.
  EXPECT_EQ(second, (PixelRect{90, 90, 100, 101}));
}

TEST_F(DrawRecordTest, ListsTakenFromThePreviousRecordAreTheSameAsRecordedAgain) {
  auto scene = [](float x) {
    return [=](ImDrawList* dl) {
      dl->AddText(ImVec2(10, 10), IM_COL32_WHITE, "unchanged");
      ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(x, 50), ImVec2(x + 20, 60), IM_COL32_WHITE);
    };
  };
  DrawRecord first = record_draw_data(frame(scene(10)));
  ImDrawData& second = frame(scene(40));
  DrawRecord reused = record_draw_data(second, hash_draw_data(second), &first);
  DrawRecord fresh = record_draw_data(second);
  EXPECT_EQ(reused.primitives, fresh.primitives);
  ASSERT_EQ(reused.lists.size(), fresh.lists.size());
  ASSERT_GE(fresh.lists.size(), 2u);
  EXPECT_EQ(fresh.lists[0].hash, first.lists[0].hash);  // the text's window
  EXPECT_NE(fresh.lists.back().hash, first.lists.back().hash);  // the moved rectangle's
}

TEST_F(DrawRecordTest, AScrolledChildWindowIsFoundAsAMove) {
  auto scene = [](float scroll) {
    return [=](ImDrawList*) {
      ImGui::SetNextWindowScroll(ImVec2(0.0f, scroll));
      ImGui::BeginChild("pane", ImVec2(300, 200));
      // Rows as wide as the pane: redrawing them costs more than moving them.
      for (int row = 0; row < 100; ++row) ImGui::Text("row %d of the list, long enough to reach the right edge", row);
      ImGui::EndChild();
    };
  };
  frame(scene(0));  // the child's first frame lays it out
  DrawRecord before = record_draw_data(frame(scene(40)));
  DrawRecord after = record_draw_data(frame(scene(105)));
  Damage d = frame_damage(before, after);
  ASSERT_FALSE(d.full);
  ASSERT_TRUE(d.move);
  EXPECT_EQ(d.move->dx, 0);
  EXPECT_EQ(d.move->dy, -65);
  int64_t redrawn = 0;
  for (const PixelRect& r : d.rects) redrawn += r.area();
  EXPECT_LT(redrawn, d.move->area.area() / 2);
}

TEST_F(DrawRecordTest, AMovedCaretDamagesItsOldAndNewPlacesOnly) {
  auto scene = [](float caret_y) {
    return [=](ImDrawList* dl) {
      for (int row = 0; row < 12; ++row) dl->AddText(ImVec2(10, 20.0f * row), IM_COL32_WHITE, "let x = compute(1, 2);");
      dl->AddRectFilled(ImVec2(40, caret_y), ImVec2(42, caret_y + 16), IM_COL32_WHITE);
    };
  };
  DrawRecord before = record_draw_data(frame(scene(40)));
  DrawRecord after = record_draw_data(frame(scene(120)));
  Damage d = frame_damage(before, after);
  ASSERT_FALSE(d.full);
  ASSERT_EQ(d.rects.size(), 2u);
  PixelRect all = unite(d.rects[0], d.rects[1]);
  EXPECT_EQ(all, (PixelRect{40, 40, 43, 137}));
  EXPECT_EQ(d.rects[0].area() + d.rects[1].area(), 2 * 3 * 17);
}

}  // namespace
}  // namespace tarn::test
