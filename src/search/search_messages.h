// What the quick-open walk and the project search report through the background channel
// (window/background.h); applied by window/search_jobs.cpp. Plain records, no ImGui here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "search/project_search.h"

namespace tarn {

struct QuickOpenIndexed {
  uint64_t generation = 0;
  std::vector<std::filesystem::path> files;
};
// Hits of a search still running, a file's worth at a time.
struct SearchProgress {
  uint64_t generation = 0;
  std::vector<SearchMatch> hits;
};
struct SearchFinished {
  uint64_t generation = 0;
  std::string status;
  std::vector<SearchSkip> skipped;
};

}  // namespace tarn
