/*
 * Maps themes to names and back, and turns stored settings and window sizes into usable ones
 * without changing the stored record. Non-finite floats are replaced before clamping, because
 * std::clamp lets NaN through.
 */
#include "core/settings.h"

#include <algorithm>
#include <cmath>

namespace tarn {

std::string_view theme_file_name(Theme theme) {
  switch (theme) {
    case Theme::OneDark: return "OneDark";
    case Theme::OneLight: return "OneLight";
    case Theme::GitHubDark: return "GitHubDark";
    case Theme::Monokai: return "Monokai";
  }
  return "OneDark";
}

std::string_view theme_label(Theme theme) {
  switch (theme) {
    case Theme::OneDark: return "One Dark";
    case Theme::OneLight: return "One Light";
    case Theme::GitHubDark: return "GitHub Dark";
    case Theme::Monokai: return "Monokai";
  }
  return "One Dark";
}

std::optional<Theme> theme_from_file_name(std::string_view name) {
  // A new theme must be added to this list too, or its saved name is not recognised.
  for (Theme t : {Theme::OneDark, Theme::OneLight, Theme::GitHubDark, Theme::Monokai})
    if (theme_file_name(t) == name) return t;
  return std::nullopt;
}

float usable_font_size(const Settings& s) {
  if (!std::isfinite(s.font_size)) return 14.0f;
  return std::clamp(s.font_size, 6.0f, 72.0f);
}

uint64_t usable_tab_size(const Settings& s) { return std::clamp<uint64_t>(s.tab_size, 1, 32); }

std::array<int, 2> initial_window_size(const SessionState& session) {
  float w = session.window_size[0], h = session.window_size[1];
  // Written as a negation so that NaN also takes the default; of the non-finite widths only
  // +infinity goes on.
  if (!(w > 100.0f)) return {1100, 720};
  // The saved size is used only within what a window can be.
  if (!std::isfinite(w)) w = 1100.0f;
  // Height has no such threshold: a saved 800 × 0 opens at 800 × 300.
  if (!std::isfinite(h)) h = 720.0f;
  w = std::clamp(w, 400.0f, 16384.0f);
  h = std::clamp(h, 300.0f, 16384.0f);
  return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

std::array<int, 2> fit_window_to_work_area(std::array<int, 2> size, std::array<int, 2> work_area) {
  for (int i = 0; i < 2; ++i)
    if (work_area[i] > 0) size[i] = std::min(size[i], work_area[i]);
  return size;
}

}  // namespace tarn
