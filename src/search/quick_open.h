// Quick-open state.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

struct QuickOpenMatch {
  std::filesystem::path path;
  std::string rel_path;
  std::string name;
  // Higher ranks first, and it may be negative; rows listed for an empty query carry 0.
  int64_t score = 0;
};

struct QuickOpen {
  std::string query;
  // In walk order, which an empty query shows unchanged.
  std::vector<std::filesystem::path> files;
  std::vector<QuickOpenMatch> matches;
  std::optional<std::filesystem::path> root;
  size_t selected = 0;
  bool open = false;
};

}  // namespace tarn
