// Wrapping and placing the Markdown model. Sections: inline wrapping (lines of pieces), block
// placement (paragraphs, headings, code, tables, rules), and the queries over the result.
#include "viewers/markdown_layout.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/char_width.h"
#include "core/utf8.h"

namespace tarn {
namespace {

// `text` without the zero-width characters past MARKDOWN_MARKS_PER_CHARACTER on one character.
// `marks` counts those on the last character so far and goes on across calls; `kept` holds the
// text when something was left out (else `text` itself comes back).
std::string_view thin_marks(std::string_view text, size_t& marks, std::string& kept) {
  size_t copied = 0;  // bytes of `text` already in `kept`
  bool thinned = false;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      marks = 0;
      ++i;
      continue;
    }
    size_t len = 1;
    const char32_t cp = decode_utf8(text, i, &len);
    if (char_columns(cp) != 0) {
      marks = 0;
    } else if (marks < MARKDOWN_MARKS_PER_CHARACTER) {
      ++marks;
    } else {
      if (!thinned) kept.clear();
      thinned = true;
      kept.append(text.substr(copied, i - copied));
      copied = i + len;
    }
    i += len;
  }
  if (!thinned) return text;
  kept.append(text.substr(copied));
  return kept;
}

// ---- inline wrapping ---------------------------------------------------------------------

using PendingLine = MarkdownLine;

struct Wrapper {
  const MarkdownMeasure& m;
  std::string& arena;
  float width;
  TextFont base;
  ColorRole base_role;
  std::vector<PendingLine> lines;
  PendingLine cur;
  float x = 0;
  bool piece_open = false;  // the last text of cur may be extended
  int32_t image = -1;       // the picture whose alternative text is being added
  size_t marks = 0;         // zero-width characters on the last character added
  bool word_goes_on = false;  // the next word goes on from the last line's (a cut long word)
  std::string thinned;      // scratch for thin_marks

  Wrapper(const MarkdownMeasure& m, std::string& arena, float width, TextFont base, ColorRole role)
      : m(m), arena(arena), width(width), base(base), base_role(role) {}

  void end_line() {
    if (cur.h <= 0) cur.h = m.line_height(base);
    cur.w = x;
    lines.push_back(std::move(cur));
    cur = PendingLine{};
    x = 0;
    piece_open = false;
  }

  void put_text(std::string_view word, float w, TextFont font, uint8_t flags, ColorRole role, int32_t link) {
    if (piece_open && !cur.texts.empty()) {
      LaidText& last = cur.texts.back();
      if (last.font == font && last.flags == flags && last.role == role && last.link == link &&
          last.image == image && last.begin + last.size == arena.size()) {
        arena += word;
        last.size += static_cast<uint32_t>(word.size());
        last.w += w;
        x += w;
        return;
      }
    }
    LaidText t;
    t.x = x;
    t.w = w;
    t.h = m.line_height(font);
    t.begin = static_cast<uint32_t>(arena.size());
    t.size = static_cast<uint32_t>(word.size());
    t.font = font;
    t.flags = flags;
    t.role = role;
    t.link = link;
    t.image = image;
    arena += word;
    cur.texts.push_back(t);
    cur.h = std::max(cur.h, t.h);
    x += w;
    piece_open = true;
  }

  // A word too long for a whole line goes in pieces that fill each line.
  void put_long_word(std::string_view word, TextFont font, uint8_t flags, ColorRole role, int32_t link) {
    size_t start = 0;
    while (start < word.size()) {
      size_t end = start;
      float w = 0;
      while (end < word.size()) {
        size_t next = next_char(word, end);
        float cw = m.width(word.substr(end, next - end), font);
        if (x + w + cw > width && end > start) break;
        if (x + w + cw > width && x > 0) break;
        w += cw;
        end = next;
      }
      if (end == start) {
        end_line();
        continue;
      }
      put_text(word.substr(start, end - start), w, font, flags, role, link);
      start = end;
      if (start < word.size()) end_line();
    }
  }

  // Code keeps the spaces that start a line (indentation); prose drops them.
  void add_text(std::string_view whole, TextFont font, uint8_t flags, ColorRole role, int32_t link,
                bool keep_spaces = false) {
    const std::string_view text = thin_marks(whole, marks, thinned);
    size_t pos = 0;
    while (pos < text.size()) {
      size_t word_end = pos;
      while (word_end < text.size() && text[word_end] != ' ') ++word_end;
      size_t space_end = word_end;
      while (space_end < text.size() && text[space_end] == ' ') ++space_end;
      std::string_view word = text.substr(pos, word_end - pos);
      std::string_view spaces = text.substr(word_end, space_end - word_end);
      pos = space_end;
      if (!word.empty() && std::exchange(word_goes_on, false)) {
        put_long_word(word, font, flags, role, link);  // fills the line on, as the whole word does
      } else if (!word.empty()) {
        float w = m.width(word, font);
        if (x > 0 && x + w > width) end_line();
        if (w > width) put_long_word(word, font, flags, role, link);
        else put_text(word, w, font, flags, role, link);
      }
      if (!spaces.empty() && (x > 0 || keep_spaces)) {
        float sw = m.width(spaces, font);
        if (x + sw > width) end_line();
        else put_text(spaces, sw, font, flags, role, link);
      }
    }
  }

  void add_image(const InlineRun& r, ImageSize size) {
    float w = size.width, h = size.height;
    if (w > width && w > 0) {
      h = h * width / w;
      w = width;
    }
    if (x > 0 && x + w > width) end_line();
    LaidBox b;
    b.kind = BoxKind::Image;
    b.x = x;
    b.w = std::max(1.0f, w);
    b.h = std::max(1.0f, h);
    b.image = r.image;
    b.link = r.link;
    cur.boxes.push_back(b);
    cur.h = std::max(cur.h, b.h);
    x += b.w;
    piece_open = false;
    marks = 0;
  }

  void add_runs(const std::vector<InlineRun>& runs) {
    for (const InlineRun& r : runs) {
      switch (r.kind) {
        case RunKind::LineBreak: end_line(); break;
        case RunKind::Image: {
          std::optional<ImageSize> size = m.image_size ? m.image_size(r.image) : std::nullopt;
          if (size && size->width > 0 && size->height > 0) {
            add_image(r, *size);
          } else {
            image = r.image;  // the view finds the pictures it shows through their texts
            add_text("\U0001F5BC " + (r.text.empty() ? std::string("image") : r.text), base, r.flags, ColorRole::Weak, r.link);
            image = -1;
          }
          break;
        }
        case RunKind::Text: {
          const bool code = r.flags & INLINE_CODE;
          TextFont font = code ? TextFont::Mono : base;
          ColorRole role = r.link >= 0            ? ColorRole::Link
                           : code                 ? ColorRole::Code
                           : r.flags & INLINE_HTML ? ColorRole::Weak
                           : r.flags & INLINE_STRONG ? ColorRole::Strong
                                                     : base_role;
          add_text(r.text, font, r.flags, role, r.link);
          break;
        }
      }
    }
  }

  std::vector<PendingLine> finish() {
    if (x > 0 || !cur.texts.empty() || !cur.boxes.empty() || lines.empty()) end_line();
    return std::move(lines);
  }
};

// ---- block placement ---------------------------------------------------------------------

struct Placer {
  const MarkdownMeasure& m;
  MarkdownLayout& out;
  float width;
  float body_h;
  float y = 0;

  float list_indent() const { return body_h * 1.6f; }
  float quote_indent() const { return body_h * 1.0f; }
  float gap() const { return body_h * 0.6f; }

  // Deep nesting in a narrow panel stops indenting where three lines' worth of room is left.
  float content_left(const Block& b) const {
    const float natural = b.quote_depth * quote_indent() + b.list_depth * list_indent();
    return std::min(natural, std::max(width - 3 * body_h, b.list_depth > 0 ? list_indent() : 0.0f));
  }

  // Starts a row at y; the caller adds texts and boxes, then close_row gives the row its height.
  void open_row() {
    LaidRow r;
    r.y = y;
    r.text_begin = r.text_end = static_cast<uint32_t>(out.texts.size());
    r.box_begin = r.box_end = static_cast<uint32_t>(out.boxes.size());
    out.rows.push_back(r);
  }
  void close_row(float h, uint16_t quote_depth) {
    for (uint16_t q = 0; q < quote_depth; ++q) {
      LaidBox bar;
      bar.kind = BoxKind::QuoteBar;
      bar.w = std::max(2.0f, body_h * 0.2f);
      bar.x = std::min(q * quote_indent() + body_h * 0.2f, width - bar.w);
      bar.y = y;
      bar.h = h;
      out.boxes.push_back(bar);
    }
    LaidRow& r = out.rows.back();
    r.h = h;
    r.text_end = static_cast<uint32_t>(out.texts.size());
    r.box_end = static_cast<uint32_t>(out.boxes.size());
    y += h;
  }

  void gap_row(float h, uint16_t quote_depth) {
    if (h <= 0) return;
    if (quote_depth == 0) {
      y += h;
      return;
    }
    open_row();
    close_row(h, quote_depth);
  }

  void add_markers(const Block& b, float row_y, float line_h) {
    for (const ListMarker& mk : b.markers) {
      const float column_right =
          std::min(b.quote_depth * quote_indent() + mk.depth * list_indent(), content_left(b));
      if (mk.task) {
        LaidBox box;
        box.kind = BoxKind::TaskBox;
        const float side = std::max(6.0f, body_h * 0.75f);
        box.w = box.h = side;
        box.x = std::max(0.0f, std::max(column_right - list_indent(), column_right - side - body_h * 0.35f));
        box.y = row_y + (line_h - side) * 0.5f;
        box.checked = *mk.task;
        out.boxes.push_back(box);
      } else {
        LaidText t;
        t.w = m.width(mk.text, TextFont::Body);
        t.h = m.line_height(TextFont::Body);
        t.x = std::max(0.0f, column_right - t.w - body_h * 0.35f);
        t.y = row_y + line_h - t.h;
        t.begin = static_cast<uint32_t>(out.arena.size());
        t.size = static_cast<uint32_t>(mk.text.size());
        t.role = ColorRole::Weak;
        out.arena += mk.text;
        out.texts.push_back(t);
      }
    }
  }

  // A placed text, with the background of inline code under it.
  void push_text(const LaidText& t) {
    if (t.flags & INLINE_CODE) {
      LaidBox bg;
      bg.kind = BoxKind::CodeSpan;
      bg.x = t.x - 1;
      bg.w = t.w + 2;
      bg.y = t.y;
      bg.h = t.h;
      out.boxes.push_back(bg);
    }
    out.texts.push_back(t);
  }

  // Opens a row for `line` and returns its height: a line carrying list markers is at least
  // as high as body text, as they are (a line of code or of inline code alone is lower).
  float place_line(const PendingLine& line, float left, const Block* marker_block) {
    const float h = marker_block && !marker_block->markers.empty() ? std::max(line.h, body_h) : line.h;
    open_row();
    if (marker_block) add_markers(*marker_block, y, h);
    for (LaidText t : line.texts) {
      t.x += left;
      t.y = y + h - t.h;
      push_text(t);
    }
    for (LaidBox b : line.boxes) {
      b.x += left;
      b.y = y + h - b.h;
      out.boxes.push_back(b);
    }
    return h;
  }

  // A paragraph that continues the one before goes on on its last line (`carried`, with the
  // block whose markers stand on it). When `open_end`, its own last line is left in `carried`.
  void paragraph(const Block& b, TextFont font, ColorRole role, std::optional<PendingLine>* carried = nullptr,
                 const Block* carried_markers = nullptr, bool open_end = false) {
    const float left = content_left(b);
    Wrapper w(m, out.arena, std::max(8.0f, width - left), font, role);
    const Block* first_markers = &b;
    if (carried && *carried && b.continues) {
      w.cur = std::move(**carried);
      w.x = w.cur.w;
      carried->reset();
      first_markers = carried_markers;
      // Where the line went on in the text; a word cut in two goes on without one.
      if (b.mid_word) w.word_goes_on = true;
      else w.add_text(" ", font, 0, role, -1);
    }
    w.add_runs(b.runs);
    std::vector<PendingLine> lines = w.finish();
    size_t placed = lines.size();
    if (open_end && carried && !lines.empty()) {
      *carried = std::move(lines.back());
      --placed;
    }
    for (size_t i = 0; i < placed; ++i) {
      close_row(place_line(lines[i], left, i == 0 ? first_markers : nullptr), b.quote_depth);
    }
  }

  void heading(const Block& b) {
    paragraph(b, heading_font(b.heading_level), ColorRole::Strong);
    out.anchors.push_back(MarkdownAnchor{heading_slug(runs_text(b.runs)), out.rows.back().y});
    if (b.heading_level <= 2) {
      const float left = content_left(b);
      open_row();
      LaidBox rule;
      rule.kind = BoxKind::Rule;
      rule.x = left;
      rule.w = std::max(1.0f, width - left);
      rule.y = y + body_h * 0.25f;
      rule.h = 1;
      out.boxes.push_back(rule);
      close_row(body_h * 0.5f, b.quote_depth);
    }
  }

  void rule(const Block& b) {
    const float left = content_left(b);
    open_row();
    add_markers(b, y, body_h);
    LaidBox rule;
    rule.kind = BoxKind::Rule;
    rule.x = left;
    rule.w = std::max(1.0f, width - left);
    rule.y = y + body_h * 0.5f - 1;
    rule.h = 2;
    out.boxes.push_back(rule);
    close_row(body_h, b.quote_depth);
  }

  // `open_end`: the listing goes on in the next block (no padding between the two).
  void code(const Block& b, bool open_end) {
    const float left = content_left(b);
    const float pad = body_h * 0.5f;
    const float inner = std::max(8.0f, width - left - 2 * pad);
    const bool html = b.kind == BlockKind::Html;
    std::vector<std::vector<ColorSpan>> colors;
    if (!html && m.code_colors) colors = m.code_colors(b.code_info, b.code);
    auto bg = [&](float h) {
      if (html) return;
      LaidBox box;
      box.kind = BoxKind::CodeBlock;
      box.x = left;
      box.w = std::max(1.0f, width - left);
      box.y = y;
      box.h = h;
      out.boxes.push_back(box);
    };
    const float pad_v = html ? 0 : body_h * 0.3f;
    // The list markers stand on the first line of code: the padding row is lower than they are.
    bool first = true;
    if (pad_v > 0 && !b.continues) {
      open_row();
      bg(pad_v);
      close_row(pad_v, b.quote_depth);
    }
    size_t begin = 0, line_no = 0;
    for (;;) {
      size_t nl = b.code.find('\n', begin);
      std::string_view line = std::string_view(b.code).substr(begin, nl == std::string::npos ? std::string::npos : nl - begin);
      // Cut the line into pieces by colour, then wrap the pieces.
      Wrapper w(m, out.arena, inner, TextFont::Mono, html ? ColorRole::Weak : ColorRole::Text);
      std::vector<std::pair<std::string_view, std::optional<Rgba>>> pieces;
      if (line_no < colors.size() && !colors[line_no].empty()) {
        for (const ColorSpan& s : colors[line_no])
          if (s.begin < s.end && s.end <= line.size()) pieces.emplace_back(line.substr(s.begin, s.end - s.begin), s.color);
      } else {
        pieces.emplace_back(line, std::nullopt);
      }
      for (auto& [text, color] : pieces) {
        // Tabs shown as four spaces keep the columns of most code.
        std::string expanded;
        std::string_view shown = text;
        if (text.find('\t') != std::string_view::npos) {
          for (char c : text) expanded += c == '\t' ? std::string("    ") : std::string(1, c);
          shown = expanded;
        }
        size_t lines_before = w.lines.size(), texts_before = w.cur.texts.size();
        w.add_text(shown, TextFont::Mono, 0, w.base_role, -1, true);
        if (color) {
          for (size_t li = lines_before; li < w.lines.size(); ++li)
            for (size_t ti = (li == lines_before ? texts_before : 0); ti < w.lines[li].texts.size(); ++ti) {
              w.lines[li].texts[ti].role = ColorRole::Given;
              w.lines[li].texts[ti].color = *color;
            }
          for (size_t ti = (w.lines.size() == lines_before ? texts_before : 0); ti < w.cur.texts.size(); ++ti) {
            w.cur.texts[ti].role = ColorRole::Given;
            w.cur.texts[ti].color = *color;
          }
        }
        w.piece_open = false;
      }
      for (const PendingLine& pl : w.finish()) {
        const float h = place_line(pl, left + (html ? 0 : pad), first ? &b : nullptr);
        bg(h);
        first = false;
        close_row(h, b.quote_depth);
      }
      if (nl == std::string::npos) break;
      begin = nl + 1;
      ++line_no;
    }
    if (first && !b.markers.empty()) {  // no line of code to stand on
      const float h = std::max(m.line_height(TextFont::Mono), body_h);
      open_row();
      bg(h);
      add_markers(b, y, h);
      close_row(h, b.quote_depth);
    }
    if (pad_v > 0 && !open_end) {
      open_row();
      bg(pad_v);
      close_row(pad_v, b.quote_depth);
    }
  }

  void table(const Block& b) {
    const float left = content_left(b);
    const float avail = std::max(8.0f, width - left);
    const size_t cols = b.columns.size();
    if (cols == 0 || b.rows.empty()) return;
    const float pad = body_h * 0.4f, pad_v = body_h * 0.2f;
    // Natural widths: each cell on one line.
    std::vector<float> natural(cols, 2 * pad + body_h);
    for (const TableRow& row : b.rows)
      for (size_t c = 0; c < row.cells.size() && c < cols; ++c) {
        std::string scratch;
        Wrapper w(m, scratch, 1e9f, TextFont::Body, row.header ? ColorRole::Strong : ColorRole::Text);
        w.add_runs(row.cells[c].runs);
        float widest = 0;
        for (const PendingLine& l : w.finish()) widest = std::max(widest, l.w);
        natural[c] = std::max(natural[c], widest + 2 * pad + 1);
      }
    float total = 0;
    for (float n : natural) total += n;
    std::vector<float> col_w = natural;
    if (total > avail) {
      // Shrink every column in proportion, none below a few characters.
      const float least = std::min(avail / cols, body_h * 3 + 2 * pad);
      float sum = 0;
      for (float& w : col_w) sum += (w = std::max(least, w * avail / total));
      if (sum > avail)
        for (float& w : col_w) w *= avail / sum;
    }
    bool first = true;
    for (const TableRow& row : b.rows) {
      std::vector<std::vector<PendingLine>> cells(cols);
      float row_h = 0;
      for (size_t c = 0; c < cols; ++c) {
        Wrapper w(m, out.arena, std::max(4.0f, col_w[c] - 2 * pad - 1), TextFont::Body,
                  row.header ? ColorRole::Strong : ColorRole::Text);
        if (c < row.cells.size()) w.add_runs(row.cells[c].runs);
        cells[c] = w.finish();
        float h = 0;
        for (const PendingLine& l : cells[c]) h += l.h;
        row_h = std::max(row_h, h + 2 * pad_v);
      }
      open_row();
      if (first) add_markers(b, y, row_h);
      first = false;
      float cx = left;
      for (size_t c = 0; c < cols; ++c) {
        LaidBox cell;
        cell.kind = row.header ? BoxKind::TableHeader : BoxKind::TableCell;
        cell.x = cx;
        cell.y = y;
        cell.w = col_w[c];
        cell.h = row_h;
        out.boxes.push_back(cell);
        float ly = y + pad_v;
        for (const PendingLine& l : cells[c]) {
          float shift = 0;
          const float room = col_w[c] - 2 * pad - l.w;
          if (b.columns[c] == CellAlign::Right) shift = std::max(0.0f, room);
          else if (b.columns[c] == CellAlign::Center) shift = std::max(0.0f, room * 0.5f);
          for (LaidText t : l.texts) {
            t.x += cx + pad + shift;
            t.y = ly + l.h - t.h;
            push_text(t);
          }
          for (LaidBox bx : l.boxes) {
            bx.x += cx + pad + shift;
            bx.y = ly + l.h - bx.h;
            out.boxes.push_back(bx);
          }
          ly += l.h;
        }
        cx += col_w[c];
      }
      close_row(row_h, b.quote_depth);
    }
  }
};

}  // namespace

float heading_scale(int level) {
  static constexpr float scales[] = {2.0f, 1.6f, 1.35f, 1.15f, 1.0f, 0.9f};
  return scales[std::clamp(level, 1, 6) - 1];
}

namespace {

// The bytes of text a block holds, and what its runs and pictures add: what laying it out
// costs, roughly.
size_t run_weight(const InlineRun& r) { return r.text.size() + 8 + (r.kind == RunKind::Image ? MARKDOWN_PICTURE_WORK : 0); }

size_t block_weight(const Block& b) {
  size_t n = 64 + b.code.size();
  for (const InlineRun& r : b.runs) n += run_weight(r);
  for (const TableRow& row : b.rows)
    for (const TableCell& cell : row.cells)
      for (const InlineRun& r : cell.runs) n += run_weight(r);
  return n;
}

}  // namespace

void layout_markdown_step(const MarkdownDoc& doc, bool doc_complete, float width, const MarkdownMeasure& measure,
                          MarkdownLayout& out, MarkdownLayoutRun& run, size_t& budget) {
  if (budget == 0) return;
  const float body_h = std::max(1.0f, measure.line_height(TextFont::Body));
  if (!run.started) {
    out = MarkdownLayout{};
    out.width = std::max(width, body_h * 4);
    run = MarkdownLayoutRun{};
    run.started = true;
  }
  Placer p{measure, out, out.width, body_h, run.y};
  bool first = true;
  while (run.next_block < doc.blocks.size() && (first || budget > 0)) {
    const size_t i = run.next_block;
    const bool has_next = i + 1 < doc.blocks.size();
    if (!has_next && !doc_complete) break;  // its space below waits for the block after it
    first = false;
    const Block& b = doc.blocks[i];
    const Block* next = has_next ? &doc.blocks[i + 1] : nullptr;
    const size_t rows_before = out.rows.size();
    switch (b.kind) {
      case BlockKind::Paragraph: {
        const bool open_end = next && next->continues;
        const bool goes_on = b.continues && run.carried;
        const std::optional<size_t> markers = goes_on ? run.carried_markers : std::optional<size_t>(i);
        p.paragraph(b, TextFont::Body, ColorRole::Text, &run.carried,
                    goes_on && markers ? &doc.blocks[*markers] : nullptr, open_end);
        // Markers not placed yet stay with the line carried on: its first line is still open.
        run.carried_markers = run.carried && out.rows.size() == rows_before ? markers : std::nullopt;
        break;
      }
      case BlockKind::Heading: p.heading(b); break;
      case BlockKind::Code:
      case BlockKind::Html: p.code(b, next && next->continues); break;
      case BlockKind::Rule: p.rule(b); break;
      case BlockKind::Table: p.table(b); break;
    }
    if (next && !next->continues) {
      // Items of a tight list follow each other closely.
      const bool tight = b.list_depth > 0 && next->list_depth > 0 && !next->markers.empty() &&
                         b.kind == BlockKind::Paragraph && next->kind == BlockKind::Paragraph;
      p.gap_row(tight ? body_h * 0.15f : p.gap(), std::min(b.quote_depth, next->quote_depth));
    }
    budget -= std::min(budget, block_weight(b));
    ++run.next_block;
  }
  run.y = p.y;
  out.height = p.y;
  run.done = doc_complete && run.next_block >= doc.blocks.size();
}

MarkdownLayout layout_markdown(const MarkdownDoc& doc, float width, const MarkdownMeasure& measure) {
  MarkdownLayout out;
  MarkdownLayoutRun run;
  size_t budget = SIZE_MAX;
  layout_markdown_step(doc, true, width, measure, out, run, budget);
  return out;
}

std::pair<size_t, size_t> visible_rows(const MarkdownLayout& layout, float top, float bottom) {
  auto first = std::partition_point(layout.rows.begin(), layout.rows.end(),
                                    [&](const LaidRow& r) { return r.y + r.h <= top; });
  auto last = std::partition_point(first, layout.rows.end(), [&](const LaidRow& r) { return r.y < bottom; });
  return {static_cast<size_t>(first - layout.rows.begin()), static_cast<size_t>(last - layout.rows.begin())};
}

std::string heading_slug(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
      else if (c == ' ' || c == '-') out += '-';
      else if (c == '_') out += '_';
      ++i;
    } else {
      size_t n = next_char(text, i);
      out += text.substr(i, n - i);  // letters of other scripts stay as they are
      i = n;
    }
  }
  return out;
}

std::string_view laid_text(const MarkdownLayout& layout, const LaidText& t) {
  return std::string_view(layout.arena).substr(t.begin, t.size);
}

}  // namespace tarn
