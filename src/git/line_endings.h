// Git's line-ending conversion of a work-tree file into what it stores (its "clean" step, as far
// as line endings go), decided by the path's `text`, `eol` and `crlf` attributes and
// `core.autocrlf`; stored_form.h reads them and applies it with git's other conversions.
// No ImGui here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// What storing the file does to its line endings.
enum class LineEndingConversion : uint8_t {
  None,  // binary, or no conversion asked for: stored as it is
  Text,  // text: each CR LF is stored as LF
  Auto,  // text when git's guess says so and the index entry holds no CR LF: every CR goes
};

enum class AutoCrlf : uint8_t { False, True, Input };

// core.autocrlf as git reads it: "input" (any case), else a boolean (true, yes, on, a number
// other than 0; a key without a value is true); none or anything else is false.
AutoCrlf parse_autocrlf(std::optional<std::string_view> value);

// The conversion for attribute values as check-attr prints them ("set", "unset",
// "unspecified" or the value) and the setting.
LineEndingConversion line_ending_conversion(std::string_view text, std::string_view crlf, std::string_view eol,
                                            AutoCrlf autocrlf);

// `worktree` as git would store it under `conversion`; `index` (the entry's bytes) decides the
// Auto case, as git keeps a CR LF it already stores.
std::string to_git_line_endings(std::string_view worktree, LineEndingConversion conversion, std::string_view index);

}  // namespace tarn
