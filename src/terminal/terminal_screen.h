// The terminal screen: libvterm behind a small interface, and the plain snapshot the view
// paints from. Not thread-safe by itself: the session guards it with its own mutex. No ImGui.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The size of the pieces queued output reaches the screen in: the unit of work the reader hands
// over between two frames. Small enough that a piece of the most costly output (each byte
// scrolling or erasing a large grid) costs a few milliseconds.
inline constexpr size_t SCREEN_PIECE_BYTES = 256;

// A cell colour as the screen keeps it.
struct CellColor {
  enum class Kind : uint8_t { Default, Indexed, Rgb } kind = Kind::Default;
  uint8_t index = 0;
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const CellColor&, const CellColor&) = default;
};

struct ScreenCell {
  std::string text;  // UTF-8, empty for a blank cell or the right half of a wide character
  CellColor fg, bg;
};

// The visible grid of the active screen (the alternate one while it is on), row by row.
struct ScreenSnapshot {
  int rows = 0;
  int cols = 0;
  int cursor_row = 0;  // always on the grid
  int cursor_col = 0;
  bool cursor_visible = true;
  bool alt_screen = false;
  std::vector<ScreenCell> cells;  // rows × cols
  const ScreenCell* cell(int row, int col) const {
    if (row < 0 || col < 0 || row >= rows || col >= cols) return nullptr;
    return &cells[static_cast<size_t>(row) * cols + col];
  }
};

// Each row's text with trailing blanks dropped, joined by line feeds (tests and test hooks).
std::string screen_text(const ScreenSnapshot& snapshot);

class TerminalScreen {
 public:
  // At least one row and two columns (room for one wide character), whatever is asked.
  TerminalScreen(int rows, int cols, size_t scrollback_rows);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Takes the shell's output in: it is checked and kept (a linear pass, a repeat kept as its
  // character and count), and reaches the screen through `advance`.
  void queue(std::string_view bytes);
  // Hands at least one piece of the queued output to the screen, and more while fewer than
  // `max_bytes` were handed over (a repeat is handed over a part at a time). Pieces end where a
  // character or sequence ends, so a resize between two calls never lands inside one. True
  // while output is left.
  bool advance(size_t max_bytes);
  // `queue` and `advance` until nothing is left. Replies the terminal owes the program (cursor
  // position and device reports) collect in `replies`; the reader sends them back.
  void feed(std::string_view bytes);
  void resize(int rows, int cols);
  std::string take_replies();
  // How many bytes of output the screen has been handed so far: it changes whenever what the
  // screen shows may have changed (a resize aside).
  uint64_t bytes_fed() const;

  int rows() const;
  int cols() const;
  size_t scrollback_size() const;
  ScreenSnapshot snapshot() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarn
