/*
 * Translates GLFW key codes and modifier bits into the editor's own Key and PhysicalMods values. A
 * key code goes through key_from_glfw by itself, while modifiers come either straight from the
 * bits or through mods_after_key, which starts from the same bits and corrects the one belonging
 * to the key in the event. other_side_of_modifier names the opposite key, whose state that
 * correction needs. Nothing is kept between calls.
 */
#include "app/glfw_keys.h"

#include <GLFW/glfw3.h>

namespace tarn {

Key key_from_glfw(int k) {
  // The offset carries over: GLFW_KEY_D, 3 past GLFW_KEY_A, becomes the Key 3 past Key::A. This
  // and the two ranges below hold only while Key lists these runs without gaps and in the same
  // order.
  if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z) return static_cast<Key>(static_cast<int>(Key::A) + (k - GLFW_KEY_A));
  if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - GLFW_KEY_0));
  if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - GLFW_KEY_F1));
  switch (k) {
    case GLFW_KEY_TAB: return Key::Tab;
    case GLFW_KEY_ENTER: case GLFW_KEY_KP_ENTER: return Key::Enter;
    case GLFW_KEY_ESCAPE: return Key::Escape;
    case GLFW_KEY_BACKSPACE: return Key::Backspace;
    case GLFW_KEY_DELETE: return Key::Delete;
    case GLFW_KEY_INSERT: return Key::Insert;
    case GLFW_KEY_SPACE: return Key::Space;
    case GLFW_KEY_LEFT: return Key::ArrowLeft;
    case GLFW_KEY_RIGHT: return Key::ArrowRight;
    case GLFW_KEY_UP: return Key::ArrowUp;
    case GLFW_KEY_DOWN: return Key::ArrowDown;
    case GLFW_KEY_HOME: return Key::Home;
    case GLFW_KEY_END: return Key::End;
    case GLFW_KEY_PAGE_UP: return Key::PageUp;
    case GLFW_KEY_PAGE_DOWN: return Key::PageDown;
    case GLFW_KEY_COMMA: return Key::Comma;
    case GLFW_KEY_PERIOD: return Key::Period;
    case GLFW_KEY_SLASH: return Key::Slash;
    case GLFW_KEY_BACKSLASH: return Key::Backslash;
    case GLFW_KEY_GRAVE_ACCENT: return Key::Backtick;
    case GLFW_KEY_LEFT_BRACKET: return Key::OpenBracket;
    case GLFW_KEY_RIGHT_BRACKET: return Key::CloseBracket;
    case GLFW_KEY_MINUS: return Key::Minus;
    case GLFW_KEY_EQUAL: return Key::Equals;
    case GLFW_KEY_SEMICOLON: return Key::Semicolon;
    case GLFW_KEY_APOSTROPHE: return Key::Apostrophe;
    // Keypad digits and F13 upwards end here too, since they lie outside the ranges above.
    default: return Key::None;
  }
}

PhysicalMods mods_from_glfw(int m) {
  PhysicalMods p;
  p.ctrl = (m & GLFW_MOD_CONTROL) != 0;
  p.alt = (m & GLFW_MOD_ALT) != 0;
  p.shift = (m & GLFW_MOD_SHIFT) != 0;
  p.super = (m & GLFW_MOD_SUPER) != 0;
  return p;
}

int other_side_of_modifier(int k) {
  switch (k) {
    case GLFW_KEY_LEFT_CONTROL: return GLFW_KEY_RIGHT_CONTROL;
    case GLFW_KEY_RIGHT_CONTROL: return GLFW_KEY_LEFT_CONTROL;
    case GLFW_KEY_LEFT_SHIFT: return GLFW_KEY_RIGHT_SHIFT;
    case GLFW_KEY_RIGHT_SHIFT: return GLFW_KEY_LEFT_SHIFT;
    case GLFW_KEY_LEFT_ALT: return GLFW_KEY_RIGHT_ALT;
    case GLFW_KEY_RIGHT_ALT: return GLFW_KEY_LEFT_ALT;
    case GLFW_KEY_LEFT_SUPER: return GLFW_KEY_RIGHT_SUPER;
    case GLFW_KEY_RIGHT_SUPER: return GLFW_KEY_LEFT_SUPER;
    default: return -1;
  }
}

PhysicalMods mods_after_key(int k, int action, int m, bool other_side_down) {
  PhysicalMods p = mods_from_glfw(m);
  // A repeat counts as down, like a press. Releasing Left Ctrl while Right Ctrl is held gives
  // true, so ctrl stays set; with the other side up it gives false, even if m still carries the
  // bit.
  const bool down = action != GLFW_RELEASE || other_side_down;
  switch (k) {
    case GLFW_KEY_LEFT_CONTROL: case GLFW_KEY_RIGHT_CONTROL: p.ctrl = down; break;
    case GLFW_KEY_LEFT_SHIFT: case GLFW_KEY_RIGHT_SHIFT: p.shift = down; break;
    case GLFW_KEY_LEFT_ALT: case GLFW_KEY_RIGHT_ALT: p.alt = down; break;
    case GLFW_KEY_LEFT_SUPER: case GLFW_KEY_RIGHT_SUPER: p.super = down; break;
    default: break;
  }
  return p;
}

}  // namespace tarn
