#include "terminal/terminal_screen.h"

#include <vterm.h>

#include <algorithm>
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
};

namespace {

using Impl = TerminalScreen::Impl;

// libvterm reads past narrow rows holding a wide character (and crashes): writing one into one
// column, resizing two columns that hold one. The grid is never narrower than three.
constexpr int MIN_COLS = 3;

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

void TerminalScreen::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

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
