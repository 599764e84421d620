// Rewrites a user's regular expression (in PCRE2's syntax) so that \w, \W, \b and \B, and the
// word-edge classes [[:<:]] and [[:>:]], follow Unicode's definition of a word character:
// letters of every script with their combining marks, decimal digits, connector punctuation
// and the joiners. PCRE2's own Unicode mode leaves marks out, which cuts Indic words and
// decomposed accents apart. Plain text work; the engine is used in user_pattern.cpp only.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarn {

// The pattern with each word class or boundary replaced by its Unicode form; everything else
// (quoted text, comments, verbs, the other escapes) is copied as it is. The caller compiles
// the pattern as typed first: only a valid pattern is rewritten, and should the rewritten one
// fail to compile, the original is used.
std::string with_unicode_word_classes(std::string_view pattern);

// The byte length of the settings that must open a pattern, such as (*UTF) or
// (*LIMIT_MATCH=10): anything put in front of the pattern goes after them.
size_t leading_pattern_settings(std::string_view pattern);

}  // namespace tarn
