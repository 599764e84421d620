// Settings and the saved session record: plain values read by every layer. No ImGui here.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tarn {

enum class Theme : uint8_t { OneDark = 0, OneLight = 1, GitHubDark = 2, Monokai = 3 };

// Name in session.json ("OneDark") and label shown to the user ("One Dark").
std::string_view theme_file_name(Theme theme);
std::string_view theme_label(Theme theme);
std::optional<Theme> theme_from_file_name(std::string_view name);

struct Settings {
  Theme theme = Theme::OneDark;
  float font_size = 14.0f;
  uint64_t tab_size = 4;
  bool word_wrap = false;
  bool show_line_numbers = true;
  bool auto_close_pairs = true;
  bool auto_check_updates = true;
  bool code_folding = true;
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The stored values are kept as read; these give the ranges they are used in.
float usable_font_size(const Settings& s);  // 6..72 points
uint64_t usable_tab_size(const Settings& s);  // 1..32

struct SessionState {
  std::optional<std::filesystem::path> root;
  std::vector<std::filesystem::path> open_files;
  std::optional<std::filesystem::path> active_file;
  float sidebar_width = 0.0f;
  std::array<float, 2> window_size{0.0f, 0.0f};
  Settings settings;
  std::vector<std::filesystem::path> recent_files;
  std::vector<std::filesystem::path> recent_projects;
};

// The window size to open with: the saved size when its width is over 100 (made finite and
// clamped to 400..16384 × 300..16384), else 1100 × 720.
std::array<int, 2> initial_window_size(const SessionState& session);
// `size` no larger than the monitor's work area (screen coordinates) in either direction; a
// direction whose work area is unknown (0 or less) keeps its size. Only the window opened is
// fitted: the saved size stays as read.
std::array<int, 2> fit_window_to_work_area(std::array<int, 2> size, std::array<int, 2> work_area);

}  // namespace tarn
