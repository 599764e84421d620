#include "terminal/terminal_keys.h"

#include "core/utf8.h"

namespace tarn {

std::string terminal_key_bytes(Key key, Mods mods) {
  if (mods.ctrl || mods.cmd) {
    // Every letter is its control character (^A 0x01 … ^Z 0x1A): a chord Tarn leaves to the
    // shell never vanishes (^P recalls the last command, ^N the next, ^Q quotes a key).
    if (key >= Key::A && key <= Key::Z)
      return std::string(1, static_cast<char>(1 + static_cast<int>(key) - static_cast<int>(Key::A)));
    switch (key) {
      case Key::OpenBracket: return "\x1B";
      case Key::Backslash: return "\x1C";
      case Key::CloseBracket: return "\x1D";
      default: return {};
    }
  }
  switch (key) {
    case Key::ArrowUp: return "\x1B[A";
    case Key::ArrowDown: return "\x1B[B";
    case Key::ArrowRight: return "\x1B[C";
    case Key::ArrowLeft: return "\x1B[D";
    case Key::Escape: return "\x1B";
    case Key::Tab: return "\t";
    case Key::Backspace: return "\x7F";
    case Key::Enter: return "\r";
    case Key::Home: return "\x1B[H";
    case Key::End: return "\x1B[F";
    case Key::PageUp: return "\x1B[5~";
    case Key::PageDown: return "\x1B[6~";
    default: return {};
  }
}

std::string take_terminal_input(FrameInput& input) {
  std::string out;
  for (InputEvent& e : input.events) {
    if (!e.waits_for(KeyTaker::Terminal)) continue;
    e.taken = true;
    if (e.kind == InputEvent::Kind::Text) append_utf8(out, e.text);
    else if (e.action != KeyAction::Release) out += terminal_key_bytes(e.key, e.mods);
  }
  return out;
}

}  // namespace tarn
