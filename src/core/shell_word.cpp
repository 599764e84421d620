/*
 * Wraps text in single quotes unless every character is known to need none.
 */
#include "core/shell_word.h"

#include <algorithm>

namespace tarn {
namespace {

bool quote_free(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("_-./:@%+,").find(c) != std::string_view::npos;
}

}  // namespace

std::string shell_quote(std::string_view text) {
  // all_of is true for empty text, which must become '' or the word would vanish.
  if (!text.empty() && std::all_of(text.begin(), text.end(), quote_free)) return std::string(text);
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += '\'';
  return out;
}

}  // namespace tarn
