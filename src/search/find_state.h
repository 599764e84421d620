// The find bar's record: what is searched for, what replaces it, and the cached match count.
// No ImGui here.
#pragma once
#include <cstdint>
#include <string>

#include "search/match_count.h"

namespace tarn {

struct FindState {
  std::string query;
  std::string replacement;
  bool bar_visible = false;
  bool case_sensitive = false;
  bool regex = false;
  // The find field takes the keyboard on the next frame.
  bool focus_request = false;
  MatchCountCache count;
};

}  // namespace tarn
