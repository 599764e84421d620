// The shared widgets: text fields hand back exactly what was typed or pasted, colour glyphs
// draw in their own colours, and the colour helpers un-premultiply.
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <string>

#include "app/headless.h"
#include "ui/glyphs/glyphs.h"
#include "support/ui_test_frame.h"

namespace tarn::test {
namespace {

// Clicks at the end of the field, then feeds `input` on the next frame.
std::string type_into_field(HeadlessUi& ui, std::string value, FrameInput input) {
  FrameInput none;
  ImVec2 min, max;
  bool active = false;
  // The field edits `value` in place, so the text carries over from frame to frame. The active
  // state and rectangle are read right after the widget because ImGui's item queries describe the
  // last item submitted.
  auto field = [&] {
    ui::input_text("##field", value, "hint", 300);
    active = ImGui::IsItemActive();
    min = ImGui::GetItemRectMin();
    max = ImGui::GetItemRectMax();
  };
  // The first frame only lays the field out: its rectangle must be known before the mouse can be
  // aimed. A click 4 pixels inside the right edge lands past a short text and puts the cursor at
  // its end.
  ui_frame(ui, none, field);
  ui.mouse_move(max.x - 4, (min.y + max.y) / 2);
  ui.mouse_button(0, true);
  ui_frame(ui, none, field);
  ui.mouse_button(0, false);
  ui_frame(ui, none, field);
  EXPECT_TRUE(active);
  // The input is fed only once the field is active. The empty frame after it lets anything ImGui
  // carries over be applied before the value is returned.
  ui_frame(ui, input, field);
  ui_frame(ui, none, field);
  return value;
}

// Each expected value is the start followed by the typed text. Characters above U+FFFF do not fit
// in 16 bits, and U+E200 and U+E0A0 are private-use code points; all must come back as they went
// in.
TEST(InputText, TypedCharactersComeBackUnchanged) {
  struct Case {
    std::string start, typed, expected;
  } cases[] = {
      {"", "\U0001F600", "\U0001F600"},
      {"a", "\U0001D4B3\uE200", "a\U0001D4B3\uE200"},
      {"\U0001F680 ", "\u00E9\uE0A0", "\U0001F680 \u00E9\uE0A0"},
      {"", std::string(300, 'x'), std::string(300, 'x')},  // grows past the first buffer
  };
  for (const Case& c : cases) {
    HeadlessUi ui;
    FrameInput in;
    append_text_events(in, c.typed);
    EXPECT_EQ(type_into_field(ui, c.start, std::move(in)), c.expected) << c.typed;
  }
}

// The emoji is one code point but four bytes of UTF-8, so a single Backspace must remove all four.
TEST(InputText, BackspaceRemovesAWholeEmoji) {
  HeadlessUi ui;
  FrameInput in;
  in.events.push_back(key_event(Key::Backspace));
  EXPECT_EQ(type_into_field(ui, "ok\U0001F600", std::move(in)), "ok");
}

TEST(InputText, PasteThroughTheClipboardKeepsEmoji) {
  HeadlessUi ui;
  ui_frame(ui, [] { ui::set_clipboard_text("\U0001F4CB paste \U0001F600"); });
  EXPECT_EQ(ui::clipboard_text(), "\U0001F4CB paste \U0001F600");
  FrameInput in;
  Mods ctrl;
  // Ctrl sets both logical modifiers, as on Linux, and the physical key is set as well so the
  // event describes a real Ctrl+V.
  ctrl.cmd = ctrl.ctrl = true;
  InputEvent paste = key_event(Key::V, ctrl);
  paste.physical.ctrl = true;
  in.events.push_back(paste);
  EXPECT_EQ(type_into_field(ui, "", std::move(in)), "\U0001F4CB paste \U0001F600");
}

// The byte 0xFF never occurs in valid UTF-8. The field still becomes active when clicked, but the
// typed "z" must not reach the value.
TEST(InputText, AValueItCannotHandBackUnchangedIsReadOnly) {
  HeadlessUi ui;
  FrameInput in;
  append_text_events(in, "z");
  std::string invalid = "bad \xFF byte";
  EXPECT_EQ(type_into_field(ui, invalid, std::move(in)), invalid);
}

TEST(ColourGlyphs, DrawInTheirOwnColoursWithTheTextAlpha) {
  HeadlessUi ui;
  ui.glyphs().to_display(U'\U0001F680');
  const Rgba weak = scale_color(rgb(0x336699), 0.5f);  // premultiplied, alpha 128
  for (int i = 0; i < 2; ++i)
    ui_frame(ui, [&] {
      ui::text_colored(rgb(0x336699), "\U0001F680");
      ui::text_colored(weak, "\U0001F680");
    });
  ImDrawData* dd = ImGui::GetDrawData();
  int white_opaque = 0, white_half = 0;
  for (int l = 0; l < dd->CmdListsCount; ++l)
    for (const ImDrawVert& v : dd->CmdLists[l]->VtxBuffer) {
      // White vertices leave the glyph's own colours unchanged; tinting would show 0x336699 here.
      // Only the alpha follows the text, 255 or 128.
      if (v.col == IM_COL32(255, 255, 255, 255)) ++white_opaque;
      if (v.col == IM_COL32(255, 255, 255, 128)) ++white_half;
    }
  EXPECT_GE(white_opaque, 4);  // one quad per glyph
  EXPECT_GE(white_half, 4);
}

TEST(ColourHelpers, UnpremultiplyForImGui) {
  ImVec4 opaque = ui::to_imvec4(rgb(0x61afef));
  EXPECT_FLOAT_EQ(opaque.x, 0x61 / 255.0f);
  EXPECT_FLOAT_EQ(opaque.w, 1.0f);
  // Premultiplied white at alpha 12 holds 12 in each channel, and 12 / 12 gives back 1.0.
  ImVec4 white12 = ui::to_imvec4(white_alpha(12));
  EXPECT_FLOAT_EQ(white12.x, 1.0f);
  EXPECT_FLOAT_EQ(white12.w, 12 / 255.0f);
  // Alpha 0 cannot be divided by, so only the resulting alpha is checked.
  ImVec4 none = ui::to_imvec4(Rgba{5, 5, 5, 0});
  EXPECT_EQ(none.w, 0.0f);
  EXPECT_EQ(ui::to_imu32(rgb(0x102030)), IM_COL32(0x10, 0x20, 0x30, 255));
}

}  // namespace
}  // namespace tarn::test
