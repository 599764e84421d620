// The bytes a pressed key sends to the shell: every Ctrl chord Tarn leaves to the terminal has
// its control character, so none of them vanishes.
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace tarn {
namespace {

constexpr Mods CTRL{.cmd = true, .ctrl = true};  // Ctrl on Linux sets both

TEST(TerminalKeyBytesTest, EveryControlLetterAndBracket) {
  struct Case {
    Key key;
    Mods mods;
    std::string bytes;
  };
  const Case cases[] = {
      {Key::A, CTRL, "\x01"},
      {Key::C, CTRL, "\x03"},
      {Key::N, CTRL, "\x0E"},  // next command in the shell's history
      {Key::P, CTRL, "\x10"},  // previous command
      {Key::Q, CTRL, "\x11"},  // quoted insert
      {Key::W, CTRL, "\x17"},
      {Key::Z, CTRL, "\x1A"},
      {Key::P, Mods{.ctrl = true}, "\x10"},             // Control alone (macOS)
      {Key::P, Mods{.cmd = true}, "\x10"},              // Command alone
      {Key::P, Mods{.cmd = true, .ctrl = true, .shift = true}, "\x10"},  // Shift is ignored
      {Key::P, Mods{.cmd = true, .ctrl = true, .alt = true}, "\x10"},    // and Option
      {Key::OpenBracket, CTRL, "\x1B"},
      {Key::Backslash, CTRL, "\x1C"},
      {Key::CloseBracket, CTRL, "\x1D"},
      {Key::Num1, CTRL, ""},
      {Key::ArrowUp, CTRL, ""},
      {Key::None, CTRL, ""},  // the Ctrl key itself
      {Key::P, {}, ""},       // a plain letter comes as text
      {Key::Enter, {}, "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(terminal_key_bytes(c.key, c.mods), c.bytes);
  }
}

}  // namespace
}  // namespace tarn
