// The git panel's record: the commit field, the branch switcher and the git output log.
// No ImGui here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "git/log_entry.h"

namespace tarn {

// One name of the branch switcher's list: a local branch ("main") or a remote-tracking one
// ("origin/main"), as `git checkout` takes it.
struct BranchName {
  std::string name;
  bool remote = false;
  bool operator==(const BranchName&) const = default;
};

// What one branch listing found.
struct BranchListing {
  std::vector<BranchName> branches;
  std::optional<std::string> current;  // the checked-out branch; none on a detached HEAD
  std::string cut_notice;              // why the list ends early; empty when it is whole
};

struct GitPanelState {
  std::string commit_message;
  std::string branch_filter;
  std::string new_branch_name;
  std::vector<LogEntry> logs;
  std::vector<BranchName> branches;  // local then remote-tracking, as the last listing found them
  size_t branch_selected = 0;
  bool branch_switcher_open = false;
  bool new_branch_mode = false;
  // The frame whose drawing left the commit box holding the keyboard (0: none yet). In the
  // frame right after it, git.commit's keys are the box's, not the global shortcut's.
  uint64_t commit_box_keys_frame = 0;
};

}  // namespace tarn
