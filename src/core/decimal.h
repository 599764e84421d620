// Reading an unsigned decimal number the way typed line numbers and git's hunk ranges are read.
// No ImGui here.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarn {

// An optional leading "+", then one or more ASCII digits, within 64 bits. None for anything else:
// empty text, a lone sign, a minus sign, any other character, or a value beyond 64 bits.
inline std::optional<uint64_t> parse_decimal(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace tarn
