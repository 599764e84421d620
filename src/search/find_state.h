// The find bar's record: what is searched for and how. No ImGui here.
#pragma once
#include <string>

namespace tarn {

struct FindState {
  std::string query;
  bool bar_visible = false;
  bool case_sensitive = false;
  bool regex = false;
  // The find field takes the keyboard on the next frame.
  bool focus_request = false;
};

}  // namespace tarn
