/*
 * Checks the exact text shell_quote returns, both for words it leaves bare and for words it must
 * quote.
 */
#include "core/shell_word.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tarn {
namespace {

TEST(ShellQuote, PlainWordsStayAndOthersAreSingleQuoted) {
  // An inner quote closes the string, adds \' and reopens it.
  const std::pair<std::string, std::string> cases[] = {
      {"dev", "dev"},
      {"build:prod", "build:prod"},
      {"a_b-c.d/e:f@g%h+i,j", "a_b-c.d/e:f@g%h+i,j"},
      {"", "''"},
      {"two words", "'two words'"},
      {"$HOME", "'$HOME'"},
      {"it's", "'it'\\''s'"},
      {"é", "'é'"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(shell_quote(in), out) << in;
}

}  // namespace
}  // namespace tarn
