// The Terminal tab: the quick-run row, then the shell's screen as a grid of cells painted
// here, with the cursor; the frame's keys go to the shell while its area holds the keyboard.
// Main thread, inside a frame.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "navigator/task.h"
#include "ui/input/input.h"
#include "terminal/terminal_panel.h"

namespace tarn {

struct TerminalViewFrame {
  TerminalPanel* panel = nullptr;
  const std::vector<Task>* tasks = nullptr;
  const std::optional<std::filesystem::path>* root = nullptr;
  FrameInput* input = nullptr;
  uint32_t* focused_widget = nullptr;  // the widget that holds the keyboard (UiState)
  bool holds_keys = false;  // the frame's keys are the terminal's (the keyboard router's decision)
};

// Draws the tab; returns the index of the quick-run task clicked this frame, for the caller
// to run after drawing.
std::optional<size_t> terminal_view(const TerminalViewFrame& frame);

}  // namespace tarn
