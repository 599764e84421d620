#include "terminal/terminal_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>

#include "core/utf8.h"

namespace tarn {

struct TerminalScreen::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int rows = 0, cols = 0;
  size_t scrollback_limit = 0;
  bool alt_screen = false;
  bool cursor_visible = true;
  std::string replies;
  // Rows pushed off the top, oldest first; they come back when the screen grows taller.
  std::deque<std::vector<VTermScreenCell>> scrollback;
  // REP (CSI n b) is expanded here, never given to libvterm: libvterm loops forever on one
  // after a control character and reads past the row for a wide character at its end. These
  // keep what the expansion needs across feeds: the last graphic character's bytes, and the
  // unfinished tail of a feed (an escape sequence or a character cut in two).
  std::string last_glyph;
  std::string carry;
  // Checked output waiting for libvterm, oldest first: runs of bytes that each end where a
  // character or sequence ends, and repeats (a character and its count).
  struct Piece {
    std::string bytes;
    size_t repeat = 1;
  };
  std::deque<Piece> pending;
  uint64_t fed = 0;
};

namespace {

using Impl = TerminalScreen::Impl;

// Numbers in a control sequence are cut to xterm's largest: libvterm adds and multiplies them
// in plain ints, and a count of twenty nines overflows into a negative size. libvterm also keeps
// at most 16 parameters (sub-parameters after ":" included) and writes past its array on more:
// the rest are left out.
constexpr size_t MAX_SEQUENCE_NUMBER = 65535;
constexpr int MAX_SEQUENCE_PARAMETERS = 16;

void append_clamped_numbers(std::string& out, std::string_view sequence) {
  int parameters = 1;
  bool dropping = false;
  size_t p = 0;
  while (p < sequence.size()) {
    const char c = sequence[p];
    const bool parameter_byte = c >= 0x30 && c <= 0x3F;
    if (dropping && parameter_byte) {
      ++p;
      continue;
    }
    dropping = false;
    if ((c == ';' || c == ':') && ++parameters > MAX_SEQUENCE_PARAMETERS) {
      dropping = true;
      ++p;
      continue;
    }
    if (c < '0' || c > '9') {
      out.push_back(c);
      ++p;
      continue;
    }
    size_t end = p, value = 0;
    while (end < sequence.size() && sequence[end] >= '0' && sequence[end] <= '9')
      value = std::min(value * 10 + static_cast<size_t>(sequence[end++] - '0'), MAX_SEQUENCE_NUMBER + 1);
    if (value > MAX_SEQUENCE_NUMBER) out += std::to_string(MAX_SEQUENCE_NUMBER);
    else out.append(sequence.substr(p, end - p));
    p = end;
  }
}

// libvterm reads past a one-column row when a wide character is written into it (and crashes):
// the grid is never narrower than one wide character.
constexpr int MIN_COLS = 2;

int on_settermprop(VTermProp prop, VTermValue* val, void* user) {
  auto* s = static_cast<Impl*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) s->alt_screen = val->boolean;
  else if (prop == VTERM_PROP_CURSORVISIBLE) s->cursor_visible = val->boolean;
  return 1;
}

int on_pushline(int cols, const VTermScreenCell* cells, void* user) {
  auto* s = static_cast<Impl*>(user);
  if (s->scrollback_limit == 0) return 1;
  if (s->scrollback.size() >= s->scrollback_limit) {
    // Reuse the oldest row's storage.
    std::vector<VTermScreenCell> row = std::move(s->scrollback.front());
    s->scrollback.pop_front();
    row.assign(cells, cells + cols);
    s->scrollback.push_back(std::move(row));
  } else {
    s->scrollback.emplace_back(cells, cells + cols);
  }
  return 1;
}

int on_popline(int cols, VTermScreenCell* cells, void* user) {
  auto* s = static_cast<Impl*>(user);
  if (s->scrollback.empty()) return 0;
  const std::vector<VTermScreenCell>& row = s->scrollback.back();
  for (int c = 0; c < cols; ++c) {
    if (c < static_cast<int>(row.size())) {
      cells[c] = row[c];
      // A row saved wider than the screen is now: a wide character cut by the new edge would
      // reach past the row (libvterm then crashes); its left half is left blank.
      if (cells[c].width > 1 && c + cells[c].width > cols) {
        cells[c].chars[0] = 0;
        cells[c].width = 1;
      }
    } else {
      cells[c] = VTermScreenCell{};
      cells[c].width = 1;
      cells[c].fg = row.empty() ? cells[c].fg : row.back().fg;
      vterm_color_indexed(&cells[c].bg, 0);
      cells[c].bg.type = static_cast<uint8_t>(VTERM_COLOR_DEFAULT_BG | VTERM_COLOR_INDEXED);
      cells[c].fg.type = static_cast<uint8_t>(VTERM_COLOR_DEFAULT_FG | VTERM_COLOR_INDEXED);
    }
  }
  s->scrollback.pop_back();
  return 1;
}

void on_output(const char* bytes, size_t len, void* user) {
  static_cast<Impl*>(user)->replies.append(bytes, len);
}

const VTermScreenCallbacks CALLBACKS = {
    nullptr, nullptr, nullptr, on_settermprop, nullptr, nullptr, on_pushline, on_popline,
};

CellColor cell_color(const VTermColor& c, bool foreground) {
  CellColor out;
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return out;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    out.kind = CellColor::Kind::Indexed;
    out.index = c.indexed.idx;
  } else {
    out.kind = CellColor::Kind::Rgb;
    out.r = c.rgb.red;
    out.g = c.rgb.green;
    out.b = c.rgb.blue;
  }
  return out;
}

}  // namespace

TerminalScreen::TerminalScreen(int rows, int cols, size_t scrollback_rows) : impl_(std::make_unique<Impl>()) {
  rows = std::max(rows, 1);
  cols = std::max(cols, MIN_COLS);
  impl_->rows = rows;
  impl_->cols = cols;
  impl_->scrollback_limit = scrollback_rows;
  impl_->vt = vterm_new(rows, cols);
  vterm_set_utf8(impl_->vt, 1);
  vterm_output_set_callback(impl_->vt, on_output, impl_.get());
  impl_->screen = vterm_obtain_screen(impl_->vt);
  vterm_screen_set_callbacks(impl_->screen, &CALLBACKS, impl_.get());
  vterm_screen_enable_altscreen(impl_->screen, 1);
  // Damage is not tracked (the view reads the whole grid), so merge it as coarsely as possible.
  vterm_screen_set_damage_merge(impl_->screen, VTERM_DAMAGE_SCROLL);
  vterm_screen_reset(impl_->screen, 1);
}

TerminalScreen::~TerminalScreen() { vterm_free(impl_->vt); }

void TerminalScreen::queue(std::string_view bytes) {
  Impl& im = *impl_;
  std::string in = std::move(im.carry) + std::string(bytes);
  im.carry.clear();
  std::string out;
  // Every turn of the loop below starts where a character or sequence starts: a piece ends there.
  const auto end_piece = [&im, &out] {
    if (out.empty()) return;
    im.pending.push_back({std::move(out)});
    out.clear();
  };
  size_t i = 0;
  const size_t max_repeat = static_cast<size_t>(im.rows) * static_cast<size_t>(im.cols);
  while (i < in.size()) {
    if (out.size() >= SCREEN_PIECE_BYTES) end_piece();
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == 0x1B) {
      // libvterm carries out C0 controls met inside a sequence and goes on with it (and skips
      // DEL and bytes above it there): they are passed on, and the sequence read around them.
      auto inside = [](unsigned char b) { return (b < 0x20 && b != 0x1B && b != 0x18 && b != 0x1A) || b >= 0x7F; };
      std::string controls;
      size_t j = i + 1;
      // Only C0 controls are kept to pass on: libvterm skips DEL and high bytes in a sequence.
      auto keep = [&controls](unsigned char b) {
        if (b < 0x20) controls.push_back(static_cast<char>(b));
      };
      while (j < in.size() && inside(static_cast<unsigned char>(in[j]))) keep(static_cast<unsigned char>(in[j++]));
      if (j >= in.size()) {
        if (in.size() - i <= 256) im.carry = in.substr(i);
        else out += controls;
        break;
      }
      // Cut short: start again there. The escape itself is dropped (the next one would cancel
      // it anyway), so libvterm is never left inside a sequence that filtered bytes then finish.
      if (in[j] == 0x1B || in[j] == 0x18 || in[j] == 0x1A) {
        out += controls;
        i = j;
        continue;
      }
      if (in[j] >= 0x20 && in[j] <= 0x2F) {
        // An escape with intermediates ends at its first final byte. libvterm takes a "[" (or
        // another string introducer) after intermediates as the start of a control sequence
        // that keeps them, and then loops or crashes on it (ESC - [ 1;2 b, ESC # [ 1999...):
        // such an escape means nothing to a terminal and is dropped whole. The controls met
        // inside go first, as libvterm carries them out at once.
        std::string intermediates;
        size_t f = j;
        for (; f < in.size(); ++f) {
          const unsigned char b = static_cast<unsigned char>(in[f]);
          if (b >= 0x20 && b <= 0x2F) intermediates.push_back(static_cast<char>(b));
          else if (inside(b)) keep(b);
          else break;
        }
        if (f >= in.size()) {
          if (in.size() - i <= 256) im.carry = in.substr(i);
          else out += controls;
          break;
        }
        const char final_byte = in[f];
        const bool introducer = final_byte == '[' || final_byte == ']' || final_byte == 'P' || final_byte == 'X' ||
                                final_byte == '^' || final_byte == '_';
        out += controls;
        if (final_byte >= 0x30 && final_byte <= 0x7E) {
          if (!introducer) out += "\x1B" + intermediates + final_byte;
          i = f + 1;
        } else {
          i = f;  // cut short by ESC, CAN or SUB: dropped, as libvterm drops it
        }
        continue;
      }
      if (in[j] != '[') {  // another escape: its introducer goes through untouched
        out.append(in, i, j + 1 - i);
        i = j + 1;
        continue;
      }
      std::string params;
      bool plain = true, done = false;
      size_t k = j + 1;
      for (; k < in.size(); ++k) {
        const unsigned char b = static_cast<unsigned char>(in[k]);
        if (inside(b)) keep(b);
        else if (b >= 0x30 && b <= 0x3F) params.push_back(static_cast<char>(b));
        else if (b >= 0x20 && b <= 0x2F) plain = false;
        else {
          done = b >= 0x40 && b <= 0x7E;
          break;
        }
      }
      // An unfinished sequence is never handed over: libvterm would read whatever comes next
      // as its rest, past what this filter checked. One cut short by another escape is dropped
      // (as libvterm drops it), and so is one that runs on past 256 bytes.
      if (k >= in.size()) {
        if (in.size() - i <= 256) im.carry = in.substr(i);
        else out += controls;
        break;
      }
      if (!done) {
        out += controls;
        i = k;
        continue;
      }
      // libvterm takes any "b" without a private marker or intermediate for REP (sub-parameters
      // after ":" included); the count is the first number.
      if (in[k] == 'b' && plain && (params.empty() || params[0] < 0x3C)) {
        out += controls;
        size_t n = 0;
        for (size_t d = 0; d < params.size() && params[d] >= '0' && params[d] <= '9'; ++d)
          n = std::min<size_t>(n * 10 + static_cast<size_t>(params[d] - '0'), max_repeat);
        n = std::clamp<size_t>(n, 1, max_repeat);
        if (!im.last_glyph.empty()) {
          end_piece();
          im.pending.push_back({im.last_glyph, n});
        }
      } else {
        append_clamped_numbers(out, std::string_view(in).substr(i, k + 1 - i));
      }
      i = k + 1;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    size_t k = 1;  // a broken character is one byte: no escape hides in its tail
    while (k < length && i + k < in.size() && (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80) ++k;
    if (k < length && i + k == in.size()) {
      im.carry = in.substr(i);
      break;
    }
    if (k < length) length = 1;
    // A C1 control written as UTF-8 (U+0080 to U+009F): libvterm puts it in a cell of negative
    // width and later erases past the row. A byte that begins no whole character is no better:
    // handed over raw, a lead byte pairs with a continuation byte that comes after a control
    // and makes that same C1 control. Both show as a replacement character.
    const bool c1_control = length == 2 && c == 0xC2 && static_cast<unsigned char>(in[i + 1]) < 0xA0;
    if (c1_control || (length == 1 && c >= 0x80)) {
      im.last_glyph = "\xEF\xBF\xBD";
      out += im.last_glyph;
      i += length;
      continue;
    }
    im.last_glyph.assign(in, i, length);
    out.append(in, i, length);
    i += length;
  }
  end_piece();
}

bool TerminalScreen::advance(size_t max_bytes) {
  Impl& im = *impl_;
  size_t given = 0;
  std::string run;
  while (!im.pending.empty()) {
    Impl::Piece& piece = im.pending.front();
    // What fits in the room left; the first piece goes whatever its size.
    size_t copies = std::min((given < max_bytes ? max_bytes - given : 0) / piece.bytes.size(), piece.repeat);
    if (copies == 0 && given > 0) break;
    copies = std::max<size_t>(copies, 1);
    run.clear();
    for (size_t k = 0; k < copies; ++k) run += piece.bytes;
    vterm_input_write(im.vt, run.data(), run.size());
    given += run.size();
    piece.repeat -= copies;
    if (piece.repeat == 0) im.pending.pop_front();
  }
  im.fed += given;
  return !im.pending.empty();
}

void TerminalScreen::feed(std::string_view bytes) {
  queue(bytes);
  while (advance(SIZE_MAX)) {
  }
}

uint64_t TerminalScreen::bytes_fed() const { return impl_->fed; }

void TerminalScreen::resize(int rows, int cols) {
  rows = std::max(rows, 1);
  cols = std::max(cols, MIN_COLS);
  if (rows == impl_->rows && cols == impl_->cols) return;
  const bool shorter = rows < impl_->rows;
  impl_->rows = rows;
  impl_->cols = cols;
  vterm_set_size(impl_->vt, rows, cols);
  if (shorter) {
    // libvterm keeps a scroll region that now ends below the screen and then moves rows by a
    // negative size. The region becomes the whole screen, as xterm makes it on a resize; the
    // cursor goes back where it was (the reset moves it home).
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &cursor);
    const std::string reset = "\x1B[r\x1B[" + std::to_string(std::clamp(cursor.row, 0, rows - 1) + 1) + ";" +
                              std::to_string(std::clamp(cursor.col, 0, cols - 1) + 1) + "H";
    vterm_input_write(impl_->vt, reset.data(), reset.size());
  }
}

std::string TerminalScreen::take_replies() { return std::exchange(impl_->replies, {}); }

int TerminalScreen::rows() const { return impl_->rows; }
int TerminalScreen::cols() const { return impl_->cols; }
size_t TerminalScreen::scrollback_size() const { return impl_->scrollback.size(); }

ScreenSnapshot TerminalScreen::snapshot() const {
  ScreenSnapshot s;
  s.rows = impl_->rows;
  s.cols = impl_->cols;
  s.alt_screen = impl_->alt_screen;
  s.cursor_visible = impl_->cursor_visible;
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &cursor);
  // libvterm can leave the cursor off the grid after shrinking a screen with a scroll region
  // (a row of -6 in 2 rows has been seen); it is shown on the nearest cell.
  s.cursor_row = std::clamp(cursor.row, 0, s.rows - 1);
  s.cursor_col = std::clamp(cursor.col, 0, s.cols - 1);
  s.cells.resize(static_cast<size_t>(s.rows) * s.cols);
  for (int r = 0; r < s.rows; ++r)
    for (int c = 0; c < s.cols; ++c) {
      VTermScreenCell cell;
      if (!vterm_screen_get_cell(impl_->screen, VTermPos{r, c}, &cell)) continue;
      ScreenCell& out = s.cells[static_cast<size_t>(r) * s.cols + c];
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        if (cell.chars[i] == static_cast<uint32_t>(-1)) break;  // right half of a wide character
        append_utf8(out.text, static_cast<char32_t>(cell.chars[i]));
      }
      out.fg = cell_color(cell.fg, true);
      out.bg = cell_color(cell.bg, false);
    }
  return s;
}

std::string screen_text(const ScreenSnapshot& s) {
  std::string out;
  for (int r = 0; r < s.rows; ++r) {
    std::string line;
    for (int c = 0; c < s.cols; ++c) {
      const std::string& t = s.cell(r, c)->text;
      line += t.empty() ? " " : t;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (r) out += '\n';
    out += line;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace tarn
