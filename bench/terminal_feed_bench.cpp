// What the terminal's reader holds the screen for: one piece of output (SCREEN_PIECE_BYTES) of
// a flooding program (`yes`, `seq`) or of sequences that each touch the whole grid, at the
// drawer's sizes. A frame waits for at most one piece, so the time per iteration is the longest
// a frame can wait for the screen; the bytes per second are what the terminal drains.
#include <benchmark/benchmark.h>

#include <string>

#include "terminal/terminal.h"
#include "terminal/terminal_screen.h"

namespace {

using namespace tarn;

// One read's worth of `piece` over and over.
std::string read_of(const std::string& piece) {
  std::string out;
  while (out.size() + piece.size() <= TERMINAL_READ_CHUNK) out += piece;
  return out;
}

void one_piece_at_a_time(benchmark::State& state, const std::string& read) {
  TerminalScreen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), TERMINAL_SCROLLBACK_ROWS);
  bool left = false;
  for (auto _ : state) {
    if (!left) screen.queue(read);
    left = screen.advance(SCREEN_PIECE_BYTES);
  }
  state.SetBytesProcessed(static_cast<int64_t>(screen.bytes_fed()));
}

void BM_Yes(benchmark::State& state) { one_piece_at_a_time(state, read_of("y\r\n")); }
void BM_Seq(benchmark::State& state) { one_piece_at_a_time(state, read_of("1234567\r\n")); }
void BM_EraseDisplay(benchmark::State& state) { one_piece_at_a_time(state, read_of("\x1B[2J")); }
void BM_ScrollUp(benchmark::State& state) { one_piece_at_a_time(state, read_of("\x1B[S")); }
void BM_Repeat(benchmark::State& state) { one_piece_at_a_time(state, "x" + read_of("\x1B[9999b")); }

// Rows × columns: the smallest drawer, a laptop's, and the tallest drawer on a 4K screen.
#define DRAWER_SIZES Args({4, 20})->Args({24, 80})->Args({43, 240})->Args({43, 480})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Yes)->DRAWER_SIZES;
BENCHMARK(BM_Seq)->DRAWER_SIZES;
BENCHMARK(BM_EraseDisplay)->DRAWER_SIZES;
BENCHMARK(BM_ScrollUp)->DRAWER_SIZES;
BENCHMARK(BM_Repeat)->DRAWER_SIZES;

}  // namespace
