// Text in every script, drawn in whole headless frames: a Markdown file named and written in
// Chinese, Japanese and Korean, with box drawing, block elements, combining marks and emoji,
// shows in the editor, its tab, the file tree and the preview without one replacement glyph;
// the terminal prints the same file with wide characters over two cells and marks on their
// letters, and draws it without one either.
#include <signal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "support/frame_driver.h"
#include "support/glyph_quads.h"
#include "terminal/terminal.h"
#include "ui/glyphs/glyphs.h"
#include "window/project.h"
#include "window/run_command.h"

namespace tarn::test {
namespace {

const std::string FILE_NAME = "\u6F22\u5B57\u30C6\u30B9\u30C8.md";  // 漢字テスト.md
const std::string SAMPLE =
    "# \u6F22\u5B57 \u30C6\u30B9\u30C8\n"                                     // 漢字 テスト
    "\n"
    "\u4E2D\u6587\u6D4B\u8BD5 \u65E5\u672C\u8A9E \u3072\u3089\u304C\u306A "     // 中文测试 日本語 ひらがな
    "\uFF71\uFF72\uFF73 \uD55C\uAD6D\uC5B4\n"                                 // ｱｲｳ 한국어
    "\n"
    "cafe\u0301 na\u0308ive \u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430 "  // café naïve Кириллица
    "\u0391\u03BB\u03C6\u03B1 \U0001F680 \U0001F600 \u2713\u2717\n"           // Αλφα 🚀 😀 ✓✗
    "\n"
    "```\n"
    "\u250C\u2500\u2510 \u2580\u2584\u2588\u2591\n"                           // ┌─┐ ▀▄█░
    "\u2514\u2500\u2518\n"                                                    // └─┘
    "```\n";

// What the last frame drew in the windows whose names hold `part` (children included) and do
// not hold `but`.
std::vector<DrawnGlyph> drawn_in(const std::string& part, const std::string& but = "\x01") {
  std::vector<const ImDrawList*> lists;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    const std::string name = w->Name;
    if (w->Active && name.find(part) != std::string::npos && name.find(but) == std::string::npos)
      lists.push_back(w->DrawList);
  }
  std::vector<DrawnGlyph> out;
  for (const DrawnGlyph& g : drawn_glyphs())
    for (const ImDrawList* l : lists)
      if (g.list == l) out.push_back(g);
  return out;
}

// The code points the glyphs stand for (slots mapped back).
std::map<char32_t, std::vector<DrawnGlyph>> by_character(GlyphLayer& layer, const std::vector<DrawnGlyph>& glyphs) {
  std::map<char32_t, std::vector<DrawnGlyph>> out;
  for (const DrawnGlyph& g : glyphs) out[layer.from_display(static_cast<char32_t>(g.id))].push_back(g);
  return out;
}

// Glyphs that stand for a character the fonts could not draw: ImGui's fallback mark or our box.
std::vector<char32_t> replacements(GlyphLayer& layer, const std::vector<DrawnGlyph>& glyphs) {
  std::vector<char32_t> out;
  for (const DrawnGlyph& g : glyphs) {
    const char32_t cp = layer.from_display(static_cast<char32_t>(g.id));
    if (g.id == g.font->FallbackChar || layer.built_source(cp) == GlyphSource::Box) out.push_back(cp);
  }
  return out;
}

std::string names(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) out += encode_utf8(cp) + " ";
  return out;
}

void expect_drawn(const std::map<char32_t, std::vector<DrawnGlyph>>& drawn, std::u32string wanted, const char* where) {
  for (char32_t cp : wanted) EXPECT_TRUE(drawn.count(cp)) << where << " lacks " << encode_utf8(cp);
}

// The acute of "e\u0301" is drawn right after its "e", over the letter's cell.
void expect_mark_over_letter(GlyphLayer& layer, const std::vector<DrawnGlyph>& in_order, float cell) {
  bool seen = false;
  for (size_t i = 1; i < in_order.size() && !seen; ++i) {
    if (layer.from_display(in_order[i].id) != U'\u0301') continue;
    seen = true;
    const DrawnGlyph& mark = in_order[i];
    const DrawnGlyph& letter = in_order[i - 1];
    EXPECT_EQ(letter.id, 'e');
    EXPECT_GE(mark.min.x, letter.min.x - 1.0f);
    EXPECT_LE(mark.max.x, letter.min.x + cell + 1.0f);
    EXPECT_LT(mark.min.y, letter.min.y);  // above the letter's ink
  }
  EXPECT_TRUE(seen);
}

struct Scripts : ::testing::Test {
  TempDir project;
  AppState app = make_test_app();
  HeadlessUi ui{1300, 800};
  void SetUp() override { ui.attach(app); }
  void TearDown() override {
    if (app.terminal.session && terminal_is_running(*app.terminal.session)) ::kill(app.terminal.session->child.pid, SIGKILL);
  }
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
};

// Start-up costs what it did: a window showing only what Tarn's own fonts cover reads no system
// font list and opens no font of the system's; the first text that needs one opens it.
TEST_F(Scripts, SystemFontsOpenOnlyWhenATextNeedsThem) {
  const auto plain = project.write("plain.txt", "plain text, caf\u00E9, \u0416\u0435, \u2713 \U0001F680\n");
  set_project_root(app, project.path());
  open_file(app, plain);
  frames();
  GlyphLayer& layer = ui.glyphs();
  EXPECT_FALSE(layer.font_list_read());
  EXPECT_EQ(layer.fallback_fonts_opened(), 0u);
  open_file(app, project.write(FILE_NAME, SAMPLE));
  frames();
  EXPECT_TRUE(layer.font_list_read());
  EXPECT_GE(layer.fallback_fonts_opened(), 1u);
  EXPECT_LE(layer.fallback_fonts_opened(), 2u);  // one family for all three scripts, per spacing
}

TEST_F(Scripts, EditorTabTreeAndPreviewDrawEveryScript) {
  const auto file = project.write(FILE_NAME, SAMPLE);
  set_project_root(app, project.path());
  open_file(app, file);
  ASSERT_EQ(app.active().markdown_mode, MarkdownMode::Split);
  frames();
  ASSERT_TRUE(ui.glyphs_ready());
  GlyphLayer& layer = ui.glyphs();
  EXPECT_EQ(names(replacements(layer, drawn_glyphs())), "");

  const auto editor = by_character(layer, drawn_in("central##panel", "md_preview"));
  expect_drawn(editor, U"\u6F22\u30C6\u4E2D\u3072\uFF71\uD55C\u0301\u0308\u041A\u0391\U0001F680\u2717\u250C\u2500\u2510\u2580\u2588\u2591\u2518",
               "the editor");
  const auto tab = by_character(layer, drawn_in("tab_strip##panel"));
  expect_drawn(tab, U"\u6F22\u5B57\u30C6\u30B9\u30C8", "the tab");
  const auto tree = by_character(layer, drawn_in("##file_tree"));
  expect_drawn(tree, U"\u6F22\u5B57\u30C6\u30B9\u30C8", "the tree");
  const auto preview = by_character(layer, drawn_in("md_preview"));
  expect_drawn(preview, U"\u6F22\u30C6\u4E2D\uD55C\u0301\U0001F680\u250C\u2588", "the preview");

  // The editor's grid: a wide character takes two cells, a mark sits on its letter.
  const float cell = layer.mono_font()->FindGlyph('M')->AdvanceX;
  ASSERT_TRUE(editor.count(U'\u4E2D') && editor.count(U'\u6587'));
  EXPECT_NEAR(editor.at(U'\u6587')[0].min.x - editor.at(U'\u4E2D')[0].min.x, 2 * cell, 1.0f);
  expect_mark_over_letter(layer, drawn_in("central##panel", "md_preview"), cell);
}

TEST_F(Scripts, TheTerminalPrintsEveryScriptInItsCells) {
  ScopedEnv shell("SHELL", std::string("/bin/sh"));
  const auto file = project.write("sample.md", SAMPLE);
  run_command(app, "view.toggle_terminal");
  frames();
  ASSERT_TRUE(app.terminal.session);
  TerminalSession& session = *app.terminal.session;
  terminal_write(session, "cat " + file.string() + "\n");
  const std::string last_line = "\u2514\u2500\u2518";
  ASSERT_TRUE(eventually([&] {
    const std::string text = screen_text(terminal_snapshot(session));
    return text.find("\n" + last_line) != std::string::npos;
  })) << screen_text(terminal_snapshot(session));
  frames();
  ASSERT_TRUE(ui.glyphs_ready());

  // The screen: wide characters over two cells (the right one empty), marks in their letter's
  // cell, nothing replaced.
  const ScreenSnapshot snap = terminal_snapshot(session);
  bool wide = false, mark = false;
  for (int r = 0; r < snap.rows; ++r)
    for (int c = 0; c < snap.cols; ++c) {
      const std::string& t = snap.cell(r, c)->text;
      EXPECT_NE(t, "\uFFFD") << "row " << r << " column " << c;
      if (t == "\u4E2D" && c + 2 < snap.cols) {
        wide = true;
        EXPECT_EQ(snap.cell(r, c + 1)->text, "");
        EXPECT_EQ(snap.cell(r, c + 2)->text, "\u6587");
      }
      if (t == "e\u0301" && c + 1 < snap.cols) {
        mark = true;
        EXPECT_EQ(snap.cell(r, c + 1)->text, " ");
      }
    }
  EXPECT_TRUE(wide);
  EXPECT_TRUE(mark);

  // The frame: every character has its glyph, and the box's lines meet.
  GlyphLayer& layer = ui.glyphs();
  const std::vector<DrawnGlyph> glyphs = drawn_in("drawer##panel");
  EXPECT_EQ(names(replacements(layer, glyphs)), "");
  const auto drawn = by_character(layer, glyphs);
  expect_drawn(drawn, U"\u6F22\u30C6\u4E2D\u3072\uFF71\uD55C\u0301\u041A\u0391\U0001F680\u2717\u250C\u2500\u2510\u2580\u2588\u2591\u2518",
               "the terminal");
  expect_mark_over_letter(layer, glyphs, layer.mono_font()->FindGlyph('M')->AdvanceX);
  ASSERT_TRUE(drawn.count(U'\u250C') && drawn.count(U'\u2500') && drawn.count(U'\u2510'));
  const DrawnGlyph& left = drawn.at(U'\u250C')[0];
  const DrawnGlyph& right = drawn.at(U'\u2510')[0];
  bool joined = false;
  for (const DrawnGlyph& line : drawn.at(U'\u2500'))
    joined |= std::abs(line.min.y - left.min.y) < 2.0f && line.min.x <= left.max.x && right.min.x <= line.max.x;
  EXPECT_TRUE(joined);
}

}  // namespace
}  // namespace tarn::test
