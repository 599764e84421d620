// Project-search state.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarn {

struct ProjectSearchHit {
  std::filesystem::path path;
  size_t line = 0;  // 1-based
  std::string text;
};

struct ProjectSearch {
  std::string query;
  std::vector<ProjectSearchHit> results;
  std::string status;
  uint64_t counter = 0;
  bool case_sensitive = false;
  bool regex = false;
  bool open = false;
};

}  // namespace tarn
