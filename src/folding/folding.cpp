// The fold stack of a document: folding regions, unfolding blocks, the expanded text.
// The fold commands over the window are in window/fold_commands.cpp.
#include "folding/folding.h"

#include <algorithm>
#include <deque>

#include "document/document_edit.h"
#include "folding/fold_locate.h"
#include "folding/fold_regions.h"

namespace tarn {
namespace {

using Kind = FoldLocation::Kind;
constexpr size_t NONE = static_cast<size_t>(-1);

// The text as a linked list of lines (fold_block's cut), folded in place. Folds must come in
// order of non-increasing start line: then lines 1..start are still the original ones, so the
// line after the header is one link away and every hidden line is walked once. Placeholder
// lines of blocks already on the stack ride along; where they end up is recorded per block.
class FoldEngine {
 public:
  FoldEngine(std::string_view text, size_t existing_blocks) : base_(existing_blocks) {
    std::vector<std::string_view> lines = split_fold_lines(text);
    line_count_ = lines.size();
    text_.reserve(lines.size() + 1);
    text_.push_back(std::string_view());  // item 0: the place before line 1
    text_.insert(text_.end(), lines.begin(), lines.end());
    next_.resize(text_.size());
    for (size_t i = 0; i < next_.size(); ++i) next_[i] = i + 1 < next_.size() ? i + 1 : NONE;
    owner_.assign(text_.size(), NONE);
    ends_with_line_feed_ = !text.empty() && text.back() == '\n';
    source_ = text;
  }

  // Ties the placeholder line that starts at byte `offset` of the source text to block `block`.
  void attach(size_t offset, size_t block) {
    const char* at = source_.data() + offset;
    auto it = std::lower_bound(text_.begin() + 1, text_.end(), at,
                               [](std::string_view line, const char* p) { return line.data() < p; });
    if (it != text_.end() && it->data() == at) owner_[static_cast<size_t>(it - text_.begin())] = block;
  }

  bool fold(const FoldRegion& region) {
    size_t s = region.start_line, e = region.end_line;
    if (s >= e || line_count_ < e) return false;
    size_t hidden = e > s + 1 ? e - s - 1 : 1;
    size_t index = base_ + added_.size();
    FoldedBlock block;
    block.start_line = s;
    block.end_line = e;
    size_t item = next_[s];
    for (size_t i = 0; i < hidden; ++i) {
      if (i) block.hidden_text += '\n';
      if (owner_[item] != NONE) place(owner_[item], index, block.hidden_text.size());
      block.hidden_text += text_[item];
      item = next_[item];
    }
    block.placeholder = fold_placeholder(region.indent, hidden);
    placeholders_.push_back(block.placeholder);
    text_.push_back(placeholders_.back());
    next_.push_back(item);
    owner_.push_back(index);
    next_[s] = text_.size() - 1;
    line_count_ = line_count_ - hidden + 1;
    added_.push_back(std::move(block));
    return true;
  }

  bool changed() const { return !added_.empty(); }

  // The folded text; every placeholder still in it gets its offset recorded.
  std::string build() {
    size_t size = 0;
    for (size_t item = next_[0]; item != NONE; item = next_[item]) size += text_[item].size() + 1;
    std::string out;
    out.reserve(size);
    bool first = true;
    for (size_t item = next_[0]; item != NONE; item = next_[item]) {
      if (!first) out += '\n';
      first = false;
      if (owner_[item] != NONE) place(owner_[item], FOLD_IN_TEXT, out.size());
      out += text_[item];
    }
    if (ends_with_line_feed_ && line_count_ > 0) out += '\n';
    return out;
  }

  std::vector<FoldedBlock>& added() { return added_; }

  // Writes the recorded places into the stack (existing blocks first, then the added ones).
  void store_places(std::vector<FoldedBlock>& stack) const {
    for (const auto& [block, host, anchor] : places_) {
      if (block >= stack.size()) continue;
      stack[block].host = host;
      stack[block].anchor = anchor;
    }
  }

 private:
  struct Place {
    size_t block, host, anchor;
  };
  void place(size_t block, size_t host, size_t anchor) { places_.push_back(Place{block, host, anchor}); }

  std::string_view source_;
  size_t base_;
  size_t line_count_ = 0;
  bool ends_with_line_feed_ = false;
  std::vector<std::string_view> text_;  // per item: its line
  std::vector<size_t> next_;            // per item: the next line, NONE at the end
  std::vector<size_t> owner_;           // per item: the block whose placeholder it is
  std::deque<std::string> placeholders_;  // stable storage for the placeholder items
  std::vector<FoldedBlock> added_;
  std::vector<Place> places_;           // later entries win
};

bool start_lines_descend(const std::vector<FoldRegion>& regions) {
  for (size_t i = 1; i < regions.size(); ++i)
    if (regions[i].start_line > regions[i - 1].start_line) return false;
  return true;
}

// Removes the marked blocks and renumbers the hosts of the others.
void erase_blocks(Document& doc, const std::vector<char>& remove) {
  auto& blocks = doc.folded_blocks;
  std::vector<size_t> new_index(blocks.size(), NONE);
  size_t kept = 0;
  for (size_t k = 0; k < blocks.size(); ++k)
    if (!remove[k]) new_index[k] = kept++;
  std::vector<FoldedBlock> out;
  out.reserve(kept);
  for (size_t k = 0; k < blocks.size(); ++k) {
    if (remove[k]) continue;
    FoldedBlock b = std::move(blocks[k]);
    if (b.host != FOLD_IN_TEXT) {
      size_t h = b.host < new_index.size() ? new_index[b.host] : NONE;
      if (h == NONE) b.anchor = NO_FOLD_ANCHOR, b.host = FOLD_IN_TEXT;
      else b.host = h;
    }
    out.push_back(std::move(b));
  }
  blocks = std::move(out);
}

}  // namespace

std::string fold_placeholder(size_t indent, size_t hidden_lines) {
  return std::string(indent + 4, ' ') + "/* \u22EF " + std::to_string(hidden_lines) + " lines folded \u22EF */";
}

std::optional<std::pair<std::string, FoldedBlock>> fold_block(std::string_view text, const FoldRegion& region) {
  FoldEngine engine(text, 0);
  if (!engine.fold(region)) return std::nullopt;
  std::string folded = engine.build();
  std::vector<FoldedBlock> added = std::move(engine.added());
  engine.store_places(added);
  return std::make_pair(std::move(folded), std::move(added.front()));
}

size_t fold_regions_into(Document& doc, const std::vector<FoldRegion>& regions) {
  if (regions.empty()) return 0;
  if (!start_lines_descend(regions)) {
    // The linked-list walk needs descending start lines; any other order folds one at a time.
    size_t folded = 0;
    for (const FoldRegion& r : regions) folded += fold_regions_into(doc, std::vector<FoldRegion>{r});
    return folded;
  }
  std::vector<FoldLocation> locations = locate_fold_blocks(doc);
  store_fold_locations(doc, locations);
  FoldEngine engine(doc.text, doc.folded_blocks.size());
  for (size_t k = 0; k < locations.size(); ++k)
    if (locations[k].kind == Kind::Text) engine.attach(locations[k].offset, k);
  for (const FoldRegion& r : regions) engine.fold(r);
  if (!engine.changed()) return 0;
  size_t folded = engine.added().size();
  set_document_text(doc, engine.build());
  for (FoldedBlock& b : engine.added()) doc.folded_blocks.push_back(std::move(b));
  engine.store_places(doc.folded_blocks);
  return folded;
}

bool unfold_block(Document& doc, size_t block_index) {
  auto& blocks = doc.folded_blocks;
  if (block_index >= blocks.size()) return false;
  std::vector<FoldLocation> locations = locate_fold_blocks(doc);
  const FoldLocation here = locations[block_index];
  if (here.kind == Kind::Nested) {
    store_fold_locations(doc, locations);
    return false;  // comes back when the block hiding it is unfolded
  }

  std::vector<char> remove(blocks.size(), 0);
  remove[block_index] = 1;
  if (here.kind == Kind::Lost) {
    // Its placeholder was edited away: the blocks hidden inside it went with it.
    for (size_t k = block_index; k-- > 0;) {
      size_t host = locations[k].kind == Kind::Nested ? locations[k].host : blocks[k].host;
      if (host != FOLD_IN_TEXT && host < blocks.size() && remove[host]) remove[k] = 1;
    }
    store_fold_locations(doc, locations);
    erase_blocks(doc, remove);
    touch_document(doc);
    return true;
  }

  store_fold_locations(doc, locations);
  std::string hidden = std::move(blocks[block_index].hidden_text);
  size_t at = here.offset;
  edit_document_text(doc, at, blocks[block_index].placeholder.size(), hidden);
  for (size_t k = 0; k < block_index; ++k) {
    if (locations[k].kind != Kind::Nested || locations[k].host != block_index) continue;
    blocks[k].host = FOLD_IN_TEXT;
    blocks[k].anchor = at + locations[k].offset;
  }
  erase_blocks(doc, remove);
  touch_document(doc);
  return true;
}

bool is_modified(const Document& doc) {
  if (doc.modified_cache_revision == doc.revision) return doc.modified_cache;
  // Compared piece by piece: the expanded text is never built just to ask this.
  doc.modified_cache = !doc.saved_is_text && !expanded_text_equals(doc, doc.saved_text);
  doc.modified_cache_revision = doc.revision;
  return doc.modified_cache;
}

std::string expanded_text(const Document& doc) {
  if (doc.folded_blocks.empty()) return doc.text;
  size_t size = doc.text.size();
  for (const FoldedBlock& b : doc.folded_blocks) size += b.hidden_text.size();
  std::string out;
  out.reserve(size);
  for_each_expanded_piece(doc, locate_fold_blocks(doc), [&out](std::string_view piece) {
    out += piece;
    return true;
  });
  return out;
}

bool expanded_text_equals(const Document& doc, std::string_view other) {
  if (doc.folded_blocks.empty()) return doc.text == other;
  size_t pos = 0;
  bool same = for_each_expanded_piece(doc, locate_fold_blocks(doc), [&](std::string_view piece) {
    if (other.size() - pos < piece.size() || other.compare(pos, piece.size(), piece) != 0) return false;
    pos += piece.size();
    return true;
  });
  return same && pos == other.size();
}

bool unfold_blocks_touching(Document& doc, size_t from, size_t to) {
  if (doc.folded_blocks.empty()) return false;
  if (from > to) std::swap(from, to);
  std::vector<FoldLocation> locations = locate_fold_blocks(doc);
  store_fold_locations(doc, locations);
  std::vector<size_t> touched;  // placeholder offsets
  for (size_t k = 0; k < locations.size(); ++k) {
    if (locations[k].kind != Kind::Text) continue;
    size_t start = locations[k].offset, end = start + doc.folded_blocks[k].placeholder.size();
    if (start <= to && end >= from) touched.push_back(start);
  }
  // From the last to the first, so the offsets of the ones still to do stay put.
  std::sort(touched.rbegin(), touched.rend());
  bool changed = false;
  for (size_t offset : touched) {
    auto& blocks = doc.folded_blocks;
    for (size_t k = 0; k < blocks.size(); ++k) {
      if (blocks[k].host == FOLD_IN_TEXT && blocks[k].anchor == offset) {
        changed = unfold_block(doc, k) || changed;
        break;
      }
    }
  }
  return changed;
}

bool is_folded_line(const Document& doc, size_t line) {
  if (doc.folded_blocks.empty()) return false;
  if (doc.fold_lines_revision != doc.revision || doc.fold_start_lines.empty()) {
    doc.fold_start_lines.clear();
    for (const FoldedBlock& b : doc.folded_blocks) doc.fold_start_lines.push_back(b.start_line);
    std::sort(doc.fold_start_lines.begin(), doc.fold_start_lines.end());
    doc.fold_lines_revision = doc.revision;
  }
  return std::binary_search(doc.fold_start_lines.begin(), doc.fold_start_lines.end(), line);
}

}  // namespace tarn
