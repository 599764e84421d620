// A regular expression as the user typed it, for find, replace and project search alike:
// compiled by PCRE2 with Unicode classes and Unicode case folding, and matched within bounds on
// backtracking, memory and time, so that no pattern holds the thread that runs it. The only
// file that knows the engine. Safe to match from several threads at once. No ImGui here.
#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/match_range.h"

namespace tarn {

// Why a search ended before the end of its text.
enum class PatternStop {
  None,          // it reached the end (or the number of matches asked for)
  Backtracking,  // one attempt needed more steps or memory than the engine's limits allow
  Time,          // the search ran past its time budget
  Cancelled,     // the caller's cancel flag was raised
  NotUtf8,       // the text is not well-formed UTF-8: nothing was searched
};

// The reason as a phrase for a status line ("the pattern needs too much backtracking").
std::string_view describe(PatternStop stop);

// What one search may spend: its time budget starts when the search does. Every attempt at a
// position is also bounded by the engine's step, depth and memory limits.
struct MatchBudget {
  std::chrono::milliseconds time{1000};
  const std::atomic<bool>* cancelled = nullptr;
};

class UserPattern {
 public:
  // Compiles with Unicode classes (\w, \d, \s, \b and the POSIX classes over every script) and,
  // unless `case_sensitive`, Unicode case folding; no multi-line mode: the dot does not match
  // "\n", ^ and $ match only at the text's ends. A pattern that does not compile gives a value
  // without matches whose error() is the engine's description.
  UserPattern(std::string_view pattern, bool case_sensitive);

  bool compiled() const { return code_ != nullptr; }
  const std::string& error() const { return error_; }

  // The find-all iteration: leftmost-first matches, each search resuming where the previous
  // match ended; an empty match that begins where the previous match ended is skipped and the
  // search resumes one character further on. Appends each match to `out`, at most
  // `max_matches`, and tells why it stopped early (the matches before the stop are kept).
  PatternStop find_all(std::string_view text, std::vector<MatchRange>& out, const MatchBudget& budget = {},
                       size_t max_matches = SIZE_MAX) const;

  // Every match of find_all replaced by `replacement`, in which a dollar sign refers to a
  // capture group: $1, ${1}, $name (the longest run of ASCII letters, digits and underscores),
  // ${name}; group 0 is the whole match; $$ is one dollar sign; a group that does not exist or
  // did not take part inserts nothing; a dollar sign followed by none of these stays. A search
  // that stops early replaces nothing: the text comes back unchanged, with the reason.
  struct Replaced {
    std::string text;
    size_t count = 0;
    PatternStop stop = PatternStop::None;
  };
  Replaced replace_all(std::string_view text, std::string_view replacement, const MatchBudget& budget = {}) const;

 private:
  struct Code;
  std::shared_ptr<const Code> code_;  // shared by copies; matching only reads it
  std::string error_;
};

}  // namespace tarn
