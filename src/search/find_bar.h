// The find bar's narrow record: the text it counts matches in, and what its row asked for in
// one frame (carried out by the window after the row is drawn). No ImGui here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/document_id.h"
#include "search/find_state.h"

namespace tarn {

// The active document's text, named by its id and revision for the match-count cache.
struct FindBarTarget {
  DocumentId document;
  uint64_t revision = 0;
  std::string_view text;
};

// The number of matches of the bar's query in the target's text, cached per revision and query.
size_t find_bar_match_count(FindState& find, const FindBarTarget& target);

struct FindBarRequests {
  bool next = false;
  bool previous = false;
  bool refocus = false;  // Enter in the find field: it takes the keyboard again next frame
  bool replace = false;
  bool replace_all = false;
  bool close = false;
};

}  // namespace tarn
