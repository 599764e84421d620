// A one-line text field that holds its window's keyboard: quick open's query, the palette's,
// go to line, project search, the branch filter and new-branch name, the file dialog's name, the
// find and replace fields, the language filter. One place decides how such a field takes the keyboard:
//  - it asks for the keyboard whatever the pointer hovers; never while another item (a row, a
//    button, a scroll bar) is being clicked, so that click still lands; a text field being
//    edited elsewhere gives way to it;
//  - ImGui 1.86 activates a field a frame after the request and drops what is typed in that
//    frame: the host holds the keys back while the field settles (keyboard_field_settling), so
//    nothing typed right after the window opened is lost;
//  - the keys its window reads itself (Enter, Escape, the arrows of a list) are never given to
//    the field, which would otherwise let go of the keyboard on them (or undo the edit);
//  - a click on its own window's items (the find bar's buttons and toggles) leaves the keyboard
//    with it: it asks again once the click is over, and the keys typed meanwhile wait for it;
//  - taking the keyboard when its window has just opened or when asked (⌘F, also while it has
//    the keyboard already), it selects its text (typing replaces it, as in a rename); taking it
//    back after a click elsewhere in its window, the caret goes to the end.
// Main thread, inside a frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/input/input.h"

namespace tarn::ui {

struct KeyboardField {
  const char* hint = nullptr;
  float width = 0.0f;
  // Asks for the keyboard every frame it is drawn; otherwise only when `*request` is set (the
  // find field on ⌘F), which it then clears.
  bool keep = true;
  bool* request = nullptr;
  // Keys its window reads from the frame's input itself, with any modifiers.
  std::vector<Key> window_keys;
};

// Draws the field over `value` (through ui::input_text); true when the text changed.
bool keyboard_field(const char* id, std::string& value, const KeyboardField& field);

// Before a frame: true while a field that asked for the keyboard in the last frame is not
// active yet; the frame then takes no keys. Gives up after a few frames in a row, so a field
// that cannot get the keyboard never stalls the keys.
bool keyboard_field_settling();

// Before a frame, when the window that held the keyboard has closed since the last one: its
// field, drawn once more as the window closed, would stay ImGui's active item for a frame and
// hold the keyboard for nothing; it lets go now.
void release_closed_window_field();

// Whether the field ImGui has active is a keyboard field whose window reads this key itself
// (so the field is not given it).
bool window_reads_key(const InputEvent& event);

}  // namespace tarn::ui
