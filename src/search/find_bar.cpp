/*
 * Hands the target's id, revision and text, with the query and both toggles, to the cached
 * counter.
 */
#include "search/find_bar.h"

namespace tarn {

size_t find_bar_match_count(FindState& find, const FindBarTarget& target) {
  return cached_match_count(find.count, target.document.value, target.revision, target.text, find.query,
                            find.case_sensitive, find.regex);
}

}  // namespace tarn
