// Building the block model from md4c's callbacks. Containers (quotes, lists, items) are kept on
// a stack; text arriving where no paragraph is open (tight list items, table cells) opens an
// implicit one.
#include "viewers/markdown_model.h"

#include <md4c.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "core/utf8.h"

namespace tarn {
namespace {

// One open list. `next` is the number the next item of an ordered list gets; bullet lists leave it
// alone.
struct ListState {
  bool ordered = false;
  unsigned next = 1;
  char delimiter = '.';
};

// The full inline state at one nesting level, not just what the innermost span added. Each span
// starts from a copy of its parent's state, so leaving it is a plain pop.
struct SpanState {
  uint8_t flags = 0;
  int32_t link = -1;
  int32_t image = -1;  // inside an image: the text is its alternative text
};

// The state the md4c callbacks share through their user pointer. `open_block` is an index because
// `doc.blocks` may move its elements when it grows. `spans` starts with one neutral entry that is
// never popped, so `spans.back()` is valid at any time.
struct Builder {
  MarkdownDoc& doc;         // blocks are appended to it
  std::string_view source;  // the text being parsed
  uint16_t quote_depth = 0;
  std::vector<ListState> lists;
  std::vector<ListMarker> pending_markers;
  std::optional<size_t> open_block;  // index of the block taking inline text
  bool in_table = false;
  bool in_head = false;
  std::vector<SpanState> spans{SpanState{}};

  // Appends a block with the current container depths and hands it the waiting item markers. The
  // first block of an item therefore carries the marker, and a second paragraph in that item has
  // the same `list_depth` but no marker. The returned reference holds until the next block is
  // added.
  Block& new_block(BlockKind kind) {
    Block b;
    b.kind = kind;
    b.quote_depth = quote_depth;
    b.list_depth = static_cast<uint16_t>(lists.size());
    b.markers = std::move(pending_markers);
    pending_markers.clear();
    doc.blocks.push_back(std::move(b));
    return doc.blocks.back();
  }

  // Finds the runs that inline content goes to: the newest cell while in a table, else the open
  // block, which is created if there is none. Null means the content has no place, as in a code
  // block or a table without a cell yet. Use the pointer at once, as adding a block, row or cell
  // can invalidate it.
  std::vector<InlineRun>* inline_target() {
    if (in_table) {
      if (doc.blocks.empty() || doc.blocks.back().rows.empty() || doc.blocks.back().rows.back().cells.empty())
        return nullptr;
      return &doc.blocks.back().rows.back().cells.back().runs;
    }
    if (!open_block) {
      new_block(BlockKind::Paragraph);
      open_block = doc.blocks.size() - 1;
    }
    Block& b = doc.blocks[*open_block];
    if (b.kind == BlockKind::Code || b.kind == BlockKind::Html) return nullptr;
    return &b.runs;
  }

  // Appends to the last run when flags and link match, so text that arrives in parts stays one
  // run: "a&amp;b" comes as three texts and ends as the single run "a&b".
  void add_text(std::string_view text, uint8_t extra_flags = 0) {
    if (text.empty()) return;
    const SpanState& s = spans.back();
    if (s.image >= 0) {
      // The alternative text of the innermost image.
      if (auto* runs = inline_target())
        for (auto it = runs->rbegin(); it != runs->rend(); ++it)
          if (it->kind == RunKind::Image && it->image == s.image) {
            it->text += text;
            break;
          }
      return;
    }
    auto* runs = inline_target();
    if (!runs) return;
    const uint8_t flags = s.flags | extra_flags;
    if (!runs->empty() && runs->back().kind == RunKind::Text && runs->back().flags == flags &&
        runs->back().link == s.link) {
      runs->back().text += text;
      return;
    }
    InlineRun r;
    r.text = std::string(text);
    r.flags = flags;
    r.link = s.link;
    runs->push_back(std::move(r));
  }

  void add_code_text(std::string_view text) {
    if (open_block && (doc.blocks[*open_block].kind == BlockKind::Code || doc.blocks[*open_block].kind == BlockKind::Html))
      doc.blocks[*open_block].code += text;
  }
};

// md4c splits an attribute into substrings by type, with one offset more than there are types;
// that last offset equals the size and ends the loop. For "a&amp;b" the offsets 0, 1, 6, 7 give
// "a", "&" and "b". The text is not NUL-terminated, so each part is taken by length.
std::string attribute_text(const MD_ATTRIBUTE& a) {
  std::string out;
  if (!a.text) return out;
  if (!a.substr_offsets) return std::string(a.text, a.size);
  for (size_t i = 0; a.substr_offsets[i] < a.size; ++i) {
    std::string_view part(a.text + a.substr_offsets[i], a.substr_offsets[i + 1] - a.substr_offsets[i]);
    switch (a.substr_types[i]) {
      case MD_TEXT_ENTITY: out += decode_entity(part); break;
      case MD_TEXT_NULLCHAR: out += "\uFFFD"; break;
      default: out += part; break;
    }
  }
  return out;
}

std::string bullet_for(size_t depth) {
  static const char* bullets[] = {"\u2022", "\u25E6", "\u25AA"};
  // Depths start at 1, and adding 2 steps back by one modulo 3 without going below zero: depth 1
  // gives index 0, depth 3 index 2, and depth 4 index 0 again.
  return bullets[(depth + 2) % 3];
}

// Returns 0 throughout, as any other value would make md4c stop parsing. Containers close the open
// block first, so that text after them starts a new one instead of joining the paragraph before.
int enter_block(MD_BLOCKTYPE type, void* detail, void* user) {
  auto& b = *static_cast<Builder*>(user);
  switch (type) {
    case MD_BLOCK_DOC: break;
    case MD_BLOCK_QUOTE:
      b.open_block.reset();
      ++b.quote_depth;
      break;
    case MD_BLOCK_UL:
      // In "- a" with a nested "- b", the text "a" sits in an implicit paragraph that is still
      // open here.
      b.open_block.reset();
      b.lists.push_back(ListState{});
      break;
    case MD_BLOCK_OL: {
      b.open_block.reset();
      auto* d = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
      b.lists.push_back(ListState{true, d->start, d->mark_delimiter});
      break;
    }
    case MD_BLOCK_LI: {
      b.open_block.reset();
      if (b.lists.empty()) break;
      auto* d = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
      ListState& list = b.lists.back();
      ListMarker m;
      m.depth = static_cast<uint16_t>(b.lists.size());
      // A list that starts at 3 gives "3.", then "4.", whatever numbers the later items were
      // written with.
      if (list.ordered) m.text = std::to_string(list.next++) + list.delimiter;
      else m.text = bullet_for(b.lists.size());
      // `task` stays empty for ordinary items, which is different from false, an unchecked box.
      if (d->is_task) m.task = d->task_mark != ' ';
      // The marker waits for the item's first block. In "- - a" two markers gather before the
      // paragraph takes both.
      b.pending_markers.push_back(std::move(m));
      break;
    }
    case MD_BLOCK_HR:
      b.open_block.reset();
      b.new_block(BlockKind::Rule);
      break;
    case MD_BLOCK_H: {
      Block& h = b.new_block(BlockKind::Heading);
      h.heading_level = static_cast<uint8_t>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
      b.open_block = b.doc.blocks.size() - 1;
      break;
    }
    case MD_BLOCK_CODE: {
      Block& c = b.new_block(BlockKind::Code);
      c.code_info = attribute_text(static_cast<MD_BLOCK_CODE_DETAIL*>(detail)->lang);
      b.open_block = b.doc.blocks.size() - 1;
      break;
    }
    case MD_BLOCK_HTML:
      b.new_block(BlockKind::Html);
      b.open_block = b.doc.blocks.size() - 1;
      break;
    case MD_BLOCK_P:
      b.new_block(BlockKind::Paragraph);
      b.open_block = b.doc.blocks.size() - 1;
      break;
    case MD_BLOCK_TABLE: {
      Block& t = b.new_block(BlockKind::Table);
      t.columns.assign(static_cast<MD_BLOCK_TABLE_DETAIL*>(detail)->col_count, CellAlign::Default);
      // Inside a table, text is routed by `in_table` to the newest cell, so no block is left open.
      b.open_block.reset();
      b.in_table = true;
      break;
    }
    case MD_BLOCK_THEAD: b.in_head = true; break;
    case MD_BLOCK_TBODY: b.in_head = false; break;
    case MD_BLOCK_TR:
      if (b.in_table) b.doc.blocks.back().rows.push_back(TableRow{{}, b.in_head});
      break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD: {
      if (!b.in_table || b.doc.blocks.back().rows.empty()) break;
      Block& t = b.doc.blocks.back();
      TableRow& row = t.rows.back();
      // The cells already in the row give the index of this column. Cells beyond the declared
      // columns are still added, but set no alignment.
      const size_t col = row.cells.size();
      if (col < t.columns.size()) {
        switch (static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align) {
          case MD_ALIGN_LEFT: t.columns[col] = CellAlign::Left; break;
          case MD_ALIGN_CENTER: t.columns[col] = CellAlign::Center; break;
          case MD_ALIGN_RIGHT: t.columns[col] = CellAlign::Right; break;
          default: break;
        }
      }
      row.cells.emplace_back();
      break;
    }
  }
  return 0;
}

int leave_block(MD_BLOCKTYPE type, void*, void* user) {
  auto& b = *static_cast<Builder*>(user);
  switch (type) {
    case MD_BLOCK_QUOTE:
      b.open_block.reset();
      if (b.quote_depth) --b.quote_depth;
      break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      b.open_block.reset();
      if (!b.lists.empty()) b.lists.pop_back();
      break;
    case MD_BLOCK_LI:
      // An empty item still shows its marker.
      if (!b.pending_markers.empty()) b.new_block(BlockKind::Paragraph);
      b.open_block.reset();
      break;
    case MD_BLOCK_CODE:
    case MD_BLOCK_HTML:
      if (b.open_block) {
        std::string& code = b.doc.blocks[*b.open_block].code;
        // The parser ends each code line with a line feed, and one is removed: "a\n\n" is kept as
        // "a\n", so a blank last line survives.
        if (!code.empty() && code.back() == '\n') code.pop_back();
      }
      b.open_block.reset();
      break;
    case MD_BLOCK_H:
    case MD_BLOCK_P: b.open_block.reset(); break;
    case MD_BLOCK_TABLE:
      b.in_table = false;
      b.open_block.reset();
      break;
    default: break;
  }
  return 0;
}

// Pushes a state for every span, even of a type not handled here, because `leave_span` pops one
// without looking at the type.
int enter_span(MD_SPANTYPE type, void* detail, void* user) {
  auto& b = *static_cast<Builder*>(user);
  SpanState s = b.spans.back();
  switch (type) {
    case MD_SPAN_EM: s.flags |= INLINE_EMPHASIS; break;
    case MD_SPAN_STRONG: s.flags |= INLINE_STRONG; break;
    case MD_SPAN_CODE: s.flags |= INLINE_CODE; break;
    case MD_SPAN_DEL: s.flags |= INLINE_STRIKE; break;
    case MD_SPAN_A:
      // Inside an image the text is plain alternative text, so a link there is not recorded.
      if (s.image < 0) {
        s.link = static_cast<int32_t>(b.doc.links.size());
        b.doc.links.push_back(attribute_text(static_cast<MD_SPAN_A_DETAIL*>(detail)->href));
      }
      break;
    case MD_SPAN_IMG:
      // An image nested in another's alternative text adds no run of its own; its text goes to the
      // outer image.
      if (s.image < 0) {
        if (auto* runs = b.inline_target()) {
          InlineRun r;
          r.kind = RunKind::Image;
          r.flags = s.flags;
          r.link = s.link;
          r.image = static_cast<int32_t>(b.doc.images.size());
          b.doc.images.push_back(attribute_text(static_cast<MD_SPAN_IMG_DETAIL*>(detail)->src));
          runs->push_back(std::move(r));
          // Set only once the run exists, since `add_text` looks the image up among the runs by
          // this index.
          s.image = runs->back().image;
        }
      }
      break;
    default: break;
  }
  b.spans.push_back(s);
  return 0;
}

int leave_span(MD_SPANTYPE, void*, void* user) {
  auto& b = *static_cast<Builder*>(user);
  if (b.spans.size() > 1) b.spans.pop_back();
  return 0;
}

// "<br>", "<br/>" and "<br />" in any case: a line break, as a browser shows it.
bool is_line_break_tag(std::string_view t) {
  if (t.size() < 4 || t[0] != '<' || (t[1] != 'b' && t[1] != 'B') || (t[2] != 'r' && t[2] != 'R')) return false;
  t.remove_prefix(3);
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  return t == ">" || t == "/>";
}

// Sends each text where it belongs by its type and the kind of the open block. Code and HTML types
// both occur in blocks and inline, so the type alone does not decide.
int text_cb(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user) {
  auto& b = *static_cast<Builder*>(user);
  // A text lies in the parsed text, or is one of the parser's own few bytes (a line feed, the
  // spaces of a tab). libmd4c 0.4.8 has been seen to report a text whose size came from memory
  // it never set (3 GB from 1.5 kB of tables and links): such a text is dropped, not copied.
  const auto begin = reinterpret_cast<uintptr_t>(b.source.data()), at = reinterpret_cast<uintptr_t>(text);
  // The size is compared with what is left after the offset, as adding the two could overflow.
  // With 100 bytes of source and a text at offset 90, a size of 10 passes and 11 does not.
  const bool in_source = at >= begin && at - begin <= b.source.size() && size <= b.source.size() - (at - begin);
  if (!in_source && size > 16) return 0;
  std::string_view t(text, size);
  switch (type) {
    case MD_TEXT_NORMAL:
    case MD_TEXT_LATEXMATH: b.add_text(t); break;
    case MD_TEXT_NULLCHAR: b.add_text("\uFFFD"); break;
    case MD_TEXT_ENTITY: b.add_text(decode_entity(t)); break;
    case MD_TEXT_SOFTBR: b.add_text(" "); break;
    case MD_TEXT_BR:
      // Alternative text is a single string and cannot hold a line break run.
      if (b.spans.back().image >= 0) {
        b.add_text(" ");
      } else if (auto* runs = b.inline_target()) {
        InlineRun r;
        r.kind = RunKind::LineBreak;
        runs->push_back(std::move(r));
      }
      break;
    case MD_TEXT_CODE:
      if (b.open_block && b.doc.blocks[*b.open_block].kind == BlockKind::Code && !b.in_table) b.add_code_text(t);
      else b.add_text(t == "\n" ? " " : t);  // a line break inside a code span is a space
      break;
    case MD_TEXT_HTML:
      if (b.open_block && b.doc.blocks[*b.open_block].kind == BlockKind::Html) b.add_code_text(t);
      else if (is_line_break_tag(t)) text_cb(MD_TEXT_BR, text, size, user);
      else b.add_text(t, INLINE_HTML);
      break;
  }
  return 0;
}

struct NamedEntity {
  std::string_view name;
  char32_t cp;
};
// Names stand without '&' and ';' and are matched with case, as "auml" and "Auml" are different
// letters.
constexpr NamedEntity NAMED_ENTITIES[] = {
    {"amp", '&'},       {"lt", '<'},        {"gt", '>'},        {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},     {"copy", 0xA9},     {"reg", 0xAE},      {"trade", 0x2122},  {"hellip", 0x2026},
    {"mdash", 0x2014},  {"ndash", 0x2013},  {"laquo", 0xAB},    {"raquo", 0xBB},    {"middot", 0xB7},
    {"times", 0xD7},    {"divide", 0xF7},   {"deg", 0xB0},      {"plusmn", 0xB1},   {"larr", 0x2190},
    {"rarr", 0x2192},   {"uarr", 0x2191},   {"darr", 0x2193},   {"harr", 0x2194},   {"lsquo", 0x2018},
    {"rsquo", 0x2019},  {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bull", 0x2022},   {"sect", 0xA7},
    {"para", 0xB6},     {"euro", 0x20AC},   {"pound", 0xA3},    {"yen", 0xA5},      {"cent", 0xA2},
    {"ne", 0x2260},     {"le", 0x2264},     {"ge", 0x2265},     {"infin", 0x221E},  {"check", 0x2713},
    {"auml", 0xE4},     {"ouml", 0xF6},     {"uuml", 0xFC},     {"Auml", 0xC4},     {"Ouml", 0xD6},
    {"Uuml", 0xDC},     {"szlig", 0xDF},    {"eacute", 0xE9},   {"egrave", 0xE8},   {"aacute", 0xE1},
    {"ntilde", 0xF1},   {"ccedil", 0xE7},   {"shy", 0xAD},      {"zwj", 0x200D},    {"ensp", 0x2002},
    {"emsp", 0x2003},   {"thinsp", 0x2009}, {"dagger", 0x2020}, {"frac12", 0xBD},   {"micro", 0xB5},
};

}  // namespace

std::string decode_entity(std::string_view e) {
  // At least three characters means `body` is not empty, so its first character can be read below.
  if (e.size() < 3 || e.front() != '&' || e.back() != ';') return std::string(e);
  std::string_view body = e.substr(1, e.size() - 2);
  if (body[0] == '#') {
    std::string_view digits = body.substr(1);
    int base = 10;
    if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
      base = 16;
      digits.remove_prefix(1);
    }
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
    // The whole of `digits` must be a number that fits 32 bits. "&#x1F600;" leaves "1F600" in base
    // 16, while "&#12a;" stops early at the 'a' and is returned as written.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::string(e);
    // What HTML makes of NUL, surrogates and values beyond Unicode.
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) v = 0xFFFD;
    return encode_utf8(static_cast<char32_t>(v));
  }
  for (const NamedEntity& n : NAMED_ENTITIES)
    if (n.name == body) return encode_utf8(n.cp);
  return std::string(e);
}

// An image adds its alternative text, and a line break a space, so the words around it stay apart.
std::string runs_text(const std::vector<InlineRun>& runs) {
  std::string out;
  for (const InlineRun& r : runs) out += r.kind == RunKind::LineBreak ? std::string(" ") : r.text;
  return out;
}

namespace {

// Parses one text with md4c, appending its blocks, links and images to `doc`.
void parse_into(std::string_view text, MarkdownDoc& doc) {
  // A longer text would have its size cut short by the cast to `MD_SIZE` below.
  if (text.size() > std::numeric_limits<MD_SIZE>::max()) return;
  // A fresh builder for each text: open lists, quotes and spans do not carry over from one piece
  // to the next.
  Builder b{doc};
  b.source = text;
  MD_PARSER parser{};
  // md4c accepts no other value here.
  parser.abi_version = 0;
  parser.flags = MD_DIALECT_GITHUB;
  parser.enter_block = enter_block;
  parser.leave_block = leave_block;
  parser.enter_span = enter_span;
  parser.leave_span = leave_span;
  parser.text = text_cb;
  md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &b);
}

}  // namespace

// Each round takes the next piece, parses it onto the end of `doc`, ties its first block to the
// one before if they belong together, and charges the budget. The position is kept in `parse`, so
// a later call goes on where this one stopped.
void parse_markdown_step(std::string_view text, MarkdownParse& parse, MarkdownDoc& doc, size_t& budget) {
  if (budget == 0) return;
  bool first = true;
  while (!parse.done && (first || budget > 0)) {
    first = false;
    const MarkdownPiece piece = parse.splitter.next(text);
    std::string_view body = text.substr(piece.begin, piece.end - piece.begin);
    // These counts show afterwards which block is the piece's first and how many pictures it
    // added.
    const size_t blocks_before = doc.blocks.size(), images_before = doc.images.size();
    if (piece.begin == 0 && piece.end == text.size() && piece.opening.empty()) {
      parse_into(body, doc);  // the whole text in one piece, as it is
    } else {
      // Gathered once from the whole text, not just this piece, so that a link can use a reference
      // defined in a much later piece.
      if (!parse.definitions_ready) {
        parse.definitions = markdown_reference_definitions(text);
        parse.definitions_ready = true;
      }
      // A paragraph going on from the last piece: its indentation is not code.
      if (piece.continues)
        while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
      std::string source;
      source.reserve(parse.definitions.size() + piece.opening.size() + body.size() + piece.closing.size() + 1);
      source += parse.definitions;
      // Each definition already ends in a line feed, so this makes a blank line and keeps the
      // piece's first line from being read as part of the last definition.
      if (!source.empty()) source += '\n';
      source += piece.opening;
      source += body;
      source += piece.closing;
      parse_into(source, doc);
    }
    // Only the first block of a piece can go on from an earlier one, and it needs a block before
    // it.
    if (blocks_before > 0 && blocks_before < doc.blocks.size()) {
      Block& b = doc.blocks[blocks_before];
      const Block& before = doc.blocks[blocks_before - 1];
      if (!piece.opening.empty() && b.kind == BlockKind::Code && before.kind == BlockKind::Code) {
        b.continues = true;
      } else if (piece.continues && b.kind == BlockKind::Paragraph && b.markers.empty() &&
                 before.kind == BlockKind::Paragraph) {
        b.continues = true;
        b.mid_word = piece.mid_word;
        // The rest of a cut line comes without its "> " or list marker and would parse at depth 0,
        // so the depths are taken from the paragraph it goes on from.
        b.quote_depth = before.quote_depth;
        b.list_depth = before.list_depth;
      }
    }
    parse.parsed = piece.end;
    // A piece of 1000 bytes with 2 new pictures costs 1000 + 2 * 256 = 1512. The minimum stops an
    // unsigned `budget` from wrapping: with 600 left it becomes 0.
    budget -= std::min(budget, piece.end - piece.begin + (doc.images.size() - images_before) * MARKDOWN_PICTURE_WORK);
    parse.done = parse.splitter.done(text);
  }
}

MarkdownDoc parse_markdown_at_once(std::string_view text) {
  MarkdownDoc doc;
  parse_into(text, doc);
  return doc;
}

MarkdownDoc parse_markdown(std::string_view text) {
  MarkdownDoc doc;
  MarkdownParse parse;
  // The largest possible budget lets a single step run to the end of the text, through the same
  // code as a parse in steps.
  size_t budget = SIZE_MAX;
  parse_markdown_step(text, parse, doc, budget);
  return doc;
}

}  // namespace tarn
