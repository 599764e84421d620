#include "search/user_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <map>

#include "core/utf8.h"
#include "search/pattern_word_classes.h"

namespace tarn {

struct UserPattern::Code {
  pcre2_code* re = nullptr;
  uint32_t groups = 0;                                                 // capture groups (0 not counted)
  std::map<std::string, std::vector<uint32_t>, std::less<>> names;  // group numbers by name, ascending

  Code() = default;
  Code(const Code&) = delete;
  Code& operator=(const Code&) = delete;
  ~Code() { pcre2_code_free(re); }
};

namespace {

using Clock = std::chrono::steady_clock;

// The steps one attempt at a position may take: enough to run along a long line and back a few
// times, few enough that a pattern that backtracks exponentially stops within milliseconds.
// The same number bounds the depth of backtracking.
uint32_t step_limit(size_t text_size) {
  return static_cast<uint32_t>(std::clamp<size_t>(2 * text_size, 1'000'000, 10'000'000));
}
constexpr uint32_t HEAP_LIMIT_KIB = 64 * 1024;  // the interpreter's backtracking memory
constexpr size_t JIT_STACK_START = 32 * 1024;
constexpr size_t JIT_STACK_MAX = 64 * 1024 * 1024;

std::string error_message(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  return n < 0 ? "invalid pattern" : std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
}

// A callout in front of the pattern runs at every attempt at a position, which is where the
// time budget and the cancel flag are looked at inside one long call of the engine.
std::string with_checkpoint(std::string_view pattern) {
  const size_t settings = leading_pattern_settings(pattern);
  std::string out(pattern.substr(0, settings));
  out += "(?C)";
  out += pattern.substr(settings);
  return out;
}

pcre2_code* compile(std::string_view pattern, uint32_t options, pcre2_compile_context* context, int* error) {
  PCRE2_SIZE offset = 0;
  return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, error, &offset,
                       context);
}

// The time budget and the cancel flag of one search. The clock is read every eighth look: an
// attempt costs at most the step limit, so the budget is overrun by a few such attempts at most.
struct Watch {
  Clock::time_point deadline;
  const std::atomic<bool>* cancelled = nullptr;
  unsigned looks = 0;
  PatternStop stop = PatternStop::None;

  bool over() {
    if (cancelled && cancelled->load(std::memory_order_relaxed)) stop = PatternStop::Cancelled;
    else if ((++looks & 7) == 0 && Clock::now() >= deadline) stop = PatternStop::Time;
    return stop != PatternStop::None;
  }
};

int at_checkpoint(pcre2_callout_block*, void* watch) {
  return static_cast<Watch*>(watch)->over() ? PCRE2_ERROR_CALLOUT : 0;
}

// The engine's state for one search over one text: the match data, the limits, and a larger
// stack for compiled code, made only when an attempt needs more than the default one.
class Search {
 public:
  Search(const pcre2_code* re, std::string_view text, const MatchBudget& budget, uint32_t pairs)
      : re_(re), text_(text), data_(pcre2_match_data_create(pairs, nullptr)), context_(pcre2_match_context_create(nullptr)) {
    watch_.deadline = Clock::now() + budget.time;
    watch_.cancelled = budget.cancelled;
    if (!context_) return;
    pcre2_set_match_limit(context_, step_limit(text.size()));
    pcre2_set_depth_limit(context_, step_limit(text.size()));
    pcre2_set_heap_limit(context_, HEAP_LIMIT_KIB);
    pcre2_set_callout(context_, at_checkpoint, &watch_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  ~Search() {
    pcre2_jit_stack_free(stack_);
    pcre2_match_context_free(context_);
    pcre2_match_data_free(data_);
  }

  Watch& watch() { return watch_; }
  const PCRE2_SIZE* groups() const { return pcre2_get_ovector_pointer(data_); }

  // The engine's answer for the first match at or after `from`: its number of groups set plus
  // one (0 when they did not all fit), or a negative error.
  int match(size_t from) {
    if (!data_ || !context_) return PCRE2_ERROR_NOMEMORY;
    for (;;) {
      // The whole text was checked to be UTF-8 before the first call.
      const int rc = pcre2_match(re_, reinterpret_cast<PCRE2_SPTR>(text_.data()), text_.size(), from,
                                 PCRE2_NO_UTF_CHECK, data_, context_);
      if (rc != PCRE2_ERROR_JIT_STACKLIMIT || stack_) return rc;
      stack_ = pcre2_jit_stack_create(JIT_STACK_START, JIT_STACK_MAX, nullptr);
      if (!stack_) return rc;
      pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
  }

 private:
  const pcre2_code* re_;
  std::string_view text_;
  pcre2_match_data* data_;
  pcre2_match_context* context_;
  pcre2_jit_stack* stack_ = nullptr;
  Watch watch_;
};

// Calls `fn(groups, set)` for every match of the find-all iteration (`set`: how many of the
// `pairs` groups the engine filled in); `fn` returns false to end the search there.
template <class Fn>
PatternStop each_match(const pcre2_code* re, std::string_view text, const MatchBudget& budget, uint32_t pairs,
                       Fn&& fn) {
  if (!is_valid_utf8(text)) return PatternStop::NotUtf8;
  Search search(re, text, budget, pairs);
  size_t pos = 0;
  bool matched = false;
  size_t last_end = 0;
  while (pos <= text.size()) {
    if (search.watch().over()) return search.watch().stop;
    const int rc = search.match(pos);
    if (rc == PCRE2_ERROR_NOMATCH) return PatternStop::None;
    if (rc == PCRE2_ERROR_CALLOUT) return search.watch().stop;
    if (rc < 0) return PatternStop::Backtracking;  // a limit of steps, depth or memory
    const PCRE2_SIZE* g = search.groups();
    const size_t start = g[0], end = g[1];
    if (start < pos || start > end || end > text.size()) return PatternStop::Backtracking;  // \K's odd cases
    if (start == end && matched && start == last_end) {
      if (start >= text.size()) break;
      pos = next_char(text, start);
      continue;
    }
    if (!fn(g, rc == 0 ? pairs : static_cast<uint32_t>(rc))) break;
    matched = true;
    last_end = end;
    if (end > start) pos = end;
    else if (end >= text.size()) break;
    else pos = next_char(text, end);
  }
  return PatternStop::None;
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string_view describe(PatternStop stop) {
  switch (stop) {
    case PatternStop::None: return "";
    case PatternStop::Backtracking: return "the pattern needs too much backtracking";
    case PatternStop::Time: return "the search took too long";
    case PatternStop::Cancelled: return "the search was cancelled";
    case PatternStop::NotUtf8: return "the text is not valid UTF-8";
  }
  return "";
}

UserPattern::UserPattern(std::string_view pattern, bool case_sensitive) {
  // \C could split a character; $ matches only at the very end, as ^ only at the start.
  const uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C |
                           (case_sensitive ? 0u : PCRE2_CASELESS);
  std::unique_ptr<pcre2_compile_context, void (*)(pcre2_compile_context*)> context(
      pcre2_compile_context_create(nullptr), pcre2_compile_context_free);
  if (context) pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  // The pattern as typed decides whether it compiles and what the error says.
  int error = 0;
  pcre2_code* as_typed = compile(pattern, options, context.get(), &error);
  if (!as_typed) {
    error_ = error_message(error);
    return;
  }
  auto code = std::make_shared<Code>();
  for (const std::string& candidate : {with_checkpoint(with_unicode_word_classes(pattern)), with_checkpoint(pattern)}) {
    code->re = compile(candidate, options, context.get(), &error);
    if (code->re) break;
  }
  if (code->re) pcre2_code_free(as_typed);
  else code->re = as_typed;  // matched without the time checks inside a call, its limits still hold
  // Without a JIT for this machine the interpreter matches, within the same limits.
  pcre2_jit_compile(code->re, PCRE2_JIT_COMPLETE);
  pcre2_pattern_info(code->re, PCRE2_INFO_CAPTURECOUNT, &code->groups);
  uint32_t name_count = 0, entry_size = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code->re, PCRE2_INFO_NAMECOUNT, &name_count);
  pcre2_pattern_info(code->re, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
  pcre2_pattern_info(code->re, PCRE2_INFO_NAMETABLE, &table);
  for (uint32_t i = 0; i < name_count && table; ++i) {
    const PCRE2_SPTR entry = table + static_cast<size_t>(i) * entry_size;
    const uint32_t number = (static_cast<uint32_t>(entry[0]) << 8) | entry[1];
    code->names[reinterpret_cast<const char*>(entry + 2)].push_back(number);
  }
  for (auto& [name, numbers] : code->names) std::sort(numbers.begin(), numbers.end());
  code_ = std::move(code);
}

PatternStop UserPattern::find_all(std::string_view text, std::vector<MatchRange>& out, const MatchBudget& budget,
                                  size_t max_matches) const {
  if (!code_ || max_matches == 0) return PatternStop::None;
  size_t found = 0;
  return each_match(code_->re, text, budget, 1, [&](const PCRE2_SIZE* g, uint32_t) {
    out.push_back({g[0], g[1]});
    return ++found < max_matches;
  });
}

UserPattern::Replaced UserPattern::replace_all(std::string_view text, std::string_view replacement,
                                               const MatchBudget& budget) const {
  Replaced r;
  if (!code_) {
    r.text = std::string(text);
    return r;
  }
  const Code& code = *code_;
  const bool expand = replacement.find('$') != std::string_view::npos;
  size_t copied = 0;
  // Appends group `ref` (a number, else a name: the first group of that name that took part).
  auto append_group = [&](std::string_view ref, const PCRE2_SIZE* g, uint32_t set) {
    auto append_number = [&](uint32_t n) {
      if (n >= set || g[2 * n] == PCRE2_UNSET) return false;
      r.text.append(text.substr(g[2 * n], g[2 * n + 1] - g[2 * n]));
      return true;
    };
    if (std::all_of(ref.begin(), ref.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      if (ref.size() <= 9) append_number(static_cast<uint32_t>(std::stoul(std::string(ref))));
      return;
    }
    auto named = code.names.find(ref);
    if (named == code.names.end()) return;
    for (uint32_t n : named->second)
      if (append_number(n)) return;
  };
  auto expand_into = [&](const PCRE2_SIZE* g, uint32_t set) {
    size_t i = 0;
    while (i < replacement.size()) {
      const size_t dollar = replacement.find('$', i);
      if (dollar == std::string_view::npos) {
        r.text.append(replacement.substr(i));
        return;
      }
      r.text.append(replacement.substr(i, dollar - i));
      i = dollar + 1;
      if (i < replacement.size() && replacement[i] == '$') {
        r.text.push_back('$');
        ++i;
        continue;
      }
      if (i < replacement.size() && replacement[i] == '{') {
        const size_t close = replacement.find('}', i + 1);
        if (close != std::string_view::npos && close > i + 1) {
          append_group(replacement.substr(i + 1, close - i - 1), g, set);
          i = close + 1;
        } else {
          r.text.push_back('$');  // no reference: the dollar sign stays
        }
        continue;
      }
      size_t end = i;
      while (end < replacement.size() && is_name_char(replacement[end])) ++end;
      if (end == i) {
        r.text.push_back('$');
        continue;
      }
      append_group(replacement.substr(i, end - i), g, set);
      i = end;
    }
  };
  const PatternStop stop =
      each_match(code.re, text, budget, expand ? code.groups + 1 : 1, [&](const PCRE2_SIZE* g, uint32_t set) {
        r.text.append(text.substr(copied, g[0] - copied));
        if (expand) expand_into(g, set);
        else r.text.append(replacement);
        copied = g[1];
        ++r.count;
        return true;
      });
  if (stop != PatternStop::None) return Replaced{std::string(text), 0, stop};
  r.text.append(text.substr(copied));
  return r;
}

}  // namespace tarn
