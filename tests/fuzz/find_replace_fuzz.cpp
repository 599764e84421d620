// Find and replace over any text, query and replacement, literal or regular expression, with
// and without case: matches are ordered, apart and inside the text (on character boundaries of
// valid text), each literal match is the query (or lowers to it); replacing all replaces every
// match, and the replacement's $ forms expand as written: $$ is a dollar sign, $0 and ${0} the
// match itself, a group that does not exist nothing. A regular expression's search that stops
// early (past its limits) replaces nothing.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/lower_case.h"
#include "core/utf8.h"
#include "fuzz/fuzz_check.h"
#include "search/text_match.h"

namespace {

using tarn::MatchRange;

// `text` with every match replaced by `with(match)`.
template <typename With>
std::string spliced(std::string_view text, const std::vector<MatchRange>& matches, With with) {
  std::string out;
  size_t copied = 0;
  for (const MatchRange& m : matches) {
    out.append(text.substr(copied, m.start - copied));
    out.append(with(text.substr(m.start, m.end - m.start)));
    copied = m.end;
  }
  out.append(text.substr(copied));
  return out;
}

bool on_boundary(std::string_view text, size_t pos) {
  return pos == text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  fuzz::InputReader in(data, size);
  const uint8_t flags = in.byte();
  const bool case_sensitive = flags & 1, regex = flags & 2;
  const size_t reference_choice = in.number();
  // The parts are cut at 0xFF, a byte that valid UTF-8 never holds.
  const std::string_view query = in.until('\xFF');
  const std::string_view replacement = in.until('\xFF');
  const std::string_view text = in.rest();
  const bool valid = is_valid_utf8(text) && is_valid_utf8(query);

  const FoundMatches found = search_text(text, query, case_sensitive, regex);
  const std::vector<MatchRange>& matches = found.ranges;
  FUZZ_CHECK(regex || found.stop == PatternStop::None);
  if (regex && !is_valid_utf8(text)) FUZZ_CHECK(matches.empty());
  size_t last_end = 0;
  for (size_t i = 0; i < matches.size(); ++i) {
    const MatchRange& m = matches[i];
    FUZZ_CHECK(m.start <= m.end && m.end <= text.size());
    FUZZ_CHECK(i == 0 || m.start >= last_end);
    last_end = m.end;
    if (valid) FUZZ_CHECK(on_boundary(text, m.start) && on_boundary(text, m.end));
    if (!regex && case_sensitive) FUZZ_CHECK(text.substr(m.start, m.end - m.start) == query);
    if (!regex && !case_sensitive && valid)
      FUZZ_CHECK(lower_case(text.substr(m.start, m.end - m.start)) == lower_case(query));
  }

  const ReplacedAll all = replace_all(text, query, case_sensitive, regex, replacement);
  if (all.stop != PatternStop::None) FUZZ_CHECK(all.count == 0 && all.text == text);
  // A stop past the time budget may come in one search and not the other: compare the rest
  // only when neither stopped.
  if (found.stop != PatternStop::None || all.stop != PatternStop::None) return 0;
  FUZZ_CHECK(all.count == matches.size());
  if (!regex || replacement.find('$') == std::string_view::npos)
    FUZZ_CHECK(all.text == spliced(text, matches, [&](std::string_view) { return std::string(replacement); }));
  if (regex) {
    // Each of these searches again; one that stops early is left out (see above).
    auto check = [&](std::string_view with, auto expected) {
      const ReplacedAll r = replace_all(text, query, case_sensitive, true, with);
      if (r.stop == PatternStop::None) FUZZ_CHECK(r.text == spliced(text, matches, expected));
    };
    check("$0", [](std::string_view m) { return std::string(m); });
    check("<${0}>", [](std::string_view m) { return "<" + std::string(m) + ">"; });
    check("$$1$", [](std::string_view) { return std::string("$1$"); });
    check("a${999999999}b${}", [](std::string_view) { return std::string("ab${}"); });
  }

  const size_t reference = reference_choice % (text.size() + 1);
  const std::optional<ReplacedOne> one = replace_one(matches, reference, replacement);
  FUZZ_CHECK(one.has_value() == !matches.empty());
  if (one) {
    const std::optional<size_t> next = pick_next_match(matches, reference, false);
    FUZZ_CHECK(next && *next < matches.size());
    FUZZ_CHECK(std::find(matches.begin(), matches.end(), one->replaced) != matches.end());
    FUZZ_CHECK(one->after == one->replaced.start + replacement.size());
    // The match taken is the first at or after the reference, else the first of all.
    const bool after_reference = one->replaced.start >= reference;
    FUZZ_CHECK(after_reference ? std::none_of(matches.begin(), matches.end(),
                                              [&](const MatchRange& m) {
                                                return m.start >= reference && m.start < one->replaced.start;
                                              })
                               : one->replaced == matches.front() && matches.back().start < reference);
    FUZZ_CHECK(pick_next_match(matches, reference, true).value() < matches.size());
  }
  return 0;
}
