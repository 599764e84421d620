// Any text parsed as Markdown and laid out at any width, with pictures of any size (or none)
// and coloured code: every row lies below the one before it, what a row shows sits inside its
// band, every index points inside the layout and the document, and every figure is finite.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/utf8.h"
#include "fuzz/fuzz_check.h"
#include "viewers/markdown_layout.h"
#include "viewers/markdown_model.h"

namespace {

// Rows and their contents are placed by adding floats, so edges that should meet may differ by a
// rounding error; position checks allow this much.
constexpr float SLACK = 0.01f;

bool finite(float v) { return std::isfinite(v); }

// Body and Mono keep scale 1; for the others the heading level is the enumerator's value less one,
// so the order of TextFont matters here.
float font_scale(tarn::TextFont f) {
  return f == tarn::TextFont::Body || f == tarn::TextFont::Mono ? 1.0f : tarn::heading_scale(static_cast<int>(f) - 1);
}

tarn::MarkdownMeasure test_measure() {
  using namespace tarn;
  MarkdownMeasure m;
  // Code is set smaller than prose, as the preview's fonts are.
  m.width = [](std::string_view s, TextFont f) {
    // Width counts characters, not bytes: "é" in Body is 7 wide although it takes two bytes.
    return static_cast<float>(utf8_length(s)) * (f == TextFont::Mono ? 6.5f : 7.0f) * font_scale(f);
  };
  m.line_height = [](TextFont f) { return f == TextFont::Mono ? 15.0f : 18.0f * font_scale(f); };
  m.image_size = [](int32_t index) -> std::optional<ImageSize> {
    if (index % 3 == 0) return std::nullopt;  // still loading
    // Index 1 gives 997 by 311 and index 5 gives 4985 by 1555, so pictures both narrower and wider
    // than the layout occur.
    return ImageSize{static_cast<float>((index * 997) % 5000), static_cast<float>((index * 311) % 3000)};
  };
  m.code_colors = [](const std::string&, const std::string& code) {
    std::vector<std::vector<ColorSpan>> lines;
    size_t start = 0;
    // The last line has no line feed, so its end is set to the text's end and the break leaves the
    // loop. "a\n" gives two lines, the second empty, and empty code gives one.
    for (size_t end; (end = code.find('\n', start)) != std::string::npos || start <= code.size(); start = end + 1) {
      if (end == std::string::npos) end = code.size();
      const uint32_t length = static_cast<uint32_t>(end - start);
      // Halves are in bytes: length 5 gives 0..2 and 2..5, length 1 an empty first span, and the
      // split may fall inside a character.
      lines.push_back({ColorSpan{0, length / 2, Rgba{}}, ColorSpan{length / 2, length, Rgba{}}});
      if (end == code.size()) break;
    }
    return lines;
  };
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  fuzz::InputReader in(data, size);
  const float width = static_cast<float>(in.number() % 3000);
  const std::string_view text = in.rest();
  const MarkdownDoc doc = parse_markdown(text);
  if (is_valid_utf8(text))
    for (const Block& b : doc.blocks) FUZZ_CHECK(is_valid_utf8(runs_text(b.runs)));

  const MarkdownLayout layout = layout_markdown(doc, width, test_measure());
  FUZZ_CHECK(finite(layout.width) && finite(layout.height));
  float below = 0.0f;
  for (const LaidRow& row : layout.rows) {
    FUZZ_CHECK(finite(row.y) && finite(row.h) && row.h >= 0.0f);
    // Gaps between rows are allowed, overlaps are not.
    FUZZ_CHECK(row.y >= below - SLACK);
    below = row.y + row.h;
    FUZZ_CHECK(row.text_begin <= row.text_end && row.text_end <= layout.texts.size());
    FUZZ_CHECK(row.box_begin <= row.box_end && row.box_end <= layout.boxes.size());
    for (uint32_t i = row.text_begin; i < row.text_end; ++i) {
      const LaidText& t = layout.texts[i];
      FUZZ_CHECK(finite(t.x) && finite(t.y) && finite(t.w) && finite(t.h));
      FUZZ_CHECK(t.y >= row.y - SLACK && t.y + t.h <= row.y + row.h + SLACK);
      FUZZ_CHECK(static_cast<size_t>(t.begin) + t.size <= layout.arena.size());
      // The comparison is signed, so a negative index passes; against an unsigned size it would
      // turn huge and fail.
      FUZZ_CHECK(t.link < static_cast<int32_t>(doc.links.size()));
    }
    for (uint32_t i = row.box_begin; i < row.box_end; ++i) {
      const LaidBox& b = layout.boxes[i];
      FUZZ_CHECK(finite(b.x) && finite(b.y) && finite(b.w) && finite(b.h));
      FUZZ_CHECK(b.y >= row.y - SLACK && b.y + b.h <= row.y + row.h + SLACK);
      FUZZ_CHECK(b.image < static_cast<int32_t>(doc.images.size()));
      FUZZ_CHECK(b.link < static_cast<int32_t>(doc.links.size()));
    }
  }
  FUZZ_CHECK(layout.height >= below - SLACK);
  for (const MarkdownAnchor& a : layout.anchors) FUZZ_CHECK(finite(a.y));
  const auto [first, last] = visible_rows(layout, layout.height / 3, layout.height / 2);
  // `last` is an end, not an index: it may equal the row count, and a layout without rows must
  // give 0 and 0.
  FUZZ_CHECK(first <= last && last <= layout.rows.size());
  return 0;
}
