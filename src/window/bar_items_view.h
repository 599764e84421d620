// Small widgets the toolbar, status bar, settings and About windows share: strong text, a
// clickable label, a hyperlink, the "|" separator label, a selectable button, hover texts, a
// spinner and vertical spaces. Every text goes through the glyph layer. Main thread, inside a frame.
#pragma once
#include <imgui.h>

#include <optional>
#include <string_view>

#include "core/gui_handle.h"
#include "core/theme.h"

namespace tarn {
struct AppState;
}

namespace tarn::bar {

// Strong (emphasised) text: ImGui has one weight per font, so the text is drawn a second
// time one pixel to the right. `color` none: the current text colour.
void strong_text(std::string_view text, std::optional<Rgba> color = std::nullopt);
// Plain text in `color` (none: the current text colour).
void label(std::string_view text, std::optional<Rgba> color = std::nullopt);

// A label that senses clicks: an invisible button with id `id` as wide as the text (at least
// one point) and as tall as a framed widget, the text drawn on it. True when clicked.
bool clickable_label(const char* id, std::string_view text, Rgba color, bool strong = false);

// A hyperlink in the theme's hyperlink colour, underlined while hovered, with the hand cursor;
// true when clicked (the caller opens the address).
bool hyperlink(const char* id, std::string_view text);

// The "|" separator label: the current text colour scaled by 0.25.
void separator_label();

// A button that shows `selected` with the selection fill and has no fill at rest otherwise.
bool selectable_button(std::string_view label, bool selected, std::optional<Rgba> text_color = std::nullopt);
// A button without a frame at rest (its hover and press fills stay).
bool frameless_button(std::string_view label, Rgba text_color, bool strong);

// The width a button with this label takes.
float button_width(std::string_view label);

// The hover text of the last item, shown while it is hovered (also when it is disabled).
void hover_text(std::string_view text);
// The same with the keys of command `id` added, built only while the item is hovered.
void hover_text_with_keys(const AppState& app, std::string_view text, std::string_view id);

// A turning arc one text line high; asks `wake` (when set) for the next frame while shown.
void spinner(const GuiContextRef& wake);

// A vertical gap of `points` in a vertical layout.
void space(float points);
// In a horizontal row: `before` points, a vertical line as tall as the row, `after` points.
void vertical_separator(float before = 2.0f, float after = 2.0f);

// The current text colour, and it scaled by `factor` (each premultiplied channel).
Rgba text_color();
Rgba scaled_text_color(float factor);

}  // namespace tarn::bar
