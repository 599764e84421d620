/*
 * Keeps one remembered search: a miss overwrites the key fields, then counts with find_matches.
 */
#include "search/match_count.h"

#include "search/text_match.h"

namespace tarn {

size_t cached_match_count(MatchCountCache& cache, uint64_t document, uint64_t revision, std::string_view text,
                          std::string_view query, bool case_sensitive, bool regex) {
  // `text` itself is not compared, so changed text must come with a new `revision` or document id;
  // otherwise the old count is returned.
  if (cache.valid && cache.document_id == document && cache.revision == revision && cache.query == query &&
      cache.case_sensitive == case_sensitive && cache.regex == regex)
    return cache.count;
  cache.valid = true;
  cache.document_id = document;
  cache.revision = revision;
  cache.query = std::string(query);
  cache.case_sensitive = case_sensitive;
  cache.regex = regex;
  cache.count = find_matches(text, query, case_sensitive, regex).size();
  ++cache.searches;
  return cache.count;
}

}  // namespace tarn
