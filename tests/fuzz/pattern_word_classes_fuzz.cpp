// Rewriting a pattern's word classes changes nothing on ASCII text, where Unicode's word
// characters and the engine's own are the same: any pattern that compiles as typed compiles
// rewritten (unless it grows past the engine's size or nesting limits) and finds the same
// matches, group by group, over any ASCII text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "search/pattern_word_classes.h"

namespace {

constexpr uint32_t OPTIONS = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C;

pcre2_code* compile(std::string_view pattern, uint32_t options, int* error) {
  PCRE2_SIZE offset = 0;
  return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, error, &offset,
                       nullptr);
}

// Every match's groups, in find-all order; empty when a limit was reached (`complete` false).
std::vector<PCRE2_SIZE> all_groups(const pcre2_code* re, std::string_view text, bool& complete) {
  std::vector<PCRE2_SIZE> out;
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(re, nullptr);
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(context, 100000);
  pcre2_set_depth_limit(context, 100000);
  const uint32_t pairs = pcre2_get_ovector_count(data);
  size_t pos = 0;
  bool matched = false;
  size_t last_end = 0;
  complete = true;
  while (pos <= text.size()) {
    const int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), pos, 0, data, context);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) {
      complete = false;
      break;
    }
    const PCRE2_SIZE* g = pcre2_get_ovector_pointer(data);
    if (g[0] > g[1]) {  // \K in odd places
      complete = false;
      break;
    }
    if (g[0] == g[1] && matched && g[0] == last_end) {
      if (g[0] >= text.size()) break;
      pos = g[0] + 1;
      continue;
    }
    out.insert(out.end(), g, g + 2 * static_cast<size_t>(rc == 0 ? pairs : static_cast<uint32_t>(rc)));
    out.push_back(PCRE2_UNSET);  // between matches
    matched = true;
    last_end = g[1];
    if (g[1] > g[0]) pos = g[1];
    else if (g[1] >= text.size()) break;
    else pos = g[1] + 1;
  }
  pcre2_match_context_free(context);
  pcre2_match_data_free(data);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarn::fuzz::InputReader in(data, size);
  const bool caseless = in.byte() & 1;
  const std::string_view pattern = in.until('\xFF');
  std::string text(in.rest());
  for (char& c : text) c = static_cast<char>(c & 0x7F);
  const uint32_t options = OPTIONS | (caseless ? PCRE2_CASELESS : 0u);

  int error = 0;
  pcre2_code* as_typed = compile(pattern, options, &error);
  if (!as_typed) return 0;
  const std::string rewritten = tarn::with_unicode_word_classes(pattern);
  pcre2_code* unicode = compile(rewritten, options, &error);
  if (!unicode) {
    // Only growth may keep it from compiling.
    FUZZ_CHECK(error == PCRE2_ERROR_PATTERN_TOO_LARGE || error == PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP ||
               error == PCRE2_ERROR_PARENTHESES_STACK_CHECK || error == PCRE2_ERROR_HEAP_FAILED);
    pcre2_code_free(as_typed);
    return 0;
  }
  uint32_t groups_as_typed = 0, groups_unicode = 0;
  pcre2_pattern_info(as_typed, PCRE2_INFO_CAPTURECOUNT, &groups_as_typed);
  pcre2_pattern_info(unicode, PCRE2_INFO_CAPTURECOUNT, &groups_unicode);
  FUZZ_CHECK(groups_as_typed == groups_unicode);
  bool complete_as_typed = false, complete_unicode = false;
  const auto expected = all_groups(as_typed, text, complete_as_typed);
  const auto found = all_groups(unicode, text, complete_unicode);
  if (complete_as_typed && complete_unicode) FUZZ_CHECK(found == expected);
  pcre2_code_free(unicode);
  pcre2_code_free(as_typed);
  return 0;
}
