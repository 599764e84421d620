/*
 * Answers which windows are open and which of them gets the keys, from one constant table. Each
 * row's function reads the open state from AppState at the time of the call, so nothing is stored
 * here that could go stale. The table's order is both the index by window kind and the stacking
 * order.
 */
#include "window/floating_windows.h"

#include "window/app_state.h"

namespace tarn {
namespace {

using W = FloatingWindow;

// The two flags ending each row are takes_keyboard, then modal. Settings and About have neither,
// so shortcuts keep running while they are open.
constexpr std::array<FloatingWindowRow, FLOATING_WINDOW_COUNT> ROWS{{
    {W::QuickOpen, "quick open", [](const AppState& a) { return a.quick_open.open; }, true, false},
    {W::Palette, "palette", [](const AppState& a) { return a.palette.open; }, true, false},
    {W::GoToLine, "go to line", [](const AppState& a) { return a.windows.goto_line_open; }, true, false},
    {W::ProjectSearch, "project search", [](const AppState& a) { return a.project_search.open; }, true, false},
    {W::BranchSwitcher, "branch switcher", [](const AppState& a) { return a.git_panel.branch_switcher_open; }, true,
     false},
    {W::Settings, "settings", [](const AppState& a) { return a.windows.settings_open; }, false, false},
    {W::About, "about", [](const AppState& a) { return a.windows.about_open; }, false, false},
    {W::Menu, "menu", [](const AppState& a) { return a.ui.menu_open; }, true, false},
    {W::NativeDialog, "native dialog", [](const AppState& a) { return a.background.dialog.has_value(); }, true, true},
    {W::FileDialog, "file dialog", [](const AppState& a) { return a.windows.file_dialog.has_value(); }, true, true},
    {W::Prompt, "prompt", [](const AppState& a) { return prompt_pending(a.windows.pending_prompt); }, true, true},
}};

// Also catches a forgotten row: a twelfth kind without one leaves a zeroed last entry, whose
// window is 0 instead of 11 and whose function is null.
constexpr bool rows_in_order() {
  for (size_t i = 0; i < ROWS.size(); ++i)
    if (static_cast<size_t>(ROWS[i].window) != i || !ROWS[i].open) return false;
  return true;
}
static_assert(rows_in_order(), "row i of the table is window i, and says how to tell it is open");

}  // namespace

const std::array<FloatingWindowRow, FLOATING_WINDOW_COUNT>& floating_windows() { return ROWS; }

// Count is not a window and must not be passed: the index is not checked.
const FloatingWindowRow& floating_window_row(FloatingWindow window) { return ROWS[static_cast<size_t>(window)]; }

bool window_open(const AppState& app, FloatingWindow window) { return floating_window_row(window).open(app); }

std::optional<FloatingWindow> topmost_keyboard_window(const AppState& app) {
  // Searched from the top down. With Palette and Settings open the answer is Palette, since
  // Settings is passed over; with Prompt open too, it is Prompt.
  for (auto row = ROWS.rbegin(); row != ROWS.rend(); ++row)
    if (row->takes_keyboard && row->open(app)) return row->window;
  return std::nullopt;
}

WindowsAtRouting windows_at_routing(const AppState& app) {
  WindowsAtRouting routed;
  // Copied into bits, so windows that open or close later in the frame do not change the record.
  for (const FloatingWindowRow& row : ROWS) routed.open.set(static_cast<size_t>(row.window), row.open(app));
  return routed;
}

}  // namespace tarn
