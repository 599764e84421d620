// What a changed frame must redraw: damage from two recorded frames (plain records), and the
// recording of ImGui's draw data that feeds it.
#include "app/frame_damage.h"

#include <gtest/gtest.h>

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
