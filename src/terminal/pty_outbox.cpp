#include "terminal/pty_outbox.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>

namespace tarn {
namespace {

constexpr unsigned char ESC = 0x1B, BEL = 0x07;
constexpr unsigned char CSI = 0x9B, ST = 0x9C;

// DCS, SOS, OSC, PM and APC: each runs to a string terminator.
bool opens_string(unsigned char c1) { return c1 == 0x90 || c1 == 0x98 || c1 == 0x9D || c1 == 0x9E || c1 == 0x9F; }

// The C1 control that starts at `p`, written as ESC and a byte, in UTF-8, or (when `raw`) as
// its own byte: its length, with the control in `c1`; 0 when none starts there.
size_t c1_at(std::string_view s, size_t p, bool raw, unsigned char& c1) {
  const auto at = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (p + 1 < s.size() && at(p) == ESC && at(p + 1) >= 0x40 && at(p + 1) <= 0x5F) {
    c1 = static_cast<unsigned char>(at(p + 1) + 0x40);
    return 2;
  }
  if (p + 1 < s.size() && at(p) == 0xC2 && at(p + 1) >= 0x80 && at(p + 1) <= 0x9F) {
    c1 = at(p + 1);
    return 2;
  }
  if (raw && at(p) >= 0x80 && at(p) <= 0x9F) {
    c1 = at(p);
    return 1;
  }
  return 0;
}

}  // namespace

size_t answer_length(std::string_view s) {
  const size_t n = s.size();
  if (n == 0) return 0;
  const auto at = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c1 = 0;
  const size_t intro = c1_at(s, 0, true, c1);
  if (intro == 0) {
    size_t p = 1;
    if (at(0) == ESC) {  // an escape: intermediates, then its final byte
      while (p < n && at(p) >= 0x20 && at(p) <= 0x2F) ++p;
      return std::min(p + 1, n);
    }
    unsigned char next = 0;
    while (p < n && at(p) != ESC && c1_at(s, p, false, next) == 0) ++p;
    return p;
  }
  size_t p = intro;
  if (c1 == CSI) {
    while (p < n && (at(p) < 0x40 || at(p) > 0x7E)) ++p;
    return std::min(p + 1, n);
  }
  if (!opens_string(c1)) return intro;
  for (; p < n; ++p) {
    if (at(p) == BEL) return p + 1;
    unsigned char end = 0;
    const size_t k = c1_at(s, p, intro == 1, end);
    if (k != 0 && end == ST) return p + k;
    if (at(p) == ESC) return p;  // another sequence cuts the string short
  }
  return n;
}

PtyOutbox::Run& PtyOutbox::tail(bool answers) {
  if (runs_.empty() || runs_.back().answers != answers) runs_.push_back(Run{{}, 0, answers});
  return runs_.back();
}

void PtyOutbox::add_typed(std::string_view bytes) {
  if (bytes.empty()) return;
  tail(false).bytes.append(bytes);
  typed_bytes_ += bytes.size();
}

size_t PtyOutbox::add_answers(std::string_view answers) {
  size_t dropped = 0;
  while (!answers.empty()) {
    const size_t length = answer_length(answers);
    if (answer_bytes_ + length > answers_bound_) {
      ++dropped;
    } else {
      tail(true).bytes.append(answers.substr(0, length));
      answer_bytes_ += length;
    }
    answers.remove_prefix(length);
  }
  return dropped;
}

bool PtyOutbox::write_to(int fd) {
  while (!runs_.empty()) {
    Run& run = runs_.front();
    const ssize_t n = ::write(fd, run.bytes.data() + run.written, run.bytes.size() - run.written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) {
      clear();
      return false;
    }
    const auto taken = static_cast<size_t>(n);
    (run.answers ? answer_bytes_ : typed_bytes_) -= taken;
    run.written += taken;
    if (run.written == run.bytes.size()) {
      runs_.pop_front();
    } else if (run.written * 2 >= run.bytes.size()) {
      // What went out is let go once it is half the run: typing that keeps coming behind a
      // slow reader neither grows the run without end nor is moved for every write.
      run.bytes.erase(0, run.written);
      run.written = 0;
    }
  }
  return true;
}

void PtyOutbox::clear() {
  runs_.clear();
  answer_bytes_ = 0;
  typed_bytes_ = 0;
}

}  // namespace tarn
