// The sidebar's git panel's narrow record: what it is drawn from, made by the window each frame,
// and what it asked for, carried out by the window after the panel is drawn (one git operation
// a frame). No ImGui here.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/gui_handle.h"
#include "git/git_operation.h"
#include "git/git_panel_state.h"
#include "git/git_status.h"
#include "platform/keys/keys.h"
#include "ui/input/input.h"

namespace tarn {

struct GitPanelContext {
  const GitStatus& git;
  GitPanelState& panel;  // the commit field is typed into; the box notes when it held the keys
  uint64_t frame = 0;
  bool can_commit = false;
  // The commit box held the keyboard in the last frame: the commit keys below are its own.
  bool commit_box_has_keys = false;
  std::string branch_text;
  std::string branch_hover;  // "Switch Branch" with its keys
  std::string commit_hint;   // the empty box's grey text
  std::vector<Chord> commit_keys;
  // While a git operation of the user's runs: what it is and for how long; its spinner asks
  // `repaint` for the next frame.
  std::optional<GitOperationProgress> operation;
  GuiContextRef repaint;
};

struct GitPanelRequests {
  bool branch_switcher = false;
  bool cancel_operation = false;  // stop the running git operation
  bool refresh = false;
  bool pull = false;
  bool push = false;
  bool commit = false;
  bool stage_all = false;
  bool unstage_all = false;
  std::optional<std::string> stage;    // a rel_path
  std::optional<std::string> unstage;  // a rel_path
  std::optional<GitFileEntry> discard;
  std::optional<GitFileEntry> diff;
  std::optional<std::filesystem::path> open;
};

}  // namespace tarn
