// Small JSON text helpers for the files Tarn writes by hand (the session file): number and string
// forms chosen so that the text is stable and reads back to the same values. No ImGui here.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The shortest decimal form that reads back to the same 32-bit float. Whole numbers keep a
// ".0" ("14.0", "1100.0"); a decimal exponent below -6 or above 12 (of the leading digit)
// switches to exponent form ("1e-7", "1e16", "3.4028235e38"). Always a number: an infinity is
// written as the largest float of its sign, NaN as 0.0.
std::string json_float(float value);

// `text` with every number token beyond the double range (1e400, a 400-digit integer) replaced
// by the largest double of its sign, so that a JSON parser that refuses such numbers reads
// them clamped; none when nothing needed it. Strings are left alone, and a run that is not a
// valid JSON number is kept for the parser to refuse.
std::optional<std::string> clamp_huge_json_numbers(std::string_view text);

// Appends `text` (valid UTF-8) as a quoted JSON string: \" \\ \b \f \n \r \t, other control
// characters as \u00XX; everything else, non-ASCII included, is written as it is.
void append_json_string(std::string& out, std::string_view text);

}  // namespace tarn
