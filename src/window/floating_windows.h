// The windows drawn over the panels, in one table: the floating windows, an open menu and the
// modal dialogs, each with how AppState tells it is open and whether it takes the keyboard. The
// shortcut gate, the keyboard router's scene and the record of what was open when the keys were
// routed all read it, so a new window is a kind and a row here (and its drawing). No ImGui here.
#pragma once
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ui/input/key_routing.h"

namespace tarn {

struct AppState;

// From the lowest to the topmost: each is drawn over the ones before it.
enum class FloatingWindow : uint8_t {
  QuickOpen,
  Palette,
  GoToLine,
  ProjectSearch,
  BranchSwitcher,
  Settings,
  About,
  Menu,  // a context menu or another popup menu (UiState::menu_open)
  NativeDialog,
  FileDialog,
  Prompt,
  Count
};
inline constexpr size_t FLOATING_WINDOW_COUNT = static_cast<size_t>(FloatingWindow::Count);

struct FloatingWindowRow {
  FloatingWindow window;
  const char* name;
  bool (*open)(const AppState&);
  // While it is open no shortcut runs and the keys are the topmost such window's.
  bool takes_keyboard;
  // It covers the whole window: the floating windows under it get no keys either.
  bool modal;
};

// Every window, row i being window i, in drawing order.
const std::array<FloatingWindowRow, FLOATING_WINDOW_COUNT>& floating_windows();
const FloatingWindowRow& floating_window_row(FloatingWindow window);
bool window_open(const AppState& app, FloatingWindow window);

// The topmost open window that takes the keyboard; none when no such window is open.
std::optional<FloatingWindow> topmost_keyboard_window(const AppState& app);

// The router's holder for a window (it tells windows apart by kind, and knows no more of them).
inline WindowHolder window_holder(FloatingWindow window) { return WindowHolder{static_cast<uint8_t>(window)}; }

// The windows that were open when the frame's keys were routed: a window opened later in the
// frame (by a palette row, a button) starts with no key of that frame in it.
struct WindowsAtRouting {
  std::bitset<FLOATING_WINDOW_COUNT> open;
  bool had(FloatingWindow window) const { return open.test(static_cast<size_t>(window)); }
};
WindowsAtRouting windows_at_routing(const AppState& app);

}  // namespace tarn
