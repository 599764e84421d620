// Git's line-ending conversion of a work-tree file into what it stores (its "clean" step, as far
// as line endings go), decided by the path's `text`, `eol` and `crlf` attributes and
// `core.autocrlf`. The change bars compare the saved file converted this way with the index
// entry, so a file git calls unmodified has no bars. The attributes and the setting are read
// with `git check-attr` and `git config`, which run no program of the repository.
// No ImGui here.
#pragma once
#include <cstdint>
#include <filesystem>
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

// The values of `text`, `crlf` and `eol` in `git check-attr -z text crlf eol -- <path>` output;
// "unspecified" for one that is missing.
struct LineEndingAttributes {
  std::string text = "unspecified";
  std::string crlf = "unspecified";
  std::string eol = "unspecified";
};
LineEndingAttributes parse_line_ending_attributes(std::string_view check_attr_output);

// `worktree` as git would store it under `conversion`; `index` (the entry's bytes) decides the
// Auto case, as git keeps a CR LF it already stores.
std::string to_git_line_endings(std::string_view worktree, LineEndingConversion conversion, std::string_view index);

// The conversion git applies to `relative` (a path below `root`) in that repository; None when
// git cannot tell.
LineEndingConversion read_line_ending_conversion(const std::filesystem::path& root,
                                                 const std::filesystem::path& relative);

}  // namespace tarn
