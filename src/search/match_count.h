// The find bar's match count, kept per document revision and query so a frame that changes
// neither does not search the text again. No ImGui here.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn {

struct MatchCountCache {
  bool valid = false;
  uint64_t document_id = 0;  // DocumentId::value
  uint64_t revision = 0;  // its text revision
  std::string query;
  bool case_sensitive = false;
  bool regex = false;
  size_t count = 0;
  uint64_t searches = 0;  // how often the text was searched (tests read it)
};

// The number of matches of `query` in `text`, searched again only when the document, its
// revision, the query or a toggle differ from the cached ones.
size_t cached_match_count(MatchCountCache& cache, uint64_t document, uint64_t revision, std::string_view text,
                          std::string_view query, bool case_sensitive, bool regex);

}  // namespace tarn
