// What the About window's compact update row and the settings window's "Updates" row show for
// each update state: one description, drawn by one function (update_view.h), and what its
// button asks for.
// No ImGui here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/theme.h"
#include "updater/update_state.h"

namespace tarn {

// What an update banner's or row's button asks for; the window carries it out after drawing.
enum class UpdateRequest : uint8_t { None, Check, Download, CancelDownload, Install, Dismiss };

enum class UpdateRowForm : uint8_t { About, Settings };

// Left to right: a spinner, a label (coloured when `color` is set, with a hover text when
// `hover` is not empty), a button (the compact kind when `small`) that asks for `request`.
struct UpdateRowItems {
  bool spinner = false;
  std::string label;
  std::optional<Rgba> color;
  std::string hover;
  std::string button;
  bool small = false;
  UpdateRequest request = UpdateRequest::None;
};

UpdateRowItems update_row_items(const UpdateState& state, UpdateRowForm form);

}  // namespace tarn
