// What the sidebar's header and file tree (or, without a project folder, its start screen)
// asked for in one frame, carried out after they are drawn: the mode tabs, Refresh, folders
// to read, the context menu's choice and the picked file. No ImGui here.
#pragma once
#include <filesystem>
#include <optional>

#include "navigator/tree_rows.h"

namespace tarn {

struct AppState;

struct SidebarRequests {
  bool files_tab = false;
  bool git_tab = false;
  bool refresh = false;
  FileTreeRequests tree;
  // The start screen's.
  bool open_folder = false;
  bool open_file = false;
  std::optional<std::filesystem::path> recent_project;
  std::optional<std::filesystem::path> recent_file;
};

// How many recent projects and files the start screen lists.
inline constexpr size_t START_RECENT_PROJECTS = 6;
inline constexpr size_t START_RECENT_FILES = 8;

// In this order: tabs, Refresh (tree cache, git status, quick-open index; not the tasks),
// readings of the folders the tree showed open, the menu's choice, then the picked file; the
// start screen's folder picker (the chosen folder is saved in the session), file dialog, and
// recent project (opened, not saved) or recent file.
void carry_out_sidebar_requests(AppState& app, const SidebarRequests& requests);

}  // namespace tarn
