// Thin wrappers over ImGui that every view uses, so no text reaches ImGui without passing
// through the glyph layer and nothing a field hands back is changed: labels and texts go
// through display(), field contents come back through from_display(). Colour helpers turn our
// premultiplied Rgba into ImGui's straight-alpha colours. Main thread, inside a frame.
#pragma once
#include <imgui.h>

#include <string>
#include <string_view>

#include "core/theme.h"

namespace tarn::ui {

// Premultiplied Rgba → ImGui colour (straight alpha). A colour with alpha 0 gives transparent
// black (an additive colour has no ImGui form).
ImVec4 to_imvec4(Rgba color);
ImU32 to_imu32(Rgba color);

void text(std::string_view s);
void text_colored(Rgba color, std::string_view s);
// The text colour at the weak opacity (0.6).
void text_weak(std::string_view s);
// Text size in the current font (display form, so emoji count at their drawn width).
ImVec2 text_size(std::string_view s);
// Each line of `s` that is wider than `width` in the current font, cut where a character starts
// and ended with "…" so that it fits (at least the "…" itself); the lines that fit unchanged.
std::string elide_to_width(std::string_view s, float width);
// A hover box with `s`, wrapped to fit the window (at most 40 em wide).
void tooltip(std::string_view s);

// ImDrawList::AddText of a text already in display form, in pieces of at most 4096 bytes (cut
// where a character starts), each drawn where the one before ended. One AddText reserves four
// vertices per byte at once, and one reservation past 64K vertices cannot be split: a word of
// thousands of zero-width marks in a file would otherwise end the program.
void add_text_in_pieces(ImDrawList* dl, ImFont* font, float size, ImVec2 pos, ImU32 col, std::string_view text);

bool button(std::string_view label, ImVec2 size = ImVec2(0, 0));
bool small_button(std::string_view label);
bool selectable(std::string_view label, bool selected = false, ImGuiSelectableFlags flags = 0,
                ImVec2 size = ImVec2(0, 0));
bool checkbox(std::string_view label, bool* value);

// A one-line text field over `value`: ImGui edits a display copy (grown on demand through the
// resize callback); whenever the copy changes, `value` becomes its from_display form, so "😀"
// typed or pasted comes back unchanged. `width` 0 keeps ImGui's default width; `hint` may be
// null. Returns what ImGui returns (true on change, or on Enter with EnterReturnsTrue).
// A value the field could not hand back unchanged (invalid UTF-8, a NUL byte, more distinct
// characters than private-use slots) is shown read-only rather than corrupted by an edit.
bool input_text(const char* id, std::string& value, const char* hint = nullptr, float width = 0,
                ImGuiInputTextFlags flags = 0);
bool input_text_multiline(const char* id, std::string& value, ImVec2 size = ImVec2(0, 0),
                          ImGuiInputTextFlags flags = 0);

// The clipboard in real characters (ImGui's clipboard hooks carry display text).
void set_clipboard_text(std::string_view text);
std::string clipboard_text();

// The interface font, the code font (DejaVu Sans Mono at the settings' size) and the heading
// font (the interface font at UI_HEADING_SIZE); ImGui's current font when no glyph layer is
// installed.
ImFont* ui_font();
ImFont* mono_font();
ImFont* heading_font();

// A heading: a line of text in the heading font, and the size it takes.
void heading(std::string_view s);
ImVec2 heading_size(std::string_view s);

}  // namespace tarn::ui
