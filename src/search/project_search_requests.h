// What the project-search window asks for in one frame: a new search, a picked hit or closing.
// The window carries it out after drawing. No ImGui here.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>

namespace tarn {

struct SearchPick {
  std::filesystem::path path;
  size_t line = 1;  // 1-based
};

struct ProjectSearchRequests {
  bool search = false;
  bool close = false;
  std::optional<SearchPick> pick;
};

}  // namespace tarn
