// Quoting a text as one POSIX shell word, for command lines typed into a shell (tasks, the
// terminal's "cd <folder> &&"). No ImGui here.
#pragma once
#include <string>
#include <string_view>

namespace tarn {

// The text as exactly one POSIX shell word: unchanged when it holds only letters, digits and
// "_-./:@%+,", else in single quotes with each "'" written as '\''.
std::string shell_quote(std::string_view text);

}  // namespace tarn
