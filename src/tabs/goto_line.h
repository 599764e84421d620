// Reading "line[:col]" into a byte offset of a text. No ImGui here.
#pragma once
#include <cstddef>
#include <string_view>

namespace tarn {

// The byte offset that "line[:col]" names in `text`. The input is trimmed and split at ":"
// (pieces trimmed; a third piece and later ones are ignored); a piece that does not read as a
// number counts as 1, and so does a missing column. Lines are counted by line feeds only (a
// carriage return is an ordinary character); a line past the last one gives the text's length.
// The column counts characters, not bytes, and stops before the line's line feed. The result
// always lies on a character boundary.
size_t go_to_line_offset(std::string_view input, std::string_view text);

}  // namespace tarn
