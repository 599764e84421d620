// Reading "line[:col]" into a byte offset of a text.
#pragma once
#include <string_view>

namespace tarn {

size_t go_to_line_offset(std::string_view input, std::string_view text);

}  // namespace tarn
