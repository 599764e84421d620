/*
 * Turns dotted version texts into number lists and orders two such lists. parse_version cuts at
 * the dots and keeps the pieces that read_piece can read.
 */
#include "updater/version.h"

#include <algorithm>
#include <optional>

namespace tarn {
namespace {

std::optional<uint32_t> read_piece(std::string_view piece) {
  if (!piece.empty() && piece[0] == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Tested after each digit, so the 64-bit value cannot wrap however long the piece is.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

std::vector<uint32_t> parse_version(std::string_view text) {
  while (!text.empty() && text[0] == 'v') text.remove_prefix(1);
  std::vector<uint32_t> out;
  while (true) {
    const size_t dot = text.find('.');
    if (auto n = read_piece(text.substr(0, dot))) out.push_back(*n);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return out;
}

bool version_newer(const std::vector<uint32_t>& remote, const std::vector<uint32_t>& current) {
  // Asks whether current sorts below remote: remote [1, 2, 0] is newer than [1, 2], equal lists
  // are not.
  return std::lexicographical_compare(current.begin(), current.end(), remote.begin(), remote.end());
}

}  // namespace tarn
