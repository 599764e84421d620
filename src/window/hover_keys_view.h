// A hover text with the keys of a command row, for the window's bars.
#pragma once
#include <string_view>

namespace tarn {
struct AppState;
}

namespace tarn::bar {

// The hover text of the last item with the keys of command `id` added, built only while the
// item is hovered (also when it is disabled).
void hover_text_with_keys(const AppState& app, std::string_view text, std::string_view id);

}  // namespace tarn::bar
