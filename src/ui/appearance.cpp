// The theme → ImGui 1.86 style mapping. ImGui has one fill per widget state and no outlines,
// weak fills, shadows or link colour of its own: those values live in ui::style() for the views
// that draw them. Mapping:
//   panel colour      → FrameBg (text fields and other frames; hovered/pressed composited)
//   window colour     → WindowBg, PopupBg, MenuBarBg, TitleBg. ChildBg stays transparent:
//                       a child is a scroll region that shows the fill of the panel it sits in
//                       (the code editor on the panel colour); panels push their own fill
//   text colour       → Text; the weak text (0.6 opacity) → TextDisabled
//   selection colour  → TextSelectedBg, Header (selected items)
//   accent colour     → NavHighlight, CheckMark, SliderGrab, SeparatorActive, DragDropTarget
//   extreme background→ Border (the 1-point window outline)
//   white 12/24/38 (dark) or black 10/18/28 (light) → buttons, headers, tabs, resize grips at
//   rest/hovered/pressed
// Window shadows and the popup shadow cannot be drawn by ImGui 1.86 and are left out.
#include "ui/appearance.h"

#include <imgui.h>

#include "core/theme.h"
#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

void set_colours(ImGuiStyle& st, const UiStyle& s) {
  using ui::to_imvec4;
  const ThemePalette& p = s.palette;
  if (s.dark) ImGui::StyleColorsDark(&st);
  else ImGui::StyleColorsLight(&st);
  ImVec4* c = st.Colors;
  const ImVec4 clear(0, 0, 0, 0);
  c[ImGuiCol_Text] = to_imvec4(s.text);
  c[ImGuiCol_TextDisabled] = to_imvec4(s.weak_text);
  c[ImGuiCol_WindowBg] = to_imvec4(p.window);
  c[ImGuiCol_ChildBg] = clear;
  c[ImGuiCol_PopupBg] = to_imvec4(p.window);
  c[ImGuiCol_MenuBarBg] = to_imvec4(p.window);
  c[ImGuiCol_Border] = to_imvec4(s.window_outline);
  c[ImGuiCol_BorderShadow] = clear;
  c[ImGuiCol_FrameBg] = to_imvec4(p.panel);
  c[ImGuiCol_FrameBgHovered] = to_imvec4(over(p.panel, s.hovered.fill));
  c[ImGuiCol_FrameBgActive] = to_imvec4(over(p.panel, s.active.fill));
  c[ImGuiCol_TitleBg] = to_imvec4(p.window);
  c[ImGuiCol_TitleBgActive] = to_imvec4(over(p.window, s.inactive.fill));
  c[ImGuiCol_TitleBgCollapsed] = to_imvec4(p.window);
  c[ImGuiCol_CheckMark] = to_imvec4(p.accent);
  c[ImGuiCol_SliderGrab] = to_imvec4(p.accent);
  c[ImGuiCol_SliderGrabActive] = to_imvec4(p.accent);
  c[ImGuiCol_Button] = to_imvec4(s.inactive.fill);
  c[ImGuiCol_ButtonHovered] = to_imvec4(s.hovered.fill);
  c[ImGuiCol_ButtonActive] = to_imvec4(s.active.fill);
  c[ImGuiCol_Header] = to_imvec4(p.selection);
  c[ImGuiCol_HeaderHovered] = to_imvec4(s.hovered.fill);
  c[ImGuiCol_HeaderActive] = to_imvec4(s.active.fill);
  c[ImGuiCol_Separator] = to_imvec4(s.noninteractive.outline);
  c[ImGuiCol_SeparatorHovered] = to_imvec4(s.hovered.outline);
  c[ImGuiCol_SeparatorActive] = to_imvec4(p.accent);
  c[ImGuiCol_ResizeGrip] = to_imvec4(s.inactive.fill);
  c[ImGuiCol_ResizeGripHovered] = to_imvec4(s.hovered.fill);
  c[ImGuiCol_ResizeGripActive] = to_imvec4(s.active.fill);
  c[ImGuiCol_Tab] = to_imvec4(s.inactive.fill);
  c[ImGuiCol_TabHovered] = to_imvec4(s.hovered.fill);
  c[ImGuiCol_TabActive] = to_imvec4(p.panel);
  c[ImGuiCol_TabUnfocused] = to_imvec4(s.inactive.fill);
  c[ImGuiCol_TabUnfocusedActive] = to_imvec4(p.panel);
  c[ImGuiCol_TextSelectedBg] = to_imvec4(p.selection);
  c[ImGuiCol_DragDropTarget] = to_imvec4(p.accent);
  c[ImGuiCol_NavHighlight] = to_imvec4(p.accent);
}

void set_widget_looks(ImGuiStyle& st, const UiStyle& s) {
  st.FrameRounding = s.inactive.rounding;
  st.GrabRounding = s.inactive.rounding;
  st.TabRounding = s.inactive.rounding;
  st.WindowRounding = s.window_rounding;
  st.PopupRounding = s.menu_rounding;
  st.WindowBorderSize = s.window_outline_width;
  st.PopupBorderSize = s.window_outline_width;
  st.FrameBorderSize = 0.0f;  // widgets at rest have no outline
}

}  // namespace

void apply_appearance(Theme theme, float font_size) {
  if (!ImGui::GetCurrentContext()) return;
  UiStyle s = make_ui_style(theme, font_size);
  ImGuiStyle& st = ImGui::GetStyle();
  set_colours(st, s);
  set_widget_looks(st, s);
  // ImGui's field caret blinks on its own fixed clock and in the text colour; the code editor
  // draws its caret from s.caret and s.caret_blink.
  ImGui::GetIO().ConfigInputTextCursorBlink = true;
  if (GlyphLayer* g = GlyphLayer::current()) {
    s.ui_size = g->ui_size();
    g->set_sizes(g->ui_size(), s.mono_size);
    g->set_style(s);
  }
}

}  // namespace tarn
