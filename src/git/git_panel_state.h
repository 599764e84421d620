// The git panel's record: the commit field, the branch switcher and the git output log.
// No ImGui here.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "git/log_entry.h"

namespace tarn {

struct GitPanelState {
  std::string commit_message;
  std::string branch_filter;
  std::string new_branch_name;
  std::vector<LogEntry> logs;
  std::vector<std::string> branches;  // the local branches, as the last listing found them
  size_t branch_selected = 0;
  bool branch_switcher_open = false;
  bool new_branch_mode = false;
};

}  // namespace tarn
