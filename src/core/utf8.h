// UTF-8 helpers shared by every subsystem. Offsets named "byte" count bytes; offsets named
// "char" count Unicode scalar values. No ICU here: these are plain byte walks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn {

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Every invalid sequence replaced by U+FFFD (one per maximal invalid subpart).
std::string utf8_lossy(std::string_view bytes);

// Decodes the scalar at byte offset `pos`; sets `len` to its byte length. An invalid byte
// gives U+FFFD with length 1; at or past the end, U+FFFD with length 0.
char32_t decode_utf8(std::string_view text, size_t pos, size_t* len = nullptr);
void append_utf8(std::string& out, char32_t cp);
std::string encode_utf8(char32_t cp);

// Number of scalar values in valid UTF-8 text.
size_t utf8_length(std::string_view text);

// Byte offset of the `chars`-th scalar (clamped to the end).
size_t char_to_byte(std::string_view text, size_t chars);
// Number of scalars before byte offset `bytes` (clamped; a split character counts as before).
size_t byte_to_char(std::string_view text, size_t bytes);

// Moves a byte offset back to the start of the character it falls in.
size_t floor_char_boundary(std::string_view text, size_t bytes);
// Byte offset of the next / previous character boundary.
size_t next_char(std::string_view text, size_t bytes);
size_t prev_char(std::string_view text, size_t bytes);

// The first `n` characters of `text` (the whole text when shorter).
std::string_view utf8_prefix(std::string_view text, size_t n);

}  // namespace tarn
