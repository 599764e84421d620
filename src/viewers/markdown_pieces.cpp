// Sections: lines and what they open (fences, raw HTML blocks, tables) · the splitter · reference
// definitions.
#include "viewers/markdown_pieces.h"

#include <algorithm>
#include <optional>

namespace tarn {
namespace {

// ---- lines and what they open ---------------------------------------------------------------

struct Line {
  size_t begin = 0, end = 0;  // without the line feed
  size_t next = 0;            // after the line feed
};

Line line_at(std::string_view text, size_t pos) {
  size_t nl = text.find('\n', pos);
  if (nl == std::string_view::npos) return {pos, text.size(), text.size()};
  return {pos, nl, nl + 1};
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool is_blank(std::string_view line) { return std::all_of(line.begin(), line.end(), is_space); }

size_t indentation(std::string_view line) {
  size_t n = 0;
  for (char c : line) {
    if (c == ' ') ++n;
    else if (c == '\t') n += 4 - n % 4;
    else break;
  }
  return n;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_caseless(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[i]) != prefix[i]) return false;
  return true;
}

bool contains_caseless(std::string_view s, std::string_view what) {
  for (size_t i = 0; i + what.size() <= s.size(); ++i)
    if (starts_with_caseless(s.substr(i), what)) return true;
  return false;
}

// The line after its container markers (block quotes, list items) and spaces; `top` is cleared
// when there were markers or more than three spaces.
std::string_view strip_containers(std::string_view line, bool& top) {
  top = true;
  size_t i = 0;
  for (;;) {
    size_t spaces = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) spaces += line[i++] == '\t' ? 4 : 1;
    if (spaces > 3) top = false;
    if (i < line.size() && line[i] == '>') {
      top = false;
      ++i;
      continue;
    }
    size_t j = i;
    if (j < line.size() && (line[j] == '-' || line[j] == '*' || line[j] == '+')) {
      ++j;
    } else {
      while (j < line.size() && j - i < 9 && line[j] >= '0' && line[j] <= '9') ++j;
      if (j == i || j >= line.size() || (line[j] != '.' && line[j] != ')')) j = i;
      else ++j;
    }
    if (j > i && j < line.size() && (line[j] == ' ' || line[j] == '\t')) {
      top = false;
      i = j;
      continue;
    }
    return line.substr(i);
  }
}

struct Fence {
  char c = 0;
  size_t len = 0;
  bool top = false;  // at the left edge, in no container (so it can be closed and opened again)
};

// The fence a line opens: three or more backticks (no backtick after them) or tildes.
std::optional<Fence> fence_opening(std::string_view line) {
  bool top = true;
  std::string_view s = strip_containers(line, top);
  if (s.empty() || (s[0] != '`' && s[0] != '~')) return std::nullopt;
  size_t n = 0;
  while (n < s.size() && s[n] == s[0]) ++n;
  if (n < 3) return std::nullopt;
  if (s[0] == '`' && s.find('`', n) != std::string_view::npos) return std::nullopt;
  return Fence{s[0], n, top && s.data() == line.data()};
}

bool closes_fence(std::string_view line, const Fence& f) {
  bool top = true;
  std::string_view s = strip_containers(line, top);
  size_t n = 0;
  while (n < s.size() && s[n] == f.c) ++n;
  return n >= f.len && is_blank(s.substr(n));
}

// What ends the raw HTML block a line opens (at the left edge), or nothing. Blocks that end at a
// blank line need no care: a piece never ends inside a run of lines anyway but at a blank line.
std::optional<std::string_view> html_block_end(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && i < 4 && line[i] == ' ') ++i;
  if (i > 3 || i >= line.size() || line[i] != '<') return std::nullopt;
  std::string_view s = line.substr(i);
  static constexpr std::pair<std::string_view, std::string_view> raw[] = {
      {"<script", "</script>"}, {"<pre", "</pre>"}, {"<style", "</style>"}, {"<textarea", "</textarea>"}};
  for (const auto& [open, close] : raw)
    if (starts_with_caseless(s, open) &&
        (s.size() == open.size() || s[open.size()] == ' ' || s[open.size()] == '\t' || s[open.size()] == '>'))
      return close;
  if (s.substr(0, 4) == "<!--") return "-->";
  if (s.substr(0, 9) == "<![CDATA[") return "]]>";
  if (s.substr(0, 2) == "<?") return "?>";
  if (s.size() > 2 && s[1] == '!' && ((s[2] >= 'A' && s[2] <= 'Z') || (s[2] >= 'a' && s[2] <= 'z'))) return ">";
  return std::nullopt;
}

// A table's delimiter row ("| --- | :-: |") under a row with a pipe.
bool is_table_delimiter(std::string_view line, std::string_view above) {
  bool dash = false, pipe = false;
  for (char c : line) {
    if (c == '-') dash = true;
    else if (c == '|') pipe = true;
    else if (c != ':' && !is_space(c)) return false;
  }
  return dash && (pipe || above.find('|') != std::string_view::npos);
}

// Where to cut inside a line longer than the limit: after the last space in the second half of
// the limit, else at a character boundary at the limit.
size_t cut_inside_line(std::string_view text, size_t from) {
  size_t at = from + MARKDOWN_RUN_BYTES;
  for (size_t i = at; i > from + MARKDOWN_RUN_BYTES / 2; --i)
    if (text[i - 1] == ' ') return i;
  while (at > from + 1 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

// ---- the splitter ---------------------------------------------------------------------------

MarkdownPiece MarkdownSplitter::next(std::string_view text) {
  MarkdownPiece piece;
  piece.begin = pos_;
  piece.continues = continues_;
  piece.mid_word = mid_word_;
  gave_any_ = true;
  continues_ = false;
  mid_word_ = false;
  std::optional<Fence> fence;
  std::string fence_line;    // the line that opened `fence`
  size_t fence_body = pos_;  // where its lines start
  if (!fence_opening_.empty()) {
    piece.opening = fence_opening_ + "\n";
    fence = Fence{fence_char_, fence_len_, true};
    fence_line = std::move(fence_opening_);
    fence_opening_.clear();
  }
  std::optional<std::string_view> html_end;
  bool table = false;
  bool after_blank = false;
  size_t run_start = std::string_view::npos;  // first byte of the current run of prose lines
  std::string_view above;
  auto cut = [&](size_t at) {
    piece.end = at;
    pos_ = at;
    return piece;
  };
  for (size_t ls = pos_; ls < text.size();) {
    const Line l = line_at(text, ls);
    const std::string_view line = text.substr(l.begin, l.end - l.begin);
    const size_t size = ls - piece.begin;
    if (fence) {
      if (fence->top && ls - fence_body >= MARKDOWN_PIECE_BYTES) {
        // A long listing: closed here and opened again in the next piece.
        piece.closing = std::string(fence->len, fence->c) + "\n";
        fence_char_ = fence->c;
        fence_len_ = fence->len;
        fence_opening_ = fence_line;
        return cut(ls);
      }
      if (closes_fence(line, *fence)) fence.reset();
      ls = l.next;
      continue;
    }
    if (html_end) {
      if (contains_caseless(line, *html_end)) html_end.reset();
      ls = l.next;
      continue;
    }
    if (is_blank(line)) {
      after_blank = true;
      table = false;
      run_start = std::string_view::npos;
      above = line;
      ls = l.next;
      continue;
    }
    if (after_blank && size >= MARKDOWN_PIECE_BYTES && !is_space(line[0])) return cut(ls);
    after_blank = false;
    if (auto f = fence_opening(line)) {
      fence = f;
      fence_line = std::string(line);
      fence_body = l.next;
      run_start = std::string_view::npos;
    } else if (auto end = html_block_end(line)) {
      if (!contains_caseless(line.substr(1), *end)) html_end = end;
      run_start = std::string_view::npos;
    } else if (!table && is_table_delimiter(line, above) && !is_blank(above)) {
      table = true;
      run_start = std::string_view::npos;
    } else if (!table) {
      // Prose: a run of lines longer than the limit is cut before a line, or inside a line that
      // is longer than the limit by itself; never before an indented line (it may be code).
      const bool indented = indentation(line) >= 4;
      const bool in_run = run_start != std::string_view::npos && ls > piece.begin;
      if (!indented && in_run && (ls - run_start >= MARKDOWN_RUN_BYTES || l.end - ls > MARKDOWN_RUN_BYTES)) {
        continues_ = true;
        return cut(ls);
      }
      if (!indented && l.end - ls > MARKDOWN_RUN_BYTES) {
        continues_ = true;
        const size_t at = cut_inside_line(text, ls);
        mid_word_ = !is_space(text[at - 1]) && !is_space(text[at]);
        return cut(at);
      }
      if (run_start == std::string_view::npos) run_start = ls;
    }
    above = line;
    ls = l.next;
  }
  return cut(text.size());
}

// ---- reference definitions ------------------------------------------------------------------

std::string markdown_reference_definitions(std::string_view text, size_t limit) {
  std::string out;
  std::optional<Fence> fence;
  for (size_t ls = 0; ls < text.size();) {
    const Line l = line_at(text, ls);
    const std::string_view line = text.substr(l.begin, l.end - l.begin);
    ls = l.next;
    if (fence) {
      if (closes_fence(line, *fence)) fence.reset();
      continue;
    }
    if ((fence = fence_opening(line))) continue;
    size_t i = 0;
    while (i < line.size() && i < 4 && line[i] == ' ') ++i;
    if (i > 3 || i >= line.size() || line[i] != '[') continue;
    const size_t close = line.find("]:", i + 1);
    if (close == std::string_view::npos || close == i + 1 || is_blank(line.substr(close + 2))) continue;
    std::string_view def = line;
    // A title may stand on the next line.
    if (ls < text.size()) {
      const Line n = line_at(text, ls);
      std::string_view title = text.substr(n.begin, n.end - n.begin);
      size_t t = 0;
      while (t < title.size() && is_space(title[t])) ++t;
      if (t < title.size() && (title[t] == '"' || title[t] == '\'' || title[t] == '(')) {
        def = text.substr(l.begin, n.end - l.begin);
        ls = n.next;
      }
    }
    if (out.size() + def.size() + 1 > limit) break;
    out.append(def);
    out += '\n';
  }
  return out;
}

}  // namespace tarn
