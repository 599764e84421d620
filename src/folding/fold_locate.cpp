#include "folding/fold_locate.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tarn {
namespace {

using Kind = FoldLocation::Kind;
constexpr size_t IN_TEXT = static_cast<size_t>(-1);

struct Spot {
  size_t container;  // IN_TEXT or a block index
  size_t offset;
  bool operator==(const Spot&) const = default;
};
struct SpotHash {
  size_t operator()(const Spot& s) const { return std::hash<size_t>()(s.container * 0x9E3779B97F4A7C15ull ^ s.offset); }
};

// Calls f(line_number, offset, line) for every line of `text` (1-based; a "\r" before the line
// feed is not part of the line).
template <class F>
void for_each_line(std::string_view text, F&& f) {
  size_t pos = 0, number = 1;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    size_t content_end = (nl != std::string_view::npos && end > pos && text[end - 1] == '\r') ? end - 1 : end;
    f(number, pos, text.substr(pos, content_end - pos));
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
    ++number;
  }
}

// The search for blocks whose recorded anchor no longer holds. Built lazily: a document whose
// anchors all hold never scans anything.
class Fallback {
 public:
  Fallback(const Document& doc, const std::vector<char>& recorded) : doc_(doc) {
    for (size_t k = 0; k < recorded.size(); ++k)
      if (!recorded[k]) {
        wanted_.insert(doc.folded_blocks[k].placeholder);
        lowest_unrecorded_ = std::min(lowest_unrecorded_, k);
      }
  }

  bool wanted() const { return !wanted_.empty(); }

  // The unclaimed text line equal to the placeholder nearest to `near_line`.
  bool take_text_line(std::string_view placeholder, size_t near_line, std::unordered_set<Spot, SpotHash>& claims,
                      size_t* offset) {
    if (!text_scanned_) scan_text();
    auto it = text_lines_.find(placeholder);
    if (it == text_lines_.end()) return false;
    auto& lines = it->second;
    while (!lines.empty()) {
      auto after = lines.lower_bound(near_line);
      auto pick = after;
      if (after == lines.end() || (after != lines.begin() && near_line - std::prev(after)->first < after->first - near_line))
        pick = std::prev(after);
      size_t off = pick->second;
      lines.erase(pick);
      if (claims.insert(Spot{IN_TEXT, off}).second) {
        *offset = off;
        return true;
      }
    }
    return false;
  }

  // An unclaimed line equal to the placeholder in the hidden text of a block already placed.
  bool take_hidden_line(std::string_view placeholder, std::unordered_set<Spot, SpotHash>& claims, Spot* spot) {
    auto it = hidden_lines_.find(placeholder);
    if (it == hidden_lines_.end()) return false;
    auto& spots = it->second;
    while (!spots.empty()) {
      Spot s = spots.back();
      spots.pop_back();
      if (claims.insert(s).second) {
        *spot = s;
        return true;
      }
    }
    return false;
  }

  // Block `j` was placed (not lost): its hidden lines may hold older blocks' placeholders.
  void placed(size_t j) {
    if (wanted_.empty() || j <= lowest_unrecorded_) return;
    for_each_line(doc_.folded_blocks[j].hidden_text, [&](size_t, size_t off, std::string_view line) {
      if (wanted_.count(line)) hidden_lines_[line].push_back(Spot{j, off});
    });
  }

 private:
  void scan_text() {
    text_scanned_ = true;
    for_each_line(doc_.text, [&](size_t number, size_t off, std::string_view line) {
      if (wanted_.count(line)) text_lines_[line].emplace(number, off);
    });
  }

  const Document& doc_;
  std::unordered_set<std::string_view> wanted_;
  size_t lowest_unrecorded_ = static_cast<size_t>(-1);
  bool text_scanned_ = false;
  std::unordered_map<std::string_view, std::map<size_t, size_t>> text_lines_;  // line number -> offset
  std::unordered_map<std::string_view, std::vector<Spot>> hidden_lines_;
};

}  // namespace

bool whole_line_at(std::string_view text, size_t offset, std::string_view line) {
  if (offset > text.size() || text.size() - offset < line.size()) return false;
  if (offset > 0 && text[offset - 1] != '\n') return false;
  if (text.compare(offset, line.size(), line) != 0) return false;
  size_t end = offset + line.size();
  if (end == text.size() || text[end] == '\n') return true;
  return text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
}

std::vector<FoldLocation> locate_fold_blocks(const Document& doc) {
  const auto& blocks = doc.folded_blocks;
  size_t n = blocks.size();
  std::vector<FoldLocation> locations(n);
  if (n == 0) return locations;
  auto container_text = [&](size_t c) -> std::string_view {
    return c == IN_TEXT ? std::string_view(doc.text) : std::string_view(blocks[c].hidden_text);
  };

  // Recorded anchors that still hold claim their lines first, so the search below can never
  // hand a block another block's line. Two blocks on one line: the newer keeps it.
  struct Claim {
    Spot spot;
    size_t block;
  };
  std::vector<Claim> held;
  held.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const FoldedBlock& b = blocks[k];
    if (b.anchor == NO_FOLD_ANCHOR) continue;
    size_t c = b.host == FOLD_IN_TEXT ? IN_TEXT : b.host;
    if (c != IN_TEXT && (c <= k || c >= n)) continue;  // only a later block can hide one
    if (!whole_line_at(container_text(c), b.anchor, b.placeholder)) continue;
    held.push_back(Claim{Spot{c, b.anchor}, k});
  }
  std::sort(held.begin(), held.end(), [](const Claim& a, const Claim& b) {
    if (a.spot.container != b.spot.container) return a.spot.container < b.spot.container;
    if (a.spot.offset != b.spot.offset) return a.spot.offset < b.spot.offset;
    return a.block > b.block;
  });
  std::vector<char> recorded(n, 0);
  for (size_t i = 0; i < held.size(); ++i)
    if (i == 0 || !(held[i].spot == held[i - 1].spot)) recorded[held[i].block] = 1;
  // The claimed lines as a set only when some block has to be looked for.
  std::unordered_set<Spot, SpotHash> claims;
  if (std::find(recorded.begin(), recorded.end(), 0) != recorded.end())
    for (const Claim& c : held) claims.insert(c.spot);

  // Newest first: a block's host is always settled before the block.
  Fallback fallback(doc, recorded);
  for (size_t k = n; k-- > 0;) {
    const FoldedBlock& b = blocks[k];
    FoldLocation& loc = locations[k];
    if (recorded[k]) {
      if (b.host == FOLD_IN_TEXT) loc = FoldLocation{Kind::Text, 0, b.anchor};
      else if (locations[b.host].kind != Kind::Lost) loc = FoldLocation{Kind::Nested, b.host, b.anchor};
    } else if (fallback.wanted()) {
      size_t offset = 0;
      Spot spot{};
      if (fallback.take_text_line(b.placeholder, b.start_line + 1, claims, &offset))
        loc = FoldLocation{Kind::Text, 0, offset};
      else if (fallback.take_hidden_line(b.placeholder, claims, &spot))
        loc = FoldLocation{Kind::Nested, spot.container, spot.offset};
    }
    if (loc.kind != Kind::Lost) fallback.placed(k);
  }
  return locations;
}

void store_fold_locations(Document& doc, const std::vector<FoldLocation>& locations) {
  for (size_t k = 0; k < locations.size() && k < doc.folded_blocks.size(); ++k) {
    FoldedBlock& b = doc.folded_blocks[k];
    const FoldLocation& loc = locations[k];
    switch (loc.kind) {
      case Kind::Text: b.host = FOLD_IN_TEXT; b.anchor = loc.offset; break;
      case Kind::Nested: b.host = loc.host; b.anchor = loc.offset; break;
      case Kind::Lost: b.host = FOLD_IN_TEXT; b.anchor = NO_FOLD_ANCHOR; break;
    }
  }
}

bool for_each_expanded_piece(const Document& doc, const std::vector<FoldLocation>& locations,
                             const std::function<bool(std::string_view)>& sink) {
  const auto& blocks = doc.folded_blocks;
  size_t n = blocks.size();
  // Children of each container (block j = j, the text = n), sorted by offset.
  struct Child {
    size_t container;
    size_t offset;
    size_t block;
  };
  std::vector<Child> children;
  children.reserve(n);
  for (size_t k = 0; k < n && k < locations.size(); ++k) {
    const FoldLocation& loc = locations[k];
    if (loc.kind == Kind::Text) children.push_back(Child{n, loc.offset, k});
    else if (loc.kind == Kind::Nested) children.push_back(Child{loc.host, loc.offset, k});
  }
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    return a.container != b.container ? a.container < b.container : a.offset < b.offset;
  });
  std::vector<size_t> first(n + 2, 0);
  for (const Child& c : children) ++first[c.container + 1];
  for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];

  // Depth-first with an explicit stack: blocks can nest as deep as the text's structure.
  struct Frame {
    std::string_view source;
    size_t next_child;
    size_t end_child;
    size_t pos;
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{doc.text, first[n], first[n + 1], 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next_child < f.end_child) {
      const Child& c = children[f.next_child++];
      if (!sink(f.source.substr(f.pos, c.offset - f.pos))) return false;
      f.pos = c.offset + blocks[c.block].placeholder.size();
      const FoldedBlock& b = blocks[c.block];
      stack.push_back(Frame{b.hidden_text, first[c.block], first[c.block + 1], 0});
    } else {
      if (!sink(f.source.substr(f.pos))) return false;
      stack.pop_back();
    }
  }
  return true;
}

}  // namespace tarn
