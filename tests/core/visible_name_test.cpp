// Names drawn with their control characters visible, and nothing else changed.
#include "core/visible_name.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(VisibleName, ControlCharactersBecomeTheirSymbols) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain.txt", "plain.txt"},
      {"new\nline.txt", "new\u240Aline.txt"},
      {"tab\there", "tab\u2409here"},
      {"cr\r", "cr\u240D"},
      {std::string("nul\0x", 5), "nul\u2400x"},
      {"esc\x1b[1m", "esc\u241B[1m"},
      {"unit\x1fsep", "unit\u241Fsep"},
      {"del\x7f", "del\u2421"},
      {"c1\xC2\x85next", "c1\uFFFDnext"},         // NEL, a C1 control: no symbol of its own
      {"c1 end\xC2\x9F", "c1 end\uFFFD"},
      {"caf\xC3\xA9 \xC2\xA0nbsp", "caf\xC3\xA9 \xC2\xA0nbsp"},  // é and a no-break space stay
      {"emoji \U0001F600", "emoji \U0001F600"},
      {"bad\xFF" "byte", "bad\uFFFD" "byte"},
      {"", ""},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(visible_name(name), shown) << name;
}

}  // namespace
}  // namespace tarn
