// The Markdown preview's logic without a window: parsing into blocks, layout with a fake font,
// link and image resolution, the fence languages and the cache per revision.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "document/document_edit.h"
#include "viewers/markdown_cache.h"
#include "viewers/markdown_layout.h"
#include "viewers/markdown_links.h"
#include "viewers/markdown_model.h"
#include "core/texture.h"
#include "support/picture_bytes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

using test::repeated;

std::string read_fixture(const char* name) {
  std::ifstream in(std::string(TARN_TEST_DATA_DIR) + "/viewers/data/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A monospaced stand-in: 7 points per byte of body text (scaled for headings), 8 for code.
MarkdownMeasure fake_measure() {
  MarkdownMeasure m;
  m.line_height = [](TextFont f) {
    if (f == TextFont::Body || f == TextFont::Mono) return 18.0f;
    return 18.0f * heading_scale(static_cast<int>(f) - static_cast<int>(TextFont::H1) + 1);
  };
  m.width = [](std::string_view s, TextFont f) {
    float per = f == TextFont::Mono ? 8.0f : 7.0f;
    if (f >= TextFont::H1) per *= heading_scale(static_cast<int>(f) - static_cast<int>(TextFont::H1) + 1);
    return per * static_cast<float>(s.size());
  };
  return m;
}

// Rows follow each other without overlapping, everything a row shows lies in its band and
// inside the width, and texts on one line do not overlap.
void expect_sound_layout(const MarkdownLayout& lay, float width) {
  const float eps = 0.01f;
  ASSERT_FALSE(lay.rows.empty());
  float bottom = 0;
  for (size_t r = 0; r < lay.rows.size(); ++r) {
    const LaidRow& row = lay.rows[r];
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_GE(row.y + eps, bottom) << "row overlaps the one before";
    EXPECT_GT(row.h, 0);
    bottom = row.y + row.h;
    EXPECT_LE(row.text_begin, row.text_end);
    EXPECT_LE(row.box_begin, row.box_end);
    for (uint32_t i = row.text_begin; i < row.text_end; ++i) {
      const LaidText& t = lay.texts[i];
      EXPECT_GE(t.y + eps, row.y);
      EXPECT_LE(t.y + t.h, row.y + row.h + eps);
      EXPECT_GE(t.x + eps, 0);
      EXPECT_LE(t.x + t.w, width + eps) << laid_text(lay, t);
      EXPECT_GT(t.size, 0u);
      for (uint32_t j = i + 1; j < row.text_end; ++j) {
        const LaidText& u = lay.texts[j];
        const bool same_line = t.y < u.y + u.h - eps && u.y < t.y + t.h - eps;
        if (same_line) {
          EXPECT_TRUE(t.x + t.w <= u.x + eps || u.x + u.w <= t.x + eps)
              << "'" << laid_text(lay, t) << "' overlaps '" << laid_text(lay, u) << "'";
        }
      }
    }
    for (uint32_t i = row.box_begin; i < row.box_end; ++i) {
      const LaidBox& b = lay.boxes[i];
      EXPECT_GE(b.y + eps, row.y);
      EXPECT_LE(b.y + b.h, row.y + row.h + eps);
      EXPECT_LE(b.x + b.w, width + eps);
    }
  }
  EXPECT_NEAR(lay.height, std::max(bottom, lay.height), eps);
  EXPECT_GE(lay.height + eps, bottom);
}

TEST(MarkdownLayout, RichFixtureLaysOutSoundlyAtEveryWidth) {
  const std::string text = read_fixture("rich.md");
  ASSERT_FALSE(text.empty());
  MarkdownDoc doc = parse_markdown(text);
  for (float width : {60.0f, 150.0f, 333.0f, 800.0f, 4000.0f}) {
    SCOPED_TRACE("width " + std::to_string(width));
    MarkdownMeasure m = fake_measure();
    // Image 0 is "loaded" at 300 × 200: it shrinks into narrow widths.
    m.image_size = [](int32_t i) -> std::optional<ImageSize> {
      if (i == 0) return ImageSize{300, 200};
      return std::nullopt;
    };
    MarkdownLayout lay = layout_markdown(doc, width, m);
    expect_sound_layout(lay, std::max(width, 18.0f * 4));
    bool image = false;
    for (const LaidBox& b : lay.boxes) image = image || (b.kind == BoxKind::Image && b.image == 0);
    EXPECT_TRUE(image);
  }
}

// An item that opens with code (indented or fenced, or an empty fence, or inline code alone)
// shows its marker on the code's first line, inside that row, though the padding above the
// code and a line of code are lower than a marker.
TEST(MarkdownLayout, ListItemsOpeningWithCodeKeepTheirMarkersInTheirRows) {
  MarkdownMeasure m = fake_measure();
  m.line_height = [](TextFont f) { return f == TextFont::Mono ? 14.0f : 18.0f; };
  for (const char* text : {"1.     return x;\n", "- ```\n  code\n  ```\n", "3) ```\n   ```\n",
                           "> 1.     a\n>        b\n", "- `x`\n", "1. `x`\n"}) {
    SCOPED_TRACE(text);
    MarkdownLayout lay = layout_markdown(parse_markdown(text), 400, m);
    expect_sound_layout(lay, 400);
    bool marker = false;
    for (const LaidText& t : lay.texts) marker = marker || laid_text(lay, t) == "1." || laid_text(lay, t) == "3)";
    EXPECT_TRUE(marker || std::string_view(text).starts_with("-"));
  }
}

TEST(MarkdownLayout, VisibleRowsAreTheOnesInTheBand) {
  MarkdownDoc doc = parse_markdown(read_fixture("rich.md"));
  MarkdownLayout lay = layout_markdown(doc, 300, fake_measure());
  const float top = lay.height * 0.4f, bottom = top + 200;
  auto [first, last] = visible_rows(lay, top, bottom);
  ASSERT_LT(first, last);
  for (size_t r = 0; r < lay.rows.size(); ++r) {
    const bool in_band = lay.rows[r].y < bottom && lay.rows[r].y + lay.rows[r].h > top;
    EXPECT_EQ(in_band, r >= first && r < last) << r;
  }
  auto [a, b] = visible_rows(lay, lay.height + 10, lay.height + 100);
  EXPECT_EQ(a, b);
}

// A large page: the rich fixture many times, a paragraph of a hundred thousand links and a long
// listing.
std::string large_page() {
  return repeated(read_fixture("rich.md") + "\n", 60) + repeated("[l](u)\n", 100'000) + "\n```c\n" +
         repeated("int x;\n", 40'000) + "```\n\nThe end.\n";
}

// Parsed a piece and laid out a budget at a time, a large page ends with the layout it gets at
// once; no step takes on more than its budget and one piece or block.
TEST(MarkdownLayout, StepsOfBoundedWorkEndWithTheWholePage) {
  const std::string text = large_page();
  const MarkdownMeasure m = fake_measure();
  const MarkdownLayout whole = layout_markdown(parse_markdown(text), 500, m);
  constexpr size_t BUDGET = 32 * 1024;
  MarkdownDoc doc;
  MarkdownParse parse;
  MarkdownLayout lay;
  MarkdownLayoutRun run;
  size_t steps = 0, largest_block = 0;
  for (const Block& b : parse_markdown(text).blocks) largest_block = std::max(largest_block, runs_text(b.runs).size() + b.code.size());
  while (!(parse.done && run.done)) {
    ASSERT_LT(++steps, 100'000u);
    const size_t parsed = parse.parsed;
    size_t budget = BUDGET;
    if (!parse.done) parse_markdown_step(text, parse, doc, budget);
    EXPECT_LE(parse.parsed - parsed, BUDGET + MARKDOWN_PIECE_BYTES + 4096);
    const size_t arena = lay.arena.size();
    budget = BUDGET;
    layout_markdown_step(doc, parse.done, 500, m, lay, run, budget);
    EXPECT_LE(lay.arena.size() - arena, BUDGET + largest_block + 1024) << "step " << steps;
  }
  EXPECT_GT(steps, 20u);
  EXPECT_EQ(lay.rows.size(), whole.rows.size());
  EXPECT_EQ(lay.texts.size(), whole.texts.size());
  EXPECT_EQ(lay.boxes.size(), whole.boxes.size());
  EXPECT_EQ(lay.arena, whole.arena);
  EXPECT_FLOAT_EQ(lay.height, whole.height);
  for (size_t r = 0; r < std::min(lay.rows.size(), whole.rows.size()); ++r) {
    ASSERT_FLOAT_EQ(lay.rows[r].y, whole.rows[r].y) << r;
    ASSERT_FLOAT_EQ(lay.rows[r].h, whole.rows[r].h) << r;
  }
  expect_sound_layout(lay, 500);
}

// A page dense with pictures is parsed and laid out a bounded number of pictures a step: each
// counts MARKDOWN_PICTURE_WORK against the budget, far more than its few bytes.
TEST(MarkdownLayout, PicturesCountInTheBudgetOfEachStep) {
  std::string text;
  for (int i = 0; i < 20'000; ++i) text += "![i" + std::to_string(i) + "](x" + std::to_string(i) + ".png)\n";
  const MarkdownMeasure m = fake_measure();
  constexpr size_t BUDGET = MARKDOWN_FRAME_WORK / 2;
  MarkdownDoc doc;
  MarkdownParse parse;
  MarkdownLayout lay;
  MarkdownLayoutRun run;
  size_t steps = 0, most_parsed = 0, most_laid = 0;
  while (!(parse.done && run.done)) {
    ASSERT_LT(++steps, 10'000u);
    const size_t images = doc.images.size(), texts = lay.texts.size();
    size_t budget = BUDGET;
    if (!parse.done) parse_markdown_step(text, parse, doc, budget);
    most_parsed = std::max(most_parsed, doc.images.size() - images);
    budget = BUDGET;
    layout_markdown_step(doc, parse.done, 500, m, lay, run, budget);
    size_t laid = 0;
    for (size_t i = texts; i < lay.texts.size(); ++i) laid += lay.texts[i].image >= 0;
    most_laid = std::max(most_laid, laid);
  }
  EXPECT_EQ(doc.images.size(), 20'000u);
  // What the budget pays for, and one piece or block more: the pictures of a paragraph are
  // parsed and laid out a piece (MARKDOWN_RUN_BYTES, 15 bytes a picture at least) at a time.
  const size_t bound = BUDGET / MARKDOWN_PICTURE_WORK + MARKDOWN_RUN_BYTES / 15 + 1;
  EXPECT_LE(most_parsed, bound);
  EXPECT_LE(most_laid, bound);
}

// The text of each row, in order.
std::vector<std::string> row_texts(const MarkdownLayout& lay) {
  std::vector<std::string> out;
  for (const LaidRow& row : lay.rows) {
    std::string t;
    for (uint32_t i = row.text_begin; i < row.text_end; ++i) t += laid_text(lay, lay.texts[i]);
    out.push_back(t);
  }
  return out;
}

// A paragraph or a listing parsed in pieces is drawn as it is when parsed at once: the same
// rows, with the same text, at the same places.
TEST(MarkdownLayout, PartsOfOneBlockAreDrawnAsOne) {
  const MarkdownMeasure m = fake_measure();
  for (const std::string& text : {repeated("[l](u)\n", 5'000), "- item\n" + repeated("[a](u) b\n", 3'000),
                                  repeated("word ", 5'000), "```\n" + repeated("int x;\n", 40'000) + "```\n",
                                  // one word longer than a piece holds, cut inside
                                  repeated("\xC3\xA9", 10'000) + " end\n", repeated("x", 20'000) + "\n"}) {
    MarkdownDoc doc = parse_markdown(text);
    ASSERT_GT(doc.blocks.size(), 1u);
    const MarkdownLayout lay = layout_markdown(doc, 500, m);
    const MarkdownLayout whole = layout_markdown(parse_markdown_at_once(text), 500, m);
    ASSERT_EQ(lay.rows.size(), whole.rows.size());
    const auto a = row_texts(lay), b = row_texts(whole);
    for (size_t r = 0; r < a.size(); ++r) ASSERT_EQ(a[r], b[r]) << "row " << r;
    for (size_t r = 0; r < lay.rows.size(); ++r) ASSERT_FLOAT_EQ(lay.rows[r].y, whole.rows[r].y) << "row " << r;
  }
}

// Marks stacked on one letter are kept up to MARKDOWN_MARKS_PER_CHARACTER, across the runs
// of a paragraph, in prose, code and alternative texts; the next letter has its own.
TEST(MarkdownLayout, ALetterKeepsAtMostItsShareOfMarks) {
  const std::string mark = "\u0301", zwj = "\u200d";
  const size_t share = MARKDOWN_MARKS_PER_CHARACTER;
  struct Case {
    std::string text;
    std::string laid;  // the texts of the layout, joined
  } cases[] = {
      {"a" + repeated(mark, 1000) + " b" + repeated(mark, 5), "a" + repeated(mark, share) + " b" + repeated(mark, 5)},
      {"a" + repeated(mark, 20) + "*" + repeated(mark, 20) + "*", "a" + repeated(mark, share)},
      {"x" + repeated(zwj + mark, 100), "x" + repeated(zwj + mark, share / 2)},
      {"```\na" + repeated(mark, 100) + "\n```", "a" + repeated(mark, share)},
      {"![a" + repeated(mark, 100) + "](x.png)", "\U0001F5BC a" + repeated(mark, share)},
  };
  for (const Case& c : cases) {
    const MarkdownLayout lay = layout_markdown(parse_markdown(c.text), 500, fake_measure());
    std::string laid;
    for (const LaidText& t : lay.texts) laid += laid_text(lay, t);
    EXPECT_EQ(laid, c.laid) << c.text.substr(0, 40);
  }
  // A letter under a million marks lays out as the letter under its share.
  const MarkdownLayout lay = layout_markdown(parse_markdown("a" + repeated(mark, 1'000'000)), 500, fake_measure());
  EXPECT_LT(lay.arena.size(), 64u * 1024) << "the marks of every piece of the paragraph are kept";
}

// The alternative text of a picture not shown yet names it, so the view knows which pictures
// it shows.
TEST(MarkdownLayout, AlternativeTextsNameTheirPicture) {
  const MarkdownLayout lay = layout_markdown(parse_markdown("see ![one](a.png) and ![two](b.png)\n"), 500, fake_measure());
  std::vector<std::pair<std::string, int32_t>> texts;
  for (const LaidText& t : lay.texts) texts.emplace_back(std::string(laid_text(lay, t)), t.image);
  const std::vector<std::pair<std::string, int32_t>> expected{
      {"see ", -1}, {"\U0001F5BC one", 0}, {" and ", -1}, {"\U0001F5BC two", 1}};
  EXPECT_EQ(texts, expected);
}

TEST(MarkdownModel, RichFixtureHasEveryKindOfBlock) {
  MarkdownDoc doc = parse_markdown(read_fixture("rich.md"));
  int headings[7] = {};
  bool cpp = false, indented = false, table = false, rule = false, html = false, nested_quote = false;
  int tasks_open = 0, tasks_done = 0;
  std::vector<std::string> ordered;
  for (const Block& b : doc.blocks) {
    if (b.kind == BlockKind::Heading) ++headings[b.heading_level];
    if (b.kind == BlockKind::Code && b.code_info == "cpp") cpp = b.code.find("std::vector<int> v") != std::string::npos;
    if (b.kind == BlockKind::Code && b.code == "indented code block") indented = true;
    if (b.kind == BlockKind::Table) {
      table = true;
      EXPECT_EQ(b.columns, (std::vector<CellAlign>{CellAlign::Left, CellAlign::Center, CellAlign::Right}));
      ASSERT_EQ(b.rows.size(), 3u);
      EXPECT_TRUE(b.rows[0].header);
      EXPECT_EQ(runs_text(b.rows[1].cells[1].runs), "b");
      EXPECT_EQ(b.rows[1].cells[1].runs[0].flags, INLINE_STRONG);
    }
    rule = rule || b.kind == BlockKind::Rule;
    html = html || (b.kind == BlockKind::Html && b.code.find("raw html block") != std::string::npos);
    nested_quote = nested_quote || b.quote_depth == 2;
    for (const ListMarker& m : b.markers) {
      if (m.task) ++(*m.task ? tasks_done : tasks_open);
      else if (m.text.size() > 1 && std::isdigit(static_cast<unsigned char>(m.text[0]))) ordered.push_back(m.text);
    }
  }
  EXPECT_EQ(headings[1], 2);  // the ATX one and the setext one
  for (int level = 2; level <= 6; ++level) EXPECT_EQ(headings[level], 1) << level;
  EXPECT_TRUE(cpp);
  EXPECT_TRUE(indented);
  EXPECT_TRUE(table);
  EXPECT_TRUE(rule);
  EXPECT_TRUE(html);
  EXPECT_TRUE(nested_quote);
  EXPECT_EQ(tasks_open, 1);
  EXPECT_EQ(tasks_done, 1);
  EXPECT_EQ(ordered, (std::vector<std::string>{"1.", "2.", "3.", "7)", "8)"}));
  EXPECT_EQ(doc.images, (std::vector<std::string>{"pics/red.png", "nope.png", "https://example.com/x.png"}));
  EXPECT_NE(std::find(doc.links.begin(), doc.links.end(), "https://example.org"), doc.links.end());
  EXPECT_NE(std::find(doc.links.begin(), doc.links.end(), "https://example.com/ref"), doc.links.end());
}

TEST(MarkdownModel, InlineStylesEntitiesAndBreaks) {
  struct Case {
    const char* markdown;
    std::vector<std::pair<std::string, uint8_t>> runs;  // text and flags of the first block
  } cases[] = {
      {"**a** *b* `c` ~~d~~", {{"a", INLINE_STRONG}, {" ", 0}, {"b", INLINE_EMPHASIS}, {" ", 0}, {"c", INLINE_CODE},
                               {" ", 0}, {"d", INLINE_STRIKE}}},
      {"&amp; &lt;x&gt; &#65;&#x1F600; &bogus;", {{"& <x> A\U0001F600 &bogus;", 0}}},
      {"one\ntwo", {{"one two", 0}}},
      {"`a\nb`", {{"a b", INLINE_CODE}}},
      {"&#0;", {{"\uFFFD", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    MarkdownDoc doc = parse_markdown(c.markdown);
    ASSERT_EQ(doc.blocks.size(), 1u);
    std::vector<std::pair<std::string, uint8_t>> got;
    for (const InlineRun& r : doc.blocks[0].runs) got.emplace_back(r.text, r.flags);
    EXPECT_EQ(got, c.runs);
  }
  for (const char* text : {"a  \nb", "a<br>b", "a<BR />b", "a\\\nb"}) {
    SCOPED_TRACE(text);
    MarkdownDoc br = parse_markdown(text);
    ASSERT_EQ(br.blocks[0].runs.size(), 3u);
    EXPECT_EQ(br.blocks[0].runs[1].kind, RunKind::LineBreak);
  }
  MarkdownDoc html = parse_markdown("a <kbd>b</kbd>");
  ASSERT_EQ(html.blocks[0].runs.size(), 4u);
  EXPECT_EQ(html.blocks[0].runs[1].flags, INLINE_HTML);
  MarkdownDoc img = parse_markdown("[![alt *x*](a.png)](https://l)");
  ASSERT_EQ(img.blocks[0].runs.size(), 1u);
  EXPECT_EQ(img.blocks[0].runs[0].kind, RunKind::Image);
  EXPECT_EQ(img.blocks[0].runs[0].text, "alt x");
  EXPECT_EQ(img.blocks[0].runs[0].link, 0);
  EXPECT_EQ(img.links, std::vector<std::string>{"https://l"});
}

TEST(MarkdownModel, ListsKeepTheirDepthAndEmptyItemsTheirMarker) {
  MarkdownDoc doc = parse_markdown("- a\n  - b\n-\n- - c\n");
  ASSERT_EQ(doc.blocks.size(), 4u);
  EXPECT_EQ(doc.blocks[0].list_depth, 1);
  EXPECT_EQ(doc.blocks[1].list_depth, 2);
  EXPECT_EQ(runs_text(doc.blocks[2].runs), "");
  ASSERT_EQ(doc.blocks[2].markers.size(), 1u);
  EXPECT_EQ(doc.blocks[3].markers.size(), 2u) << "both items start on the same line";
  EXPECT_EQ(doc.blocks[3].list_depth, 2);
}

TEST(MarkdownModel, HostileInputParsesWithoutTrouble) {
  std::string deep(5000, '>');
  deep += " x\n";
  std::string nested;
  for (int i = 0; i < 2000; ++i) nested += std::string(static_cast<size_t>(i % 40) * 2, ' ') + "- x\n";
  std::string brackets = std::string(20000, '[') + std::string(20000, ']') + std::string(10000, '*');
  for (const std::string& text : {deep, nested, brackets, std::string("\0\0a\0", 4), std::string("\xff\xfe bad")}) {
    MarkdownDoc doc = parse_markdown(text);
    MarkdownLayout lay = layout_markdown(doc, 200, fake_measure());
    EXPECT_GE(lay.height, 0);
  }
}

TEST(MarkdownLinks, ResolveAgainstTheDocumentFolder) {
  const std::filesystem::path folder = "/home/u/my docs";
  struct Case {
    const char* href;
    std::optional<std::filesystem::path> folder;
    std::string want;  // "web:…", "file:…", "anchor:…", "refused"
  } cases[] = {
      {"https://example.com/a?b#c", folder, "web:https://example.com/a?b#c"},
      {"HTTP://EXAMPLE.COM", folder, "web:HTTP://EXAMPLE.COM"},
      {"mailto:a@b.c", folder, "web:mailto:a@b.c"},
      {"//cdn.example.com/x", folder, "web:https://cdn.example.com/x"},
      {"notes.md", folder, "file:/home/u/my docs/notes.md"},
      {"./sub/../notes.md#part", folder, "file:/home/u/my docs/notes.md"},
      {"my%20file.md", folder, "file:/home/u/my docs/my file.md"},
      {"../outside/x.md", folder, "file:/home/u/outside/x.md"},
      {"../../../../etc/passwd", folder, "file:/etc/passwd"},
      {"/abs/x.md", folder, "file:/abs/x.md"},
      {"/abs/x.md", std::nullopt, "file:/abs/x.md"},
      {"notes.md", std::nullopt, "refused"},
      {"file:///tmp/a%20b.md", folder, "file:/tmp/a b.md"},
      {"file://localhost/tmp/a.md", folder, "file:/tmp/a.md"},
      {"file://otherhost/tmp/a.md", folder, "refused"},
      {"javascript:alert(1)", folder, "refused"},
      {"ssh://host", folder, "refused"},
      {"#Getting-Started", folder, "anchor:Getting-Started"},
      {"", folder, "refused"},
      {"%00", folder, "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    LinkTarget t = resolve_link(c.href, c.folder);
    std::string got = "refused";
    if (auto* w = std::get_if<LinkWeb>(&t)) got = "web:" + w->url;
    if (auto* f = std::get_if<LinkFile>(&t)) got = "file:" + f->path.string();
    if (auto* a = std::get_if<LinkAnchor>(&t)) got = "anchor:" + a->slug;
    EXPECT_EQ(got, c.want);
  }
}

TEST(MarkdownLinks, ImagesAreLocalFilesOnly) {
  const std::filesystem::path folder = "/data/F";
  EXPECT_EQ(resolve_image("pics/x.png", folder), std::filesystem::path("/data/F/pics/x.png"));
  EXPECT_EQ(resolve_image("../x.png", folder), std::filesystem::path("/data/x.png"));
  EXPECT_EQ(resolve_image("/abs/y.png", std::nullopt), std::filesystem::path("/abs/y.png"));
  EXPECT_EQ(resolve_image("pics/x.png", std::nullopt), std::nullopt);
  EXPECT_EQ(resolve_image("https://example.com/x.png", folder), std::nullopt);
  EXPECT_EQ(resolve_image("data:image/png;base64,AAAA", folder), std::nullopt);
}

TEST(MarkdownLinks, BaseAddress) {
  EXPECT_EQ(markdown_base_address(std::filesystem::path("/home/u/my docs/a.md")), "file:///home/u/my docs/");
  EXPECT_EQ(markdown_base_address(std::nullopt), "file://");
  EXPECT_EQ(markdown_base_address(std::filesystem::path("a.md")), "file://");
}

TEST(MarkdownLayout, HeadingSlugs) {
  EXPECT_EQ(heading_slug("Getting Started!"), "getting-started");
  EXPECT_EQ(heading_slug("C++ & Rust_2"), "c--rust_2");
  EXPECT_EQ(heading_slug("Über uns"), "Über-uns");
}

TEST(MarkdownCacheTest, ParsesOncePerRevisionAndLaysOutOncePerKey) {
  Document doc = new_untitled_document();
  set_document_text(doc, "# Title\n\nSome text.\n");
  MarkdownCache& cache = markdown_cache_of(doc);
  EXPECT_EQ(&cache, &markdown_cache_of(doc));
  EXPECT_TRUE(refresh_markdown_doc(cache, doc));
  EXPECT_FALSE(refresh_markdown_doc(cache, doc));
  EXPECT_EQ(cache.parses, 1u);
  MarkdownLayoutKey key{cache.revision, 300, 18, 18, true, 0, 0};
  EXPECT_TRUE(refresh_markdown_layout(cache, key, fake_measure(), 300));
  EXPECT_FALSE(refresh_markdown_layout(cache, key, fake_measure(), 300));
  EXPECT_EQ(cache.layouts, 1u);

  edit_document_text(doc, doc.text.size(), 0, "More **text**.\n");
  EXPECT_TRUE(refresh_markdown_doc(cache, doc));
  EXPECT_EQ(cache.parses, 2u);
  EXPECT_EQ(runs_text(cache.doc.blocks[1].runs), "Some text. More text.");
  key.revision = cache.revision;
  EXPECT_TRUE(refresh_markdown_layout(cache, key, fake_measure(), 300));
  key.width = 200;
  EXPECT_TRUE(refresh_markdown_layout(cache, key, fake_measure(), 200));
  EXPECT_EQ(cache.layouts, 3u);

  // A document saved under a path resolves its images anew (a view wants the image).
  set_document_text(doc, "![x](x.png)");
  refresh_markdown_doc(cache, doc);
  start_markdown_images(cache, {0}, nullptr, std::chrono::steady_clock::now());
  EXPECT_EQ(markdown_image(cache, 0), nullptr);
  doc.path = "/tmp/somewhere/doc.md";
  EXPECT_TRUE(refresh_markdown_doc(cache, doc));
  start_markdown_images(cache, {0}, nullptr, std::chrono::steady_clock::now());
  ASSERT_NE(markdown_image(cache, 0), nullptr);
  EXPECT_EQ(markdown_image(cache, 0)->file, std::filesystem::path("/tmp/somewhere/x.png"));
}

TEST(MarkdownCacheTest, ALargeTextWaitsForItsEditsToPause) {
  using namespace std::chrono_literals;
  const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
  Document small = new_untitled_document();
  set_document_text(small, "# a\n");
  MarkdownCache& sc = markdown_cache_of(small);
  refresh_markdown_doc(sc, small);
  edit_document_text(small, 0, 0, "x");
  EXPECT_EQ(markdown_parse_wait(sc, small, t0), std::nullopt) << "small texts follow every edit";

  Document big = new_untitled_document();
  set_document_text(big, std::string(MARKDOWN_SETTLE_BYTES + 10, 'a'));
  MarkdownCache& bc = markdown_cache_of(big);
  EXPECT_EQ(markdown_parse_wait(bc, big, t0), std::nullopt) << "the first page never waits";
  refresh_markdown_doc(bc, big);
  EXPECT_EQ(markdown_parse_wait(bc, big, t0), std::nullopt) << "unchanged";
  edit_document_text(big, 0, 0, "x");
  EXPECT_EQ(markdown_parse_wait(bc, big, t0), MARKDOWN_SETTLE);
  EXPECT_EQ(markdown_parse_wait(bc, big, t0 + 100ms), MARKDOWN_SETTLE - 100ms);
  edit_document_text(big, 0, 0, "y");  // another key: the pause starts again
  EXPECT_EQ(markdown_parse_wait(bc, big, t0 + 200ms), MARKDOWN_SETTLE);
  EXPECT_EQ(markdown_parse_wait(bc, big, t0 + 200ms + MARKDOWN_SETTLE), std::nullopt);
}

TEST(MarkdownCacheTest, ALargePageKeepsItsLayoutWhileItsWidthKeepsChanging) {
  using namespace std::chrono_literals;
  const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
  const size_t large = MARKDOWN_SETTLE_BYTES + 1;
  Document doc = new_untitled_document();
  set_document_text(doc, "# a\n\ntext\n");
  MarkdownCache& cache = markdown_cache_of(doc);
  refresh_markdown_doc(cache, doc);
  MarkdownLayoutKey key{cache.revision, 300, 18, 18, true, 0, 0};
  EXPECT_EQ(markdown_layout_wait(cache, key, large, t0), std::nullopt) << "the first layout never waits";
  refresh_markdown_layout(cache, key, fake_measure(), 300);
  key.width = 310;
  EXPECT_EQ(markdown_layout_wait(cache, key, 100, t0), std::nullopt) << "small pages follow every width";
  EXPECT_EQ(markdown_layout_wait(cache, key, large, t0), MARKDOWN_SETTLE);
  key.width = 320;  // still dragging
  EXPECT_EQ(markdown_layout_wait(cache, key, large, t0 + 100ms), MARKDOWN_SETTLE);
  EXPECT_EQ(markdown_layout_wait(cache, key, large, t0 + 100ms + MARKDOWN_SETTLE), std::nullopt);
  MarkdownLayoutKey themed = key;
  themed.width = 300;
  themed.dark = false;
  EXPECT_EQ(markdown_layout_wait(cache, themed, large, t0), std::nullopt) << "other changes are laid out at once";
}

// A large page fills in over several frames, each with the work of one frame, and a page
// height that never shrinks below what is laid out; new glyphs wait for the layout being made,
// a new width does not.
TEST(MarkdownCacheTest, ALargePageFillsInOverFrames) {
  Document doc = new_untitled_document();
  set_document_text(doc, large_page());
  MarkdownCache& cache = markdown_cache_of(doc);
  MarkdownLayoutKey key{doc.revision, 500, 18, 18, true, 0, 0};
  auto frame = [&](const MarkdownLayoutKey& k) {
    size_t budget = MARKDOWN_FRAME_WORK / 2;
    refresh_markdown_doc(cache, doc, &budget);
    budget += MARKDOWN_FRAME_WORK / 2;
    refresh_markdown_layout(cache, k, fake_measure(), 500, &budget);
  };
  size_t frames = 0;
  float estimate_seen = 0;
  while (!markdown_complete(cache)) {
    ASSERT_LT(++frames, 1000u);
    frame(key);
    EXPECT_GE(markdown_page_height(cache, doc.text.size()), cache.layout.height);
    estimate_seen = std::max(estimate_seen, markdown_page_height(cache, doc.text.size()));
    if (frames == 2) {
      MarkdownLayoutKey glyphs = key;
      glyphs.fonts = 7;  // the atlas gained glyphs meanwhile
      frame(glyphs);
      EXPECT_EQ(cache.layouts, 1u) << "new glyphs wait for the layout being made";
    }
  }
  EXPECT_GE(frames, 3u);
  EXPECT_EQ(cache.parses, 1u);
  EXPECT_EQ(cache.layouts, 1u);
  EXPECT_FLOAT_EQ(markdown_page_height(cache, doc.text.size()), cache.layout.height);
  EXPECT_GT(estimate_seen, cache.layout.height * 0.3f);
  const size_t rows = cache.layout.rows.size();
  EXPECT_EQ(rows, layout_markdown(parse_markdown(doc.text), 500, fake_measure()).rows.size());

  // Now the glyphs are laid out anew, once.
  MarkdownLayoutKey glyphs = key;
  glyphs.fonts = 7;
  frame(glyphs);
  EXPECT_EQ(cache.layouts, 2u);
  frame(glyphs);
  EXPECT_EQ(cache.layouts, 2u);
  // A new width starts over at once, even mid-way.
  MarkdownLayoutKey wider = glyphs;
  wider.width = 600;
  frame(wider);
  EXPECT_EQ(cache.layouts, 3u);
  EXPECT_FALSE(markdown_complete(cache));
}

// A failed picture stands while its file stays as it was when it failed: frames and edits
// look at the file again and do not try it; once the file appears or is written again it is
// tried once more and shows. A file that is missing or not a regular file needs no helper.
TEST(MarkdownCacheTest, AFailedPictureIsTriedAgainOnlyWhenItsFileChanges) {
  using namespace std::chrono_literals;
  test::TempDir dir;
  dir.write("b.png", "not a picture");
  std::filesystem::create_directories(dir.path() / "c.png");
  Document doc = new_untitled_document();
  set_document_text(doc, "![a](a.png) ![b](b.png) ![c](c.png)\n");
  doc.path = dir.path() / "doc.md";
  MarkdownCache& cache = markdown_cache_of(doc);
  refresh_markdown_doc(cache, doc);
  const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
  const std::vector<int32_t> all{0, 1, 2};
  auto img = [&](int32_t i) { return *markdown_image(cache, i); };
  auto upload = [](const RgbaImage&, const std::string&) { return std::make_shared<GpuTexture>(); };
  auto settled = [&] {
    settle_markdown_images(cache, upload);
    return cache.loading.empty();
  };

  start_markdown_images(cache, all, nullptr, t0);
  EXPECT_TRUE(img(0).error && !img(0).loading) << "a missing file fails at once";
  EXPECT_TRUE(img(1).loading) << "a file goes to the helper";
  EXPECT_EQ(img(2).error, std::optional<std::string>("not a regular file"));
  ASSERT_TRUE(test::eventually(settled, 60s));
  EXPECT_TRUE(img(1).error) << "the helper refuses what is not a picture";

  // Frames a second apart, and an edit of the text: the files are as they were.
  for (int i = 0; i < 4; ++i) start_markdown_images(cache, all, nullptr, t0 + i * 1s);
  edit_document_text(doc, doc.text.size(), 0, "more\n");
  refresh_markdown_doc(cache, doc);
  start_markdown_images(cache, all, nullptr, t0 + 4s);
  EXPECT_EQ(img(1).looked_revision, cache.revision) << "an edit has the files looked at again";
  for (int32_t i : all) EXPECT_EQ(img(i).tries, 1u) << i;
  EXPECT_TRUE(cache.loading.empty());

  // The missing file appears and the refused one is written again: each is tried once more
  // (a second after the last look), one helper at a time, and both show.
  dir.write("a.png", test::encode_picture("png", 4, 3));
  dir.write("b.png", test::encode_picture("png", 5, 2));
  start_markdown_images(cache, all, nullptr, t0 + 4500ms);
  EXPECT_EQ(img(0).tries, 1u) << "looked at less than a second ago";
  ASSERT_TRUE(test::eventually([&] {
    start_markdown_images(cache, all, nullptr, t0 + 5s);
    return settled() && img(0).texture && img(1).texture;
  }, 60s));
  EXPECT_EQ(img(0).tries, 2u);
  EXPECT_EQ(img(1).tries, 2u);
  EXPECT_EQ(img(2).tries, 1u);
  EXPECT_FLOAT_EQ(img(1).width, 5.0f);
  EXPECT_EQ(cache.images_ready, 2u);
  EXPECT_FALSE(markdown_images_pending(cache));
}

// Many failed pictures in view are looked at again a few per frame, each in its turn.
TEST(MarkdownCacheTest, FailedPicturesAreLookedAtAgainAFewPerFrame) {
  test::TempDir dir;
  Document doc = new_untitled_document();
  std::string text;
  std::vector<int32_t> all;
  const size_t count = MARKDOWN_PICTURE_LOOKS_PER_FRAME + 8;
  for (size_t i = 0; i < count; ++i) {
    text += "![x](x" + std::to_string(i) + ".png)\n";
    all.push_back(static_cast<int32_t>(i));
  }
  set_document_text(doc, text);
  doc.path = dir.path() / "doc.md";
  MarkdownCache& cache = markdown_cache_of(doc);
  refresh_markdown_doc(cache, doc);
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  start_markdown_images(cache, all, nullptr, t0);
  auto looked = [&] {
    size_t n = 0;
    for (int32_t i : all) n += markdown_image(cache, i)->looked_revision == cache.revision;
    return n;
  };
  EXPECT_EQ(looked(), count) << "each was tried in the first frame";
  edit_document_text(doc, 0, 0, "# t\n\n");
  refresh_markdown_doc(cache, doc);
  start_markdown_images(cache, all, nullptr, t0);
  EXPECT_EQ(looked(), MARKDOWN_PICTURE_LOOKS_PER_FRAME);
  start_markdown_images(cache, all, nullptr, t0);
  EXPECT_EQ(looked(), count);
  for (int32_t i : all) EXPECT_EQ(markdown_image(cache, i)->tries, 1u);
}

TEST(MarkdownCacheTest, CodeFencesNameLanguages) {
  EXPECT_EQ(code_fence_language("cpp"), std::optional<std::string>("C++"));
  EXPECT_EQ(code_fence_language("python"), std::optional<std::string>("Python"));
  EXPECT_EQ(code_fence_language("rs"), std::optional<std::string>("Rust"));
  EXPECT_EQ(code_fence_language(""), std::nullopt);
  EXPECT_EQ(code_fence_language("no-such-language"), std::nullopt);
  Document doc = new_untitled_document();
  MarkdownCache& cache = markdown_cache_of(doc);
  const auto& colors = markdown_code_colors(cache, "cpp", "int x = 1; // c", true);
  ASSERT_EQ(colors.size(), 1u);
  EXPECT_GT(colors[0].size(), 1u) << "a keyword, a number and a comment get their own colours";
  EXPECT_TRUE(markdown_code_colors(cache, "unknown", "int x", true).empty());
}

}  // namespace
}  // namespace tarn
