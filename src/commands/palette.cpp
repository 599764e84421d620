// The palette's filter: the query is trimmed (Unicode White_Space) and fully lower-cased, then
// every command is scored over characters (code points), best first, ties in table order.
// No ImGui here.
#include "commands/palette.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "core/lower_case.h"

namespace tarn {
namespace {

// Splits UTF-8 into whole characters by way of ICU's UTF-16. Ill-formed bytes become U+FFFD
// instead of failing.
std::u32string code_points(std::string_view utf8) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  std::u32string out;
  out.reserve(static_cast<size_t>(s.length()));
  // Steps by code point, since a character such as an emoji fills two UTF-16 units and would
  // otherwise be pushed twice.
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) out.push_back(static_cast<char32_t>(s.char32At(i)));
  return out;
}

// Matches the characters of `q` in order, each at the first place it fits, with no backtracking.
// For "sf" in "file save file", s and f each follow a space and earn 10 + 20, which makes 60; less
// the 14 bytes of text the score is 46. A score may be negative and still be a match; only nullopt
// means no match.
std::optional<int64_t> score_text(const std::u32string& t, size_t byte_length, const std::u32string& q) {
  if (q.empty()) return std::nullopt;
  size_t j = 0;
  int64_t score = 0;
  int64_t streak = 0;
  if (!t.empty() && t[0] == q[0]) {
    j = 1;
    score = 30;
    streak = 1;
  }
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    if (j < q.size() && t[k + 1] == q[j]) {
      // Adjacent matches grow in worth: 10 after a gap, then 15, then 20.
      score += 10 + 5 * streak;
      if (t[k] == U' ' || t[k] == U':') score += 20;
      ++streak;
      ++j;
    } else {
      streak = 0;
    }
  }
  if (j != q.size()) return std::nullopt;
  return score - static_cast<int64_t>(byte_length);
}

// Trims White_Space at both ends and lower-cases; the result is what palette_score expects.
std::string prepare_query(std::string_view query) {
  // Trimming works on characters, because a white space such as U+3000 is several bytes long in
  // UTF-8.
  std::u32string cps = code_points(query);
  size_t begin = 0, end = cps.size();
  while (begin < end && u_isUWhiteSpace(static_cast<UChar32>(cps[begin]))) ++begin;
  while (end > begin && u_isUWhiteSpace(static_cast<UChar32>(cps[end - 1]))) --end;
  icu::UnicodeString trimmed;
  for (size_t i = begin; i < end; ++i) trimmed.append(static_cast<UChar32>(cps[i]));
  std::string utf8;
  trimmed.toUTF8String(utf8);
  return lower_case(utf8);
}

}  // namespace

void filter_commands(PaletteState& palette, CommandRows rows) {
  palette.results.clear();
  palette.selected = 0;
  std::string prepared = prepare_query(palette.query);
  // A query of white space alone also ends here and lists the rows unscored.
  if (prepared.empty()) {
    for (const Command& c : rows)
      if (c.listed) palette.results.push_back(ScoredCommand{&c, 0});
    return;
  }
  std::u32string q = code_points(prepared);
  for (const Command& c : rows) {
    if (!c.listed) continue;
    // The category is part of the scored text, so "git" finds the Git rows whose labels lack the
    // word.
    std::string lowered = lower_case(std::string(c.category) + " " + std::string(c.label));
    if (auto s = score_text(code_points(lowered), lowered.size(), q)) palette.results.push_back(ScoredCommand{&c, *s});
  }
  std::stable_sort(palette.results.begin(), palette.results.end(),
                   [](const ScoredCommand& x, const ScoredCommand& y) { return x.score > y.score; });
}

// Repeats the scoring of filter_commands for one row, so a change to the scored text must be made
// in both.
std::optional<int64_t> palette_score(const Command& command, std::string_view prepared_query) {
  std::string lowered = lower_case(std::string(command.category) + " " + std::string(command.label));
  return score_text(code_points(lowered), lowered.size(), code_points(prepared_query));
}

std::string_view palette_label(const Command& command, KeyMapKind map) {
  if (map == KeyMapKind::Linux && command.id == "file.reveal_finder") return "Reveal Active File in File Manager";
  return command.label;
}

}  // namespace tarn
