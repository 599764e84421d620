// The shell's output as the terminal takes it: any bytes (escape sequences, broken UTF-8,
// queries that ask for replies), fed in pieces of any size, some only queued and handed over a
// part at a time as the reader does, with resizes in between. The screen keeps its size, the
// cursor stays on it, every cell holds valid UTF-8, and the scrollback never grows past its
// limit.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/utf8.h"
#include "fuzz/fuzz_check.h"
#include "terminal/terminal_screen.h"

namespace {

void check_screen(const tarn::TerminalScreen& screen, size_t scrollback_limit) {
  const tarn::ScreenSnapshot s = screen.snapshot();
  FUZZ_CHECK(s.rows == screen.rows() && s.cols == screen.cols());
  FUZZ_CHECK(s.cells.size() == static_cast<size_t>(s.rows) * static_cast<size_t>(s.cols));
  FUZZ_CHECK(s.cursor_row >= 0 && s.cursor_row < s.rows && s.cursor_col >= 0 && s.cursor_col < s.cols);
  for (const tarn::ScreenCell& c : s.cells) FUZZ_CHECK(tarn::is_valid_utf8(c.text));
  FUZZ_CHECK(screen.scrollback_size() <= scrollback_limit);
  (void)tarn::screen_text(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  fuzz::InputReader in(data, size);
  const int rows = 1 + in.byte() % 40, cols = 1 + in.byte() % 120;
  constexpr size_t SCROLLBACK = 64;
  TerminalScreen screen(rows, cols, SCROLLBACK);
  // Each piece: one byte of length (0 resizes instead), then that many bytes of output. An odd
  // length is only queued, and one more byte says how much of what waits is handed over.
  while (!in.empty()) {
    const uint8_t length = in.byte();
    if (length == 0) {
      screen.resize(1 + in.byte() % 60, 1 + in.byte() % 160);
    } else {
      std::string piece;
      for (uint8_t i = 0; i < length && !in.empty(); ++i) piece.push_back(static_cast<char>(in.byte()));
      if (length % 2) {
        screen.queue(piece);
        (void)screen.advance(1 + in.byte() * 4);
      } else {
        screen.feed(piece);
      }
      (void)screen.take_replies();
    }
    check_screen(screen, SCROLLBACK);
  }
  while (screen.advance(SIZE_MAX)) {
  }
  check_screen(screen, SCROLLBACK);
  return 0;
}
