// A match as a byte range of the searched text, shared by every kind of matching here.
#pragma once
#include <cstddef>

namespace tarn {

struct MatchRange {
  size_t start = 0;  // byte offsets into the searched text, on character boundaries
  size_t end = 0;
  friend bool operator==(const MatchRange&, const MatchRange&) = default;
};

}  // namespace tarn
