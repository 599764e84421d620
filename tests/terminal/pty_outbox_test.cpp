// What waits for the pseudo-terminal: answers split whole, the bound on answers, typing kept
// whole and everything written in the order it arose, through a real non-blocking pipe.
#include "terminal/pty_outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(AnswerLength, OneWholeSequenceAtATime) {
  struct Case {
    std::string answers;
    size_t first;
  };
  const Case cases[] = {
      {"\x1B[?1;2c\x1B[?1;2c", 7},                   // device attributes, twice
      {"\x1B[24;80R", 8},                            // cursor position
      {"\x1BP1$r0m\x1B\\\x1B[c", 9},                 // a control string to its terminator
      {"\x1B]11;rgb:0000/0000/0000\x07\x1B[c", 24},  // ended by BEL
      {"\x1BPabc\x1B[c", 5},                         // cut short by the next sequence
      {"\xC2\x9B?1;2c\xC2\x9B?1;2c", 7},             // 8-bit controls written in UTF-8
      {"\xC2\x90" "1$r0m\xC2\x9C\x1B[c", 9},
      {"\x9B?1;2c\x9B?1;2c", 6},                     // and as their own bytes
      {"\x90" "1$r0m\x9C\x1B[c", 7},
      {"\x1B#8\x1B[c", 3},                           // an escape with an intermediate
      {"\x1B" "c\x1B[c", 2},
      {"\x1BM\x1B[c", 2},                            // a lone C1 control
      {"ok\x1B[c", 2},                               // plain bytes up to a sequence
      {"ok\xC2\x9B" "c", 2},
      {"\x1B[?1;", 5},                               // cut short: the rest
      {"\x1BP1$r", 5},
      {"\x1B", 1},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(answer_length(c.answers), c.first) << testing::PrintToString(c.answers);
}

// A pipe whose reader has not read: `fill` bytes already wait in it, and it takes no more.
struct FullPipe {
  FullPipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    read_end = fds[0];
    write_end = fds[1];
    const std::string block(4096, '.');
    ssize_t n;
    while ((n = ::write(write_end, block.data(), block.size())) > 0) fill += static_cast<size_t>(n);
  }
  ~FullPipe() {
    ::close(read_end);
    ::close(write_end);
  }
  // Reads everything waiting.
  std::string drain() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(read_end, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }
  int read_end = -1, write_end = -1;
  size_t fill = 0;
};

const std::string ANSWER = "\x1B[?1;2c";

TEST(PtyOutbox, AnswersPastTheBoundAreDroppedWholeAndTypingNever) {
  FullPipe pipe;
  PtyOutbox outbox(3 * ANSWER.size() + 4);
  outbox.add_typed("one ");
  EXPECT_EQ(outbox.add_answers(ANSWER + ANSWER), 0u);
  outbox.add_typed("two ");
  EXPECT_EQ(outbox.add_answers(ANSWER + ANSWER), 1u);  // the third fits, the fourth would not
  EXPECT_EQ(outbox.add_answers("\x1BP1$r0m\x1B\\"), 1u);  // nor would this one, however little room is left
  outbox.add_typed(std::string(100000, 't'));           // typing is kept, however much
  outbox.add_typed("three");
  EXPECT_TRUE(outbox.write_to(pipe.write_end));  // the pipe takes nothing: all of it waits
  EXPECT_EQ(outbox.answer_bytes(), 3 * ANSWER.size());
  EXPECT_EQ(outbox.typed_bytes(), 8u + 100000 + 5);

  EXPECT_EQ(pipe.drain().size(), pipe.fill);
  std::string written;
  while (!outbox.empty()) {
    ASSERT_TRUE(outbox.write_to(pipe.write_end));
    written += pipe.drain();
  }
  EXPECT_EQ(written, "one " + ANSWER + ANSWER + "two " + ANSWER + std::string(100000, 't') + "three");
  EXPECT_EQ(outbox.answer_bytes(), 0u);
  EXPECT_EQ(outbox.typed_bytes(), 0u);

  // Once they are written, answers have room again.
  EXPECT_EQ(outbox.add_answers(ANSWER + ANSWER + ANSWER), 0u);
}

TEST(PtyOutbox, TypingAndAnswersGoOutInTheOrderTheyArose) {
  FullPipe pipe;
  pipe.drain();
  PtyOutbox outbox;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string typed = "key" + std::to_string(i);
    outbox.add_typed(typed);
    outbox.add_answers(ANSWER);
    expected += typed + ANSWER;
  }
  std::string written;
  while (!outbox.empty()) {
    ASSERT_TRUE(outbox.write_to(pipe.write_end));
    written += pipe.drain();
  }
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace tarn
