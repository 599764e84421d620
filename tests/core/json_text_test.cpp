// The JSON text helpers: the float forms and that they read back exactly, clamping numbers beyond
// the double range outside strings, string escapes.
#include "core/json_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tarn {
namespace {

TEST(JsonText, FloatForms) {
  const std::vector<std::pair<float, const char*>> cases = {
      {14.0f, "14.0"},
      {230.0f, "230.0"},
      {1100.0f, "1100.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {-2.5f, "-2.5"},
      {13.5f, "13.5"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {1.0f / 3.0f, "0.33333334"},
      {16777216.0f, "16777216.0"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e13"},
      {1e16f, "1e16"},
      {1.2345679e13f, "1.2345679e13"},
      {123456.79f, "123456.79"},
      {1e-5f, "0.00001"},
      {1e-6f, "0.000001"},
      {1.5e-6f, "0.0000015"},
      {1e-7f, "1e-7"},
      {2.5e-7f, "2.5e-7"},
      {FLT_MAX, "3.4028235e38"},
      {-FLT_MAX, "-3.4028235e38"},
      {FLT_MIN, "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      // Not finite: the nearest finite value, and 0 for not a number, so the file stays valid.
      {NAN, "0.0"},
      {-NAN, "0.0"},
      {INFINITY, "3.4028235e38"},
      {-INFINITY, "-3.4028235e38"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(json_float(value), text) << value;
}

TEST(JsonText, FloatsReadBackExactly) {
  // A sweep over the whole 32-bit range: each form must read back to the same bits.
  for (uint64_t bits = 1; bits < 0x7f800000u; bits += 0x3fd1) {
    float v = std::bit_cast<float>(static_cast<uint32_t>(bits));
    std::string text = json_float(v);
    float back = std::strtof(text.c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << text;
  }
}

TEST(JsonText, HugeNumbersAreClampedOutsideStringsOnly) {
  EXPECT_FALSE(clamp_huge_json_numbers(R"({"a":[1e308,-1.5e-400,"1e400"]})"));
  EXPECT_EQ(clamp_huge_json_numbers(R"({"\"1e400":1e400,"b":["x\\",-2E+401,01e400]})"),
            std::string(R"({"\"1e400":1.7976931348623157e308,"b":["x\\",-1.7976931348623157e308,01e400]})"));
}

TEST(JsonText, StringEscapes) {
  std::string out;
  append_json_string(out, std::string("a\"b\\c\n\r\t\b\f\x01\x1f\x7f \xC3\xA9/", 17));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\\u001f\x7f \xC3\xA9/\"");
}

}  // namespace
}  // namespace tarn
