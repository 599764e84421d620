// What waits to be written to the pseudo-terminal: the user's typing and the screen's answers
// to the program's questions, in the order they arose. Answers are bounded, typing is not (only
// the user makes it). Used by the session's reader thread alone. No ImGui here.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace tarn {

// The most bytes of answers that wait for a program to read them. A program reads its answers
// soon after asking; one that asks and never reads (raw mode, a flood of device queries) would
// otherwise have Tarn keep every answer.
inline constexpr size_t TERMINAL_ANSWERS_BOUND = 64 * 1024;

// The length of the first answer in `answers`: one whole control sequence (a control string
// up to its terminator), or the plain bytes up to the next sequence; the rest when cut short.
size_t answer_length(std::string_view answers);

class PtyOutbox {
 public:
  explicit PtyOutbox(size_t answers_bound = TERMINAL_ANSWERS_BOUND) : answers_bound_(answers_bound) {}

  // Typing is kept whole however much waits.
  void add_typed(std::string_view bytes);
  // The screen's answers, after everything added before them. An answer that would take the
  // answers waiting past the bound is dropped whole (never a part of one); returns how many.
  size_t add_answers(std::string_view answers);
  // Writes what `fd` (non-blocking) takes now, oldest first. False when it refuses for good
  // (the shell's side closed); everything waiting is dropped then.
  bool write_to(int fd);
  void clear();

  bool empty() const { return runs_.empty(); }
  // The bytes of answers not yet written (an answer written in part counts what is left).
  size_t answer_bytes() const { return answer_bytes_; }
  size_t typed_bytes() const { return typed_bytes_; }

 private:
  // Consecutive bytes of one kind; `written` of them have gone out.
  struct Run {
    std::string bytes;
    size_t written = 0;
    bool answers = false;
  };
  Run& tail(bool answers);

  size_t answers_bound_;
  std::deque<Run> runs_;
  size_t answer_bytes_ = 0;
  size_t typed_bytes_ = 0;
};

}  // namespace tarn
