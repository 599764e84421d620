// One row of a diff document.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tarn {

enum class DiffLineKind : uint8_t { Context = 0, Added = 1, Removed = 2, Hunk = 3 };

struct DiffLine {
  std::optional<uint64_t> old_line;
  std::optional<uint64_t> new_line;
  std::string text;
  DiffLineKind kind = DiffLineKind::Context;
};

}  // namespace tarn
