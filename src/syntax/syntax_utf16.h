// UTF-8 to UTF-16 for the highlighting engine, with the way back: the engine reports UTF-16
// offsets; we draw byte offsets. No ImGui, no Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

struct Utf16Line {
  std::u16string units;
  // byte_of[i] is the byte offset where UTF-16 unit i starts (both units of a surrogate pair
  // give their character's start); byte_of[units.size()] is the byte length.
  std::vector<uint32_t> byte_of;
};

// Converts one line. Each byte of an invalid sequence becomes one U+FFFD, so every byte is
// still reachable. Reuses `out`'s buffers.
void utf8_to_utf16(std::string_view bytes, Utf16Line& out);

}  // namespace tarn
