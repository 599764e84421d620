// The settings window's content. Every change is written straight into AppState and sets
// `changed`; the caller then applies the appearance and saves the session.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

// The whole content; "Done" or an Escape press in `input` clears app.windows.settings_open.
void settings_window(AppState& app, bool& changed, FrameInput& input);

// The rows, each given only what it edits.
void settings_theme_row(Theme& theme, bool& changed);
// The slider runs over 10..26; a stored size outside that shows at the nearer end and is kept
// until the slider is moved.
void settings_font_size_row(float& font_size, bool& changed);
// Shows the stored value: a size other than 2, 4 or 8 selects no button.
void settings_tab_size_row(uint64_t& tab_size, bool& changed);
void settings_check_boxes(Settings& settings, bool& changed);
void settings_history_row(std::vector<std::filesystem::path>& recent_files,
                          std::vector<std::filesystem::path>& recent_projects, bool& changed);
void settings_about_text();
// The row under "Updates", drawn from a copy of the update state and acted on after it is drawn.
void updates_settings_section(AppState& app);

inline constexpr float SETTINGS_FONT_MIN = 10.0f;
inline constexpr float SETTINGS_FONT_MAX = 26.0f;
// The auto-close check box's label: the pairs it closes, 46 bytes.
inline constexpr const char* AUTO_CLOSE_LABEL = "Auto-close quotes & brackets () [] {} \"\" '' ``";

}  // namespace tarn
