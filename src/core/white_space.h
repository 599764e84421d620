// Unicode White_Space trimming over UTF-8: fold finders, line operations, command output.
// No ImGui here.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace tarn {

// The Unicode White_Space property (tab, line feed, vertical tab, form feed, carriage return,
// space, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_white_space(char32_t c);

// Byte length of the white space at the start of `s`; `chars`, when given, receives how many
// characters that is (a tab counts as one).
size_t white_space_prefix(std::string_view s, size_t* chars = nullptr);

std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
std::string_view trim(std::string_view s);

// The words of `s` between runs of white space, empty words dropped.
std::vector<std::string_view> white_space_words(std::string_view s);

}  // namespace tarn
