// What the About window's compact update row and the settings window's "Updates" row show for
// each update state: one description, drawn by one function (window/update_view.h).
// No ImGui here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/theme.h"
#include "updater/update_state.h"
#include "window/update_actions.h"

namespace tarn {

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
