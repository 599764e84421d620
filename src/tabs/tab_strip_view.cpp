// The tab strip, top to bottom of a call:
//   tab_strip       the scroll area (horizontal only, no bar, the wheel scrolls it sideways),
//                   then the requests carried out
//   tab_strip_row   one row of the height of the tallest item, items centred vertically
//   tab_strip_tabs  every tab, then "+"
//   draw_tab        the frame, tab_contents, the clickable area over the whole frame, the
//                   pointer rules (tab_requests.h) and the context menu
// Layout is explicit (screen positions), so the frame can be painted before its contents.
#include "tabs/tab_strip_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "core/utf8.h"
#include "core/visible_name.h"
#include "tabs/tab_requests.h"
#include "platform/keys/keys.h"
#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/widgets.h"
#include "folding/folding.h"

namespace tarn {
namespace {

constexpr float STRIP_GAP = 4.0f;  // between the strip's items
constexpr float PLUS_EXTRA_GAP = 2.0f;
constexpr float TAB_GAP = 6.0f;  // between the items inside a tab
constexpr float TAB_MARGIN_X = 10.0f;
constexpr float TAB_MARGIN_Y = 5.0f;
constexpr float TAB_ROUNDING = 6.0f;
constexpr float CLOSE_FONT = 13.0f;
constexpr float CLOSE_MIN = 16.0f;
constexpr float PLUS_FONT = 15.0f;
constexpr float PLUS_MIN_W = 22.0f;
constexpr float PLUS_MIN_H = 20.0f;
constexpr const char* MODIFIED_MARK = "\u25CF";
constexpr const char* CLOSE_MARK = "\u00D7";
constexpr const char* PLUS_MARK = "+";

ImVec2 text_size_at(float font_size, const std::string& display_text) {
  return ui::ui_font()->CalcTextSizeA(font_size, FLT_MAX, 0.0f, display_text.c_str());
}

// A button without a frame: its text alone, centred in a box of at least `min_size`, in the
// widget foreground colour of its state.
struct TextButton {
  std::string shown;  // display form
  float font_size = 0;
  ImVec2 text;
  ImVec2 size;
};

TextButton measure_text_button(const char* label, float font_size, ImVec2 min_size) {
  TextButton b;
  b.shown = display(label);
  b.font_size = font_size;
  b.text = text_size_at(font_size, b.shown);
  b.size = ImVec2(std::max(b.text.x, min_size.x), std::max(b.text.y, min_size.y));
  return b;
}

struct ButtonResult {
  bool clicked = false;
  bool hovered = false;
  ImRect rect;
};

ButtonResult draw_text_button(const char* id, const TextButton& b, ImVec2 pos) {
  ImGui::SetCursorScreenPos(pos);
  ButtonResult r;
  r.clicked = ImGui::InvisibleButton(id, b.size);
  r.hovered = ImGui::IsItemHovered();
  r.rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  const UiStyle& s = ui::style();
  const Rgba fg = ImGui::IsItemActive() ? s.active.fg : r.hovered ? s.hovered.fg : s.inactive.fg;
  const ImVec2 at(ImFloor(pos.x + (b.size.x - b.text.x) * 0.5f), ImFloor(pos.y + (b.size.y - b.text.y) * 0.5f));
  ImGui::GetWindowDrawList()->AddText(ui::ui_font(), b.font_size, at, ui::to_imu32(fg), b.shown.c_str());
  return r;
}

// The sizes of one tab's parts; every tab is as high as the tallest part plus its margins.
struct TabMeasure {
  std::string title;
  bool modified = false;
  ImVec2 title_size;
  ImVec2 mark_size;
  TextButton close;
  float inner_h = 0;
  ImVec2 size;
};

float tab_inner_height(const TextButton& close) {
  return std::max({ImGui::GetTextLineHeight(), ui::text_size(MODIFIED_MARK).y, close.size.y});
}

TabMeasure measure_tab(const Document& doc) {
  TabMeasure m;
  m.title = visible_name(document_title(doc));
  m.modified = is_modified(doc);
  m.title_size = ui::text_size(m.title);
  m.mark_size = ui::text_size(MODIFIED_MARK);
  m.close = measure_text_button(CLOSE_MARK, CLOSE_FONT, ImVec2(CLOSE_MIN, CLOSE_MIN));
  m.inner_h = tab_inner_height(m.close);
  float w = m.title_size.x + TAB_GAP + m.close.size.x;
  if (m.modified) w += m.mark_size.x + TAB_GAP;
  m.size = ImVec2(w + 2.0f * TAB_MARGIN_X, m.inner_h + 2.0f * TAB_MARGIN_Y);
  return m;
}

void paint_tab_frame(const ImRect& frame, bool active) {
  if (!active) return;  // inactive tabs have neither fill nor outline
  const UiStyle& s = ui::style();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(frame.Min, frame.Max, ui::to_imu32(s.palette.panel), TAB_ROUNDING, ImDrawFlags_RoundCornersTop);
  dl->AddRect(frame.Min, frame.Max, ui::to_imu32(scale_color(s.palette.extreme_bg, 0.8f)), TAB_ROUNDING,
              ImDrawFlags_RoundCornersTop, 1.0f);
}

// The inside of one tab: title, the modified marker, the close button. Returns the close
// button's interaction.
ButtonResult tab_contents(const TabStripHints& hints, const TabMeasure& m, bool active, const ImRect& frame) {
  const UiStyle& s = ui::style();
  const float top = frame.Min.y + TAB_MARGIN_Y;
  auto centred = [&](float x, float h) { return ImVec2(x, ImFloor(top + (m.inner_h - h) * 0.5f)); };
  float x = frame.Min.x + TAB_MARGIN_X;
  ImGui::SetCursorScreenPos(centred(x, m.title_size.y));
  ui::text_colored(active ? s.strong_text : scale_color(s.palette.text, 0.75f), m.title);
  x += m.title_size.x + TAB_GAP;
  if (m.modified) {
    ImGui::SetCursorScreenPos(centred(x, m.mark_size.y));
    ui::text_colored(COLOR_WARNING, MODIFIED_MARK);
    x += m.mark_size.x + TAB_GAP;
  }
  ButtonResult close = draw_text_button("##close", m.close, centred(x, m.close.size.y));
  if (close.hovered) ui::tooltip(hints.close_tab);
  return close;
}

void tab_context_menu(const TabStripContext& c, TabStripRequests& requests, size_t index) {
  ImGui::OpenPopupOnItemClick("##tab_menu", ImGuiPopupFlags_MouseButtonRight);
  if (!ImGui::BeginPopup("##tab_menu")) return;
  const Document& doc = c.documents[index];
  for (const TabMenuEntry& entry : tab_menu_entries(doc, c.key_map)) {
    if (entry.action == TabMenuAction::Separator) {
      ImGui::Separator();
      continue;
    }
    if (ImGui::MenuItem(display(entry.label).c_str())) apply_tab_menu_action(requests, doc.id, entry.action);
  }
  ImGui::EndPopup();
}

// One tab at `row_pos` (its left edge and the row's top); returns its right edge.
float draw_tab(TabStripRequests& requests, const TabStripContext& c, size_t index, ImVec2 row_pos, float row_h,
               bool strip_hovered) {
  const TabStripHints& hints = c.hints;
  const Document& doc = c.documents[index];
  const bool active = index == document_position(c.documents, c.active).value_or(0);
  const TabMeasure m = measure_tab(doc);
  const ImVec2 min(row_pos.x, ImFloor(row_pos.y + (row_h - m.size.y) * 0.5f));
  const ImRect frame(min, ImVec2(min.x + m.size.x, min.y + m.size.y));
  paint_tab_frame(frame, active);
  const ButtonResult close = tab_contents(hints, m, active, frame);

  // The whole frame is one clickable area, registered after the close button: ImGui gives the
  // pointer to the first item under it, so the button keeps its own clicks.
  ImGui::SetCursorScreenPos(frame.Min);
  ImGui::ItemSize(frame);
  const ImGuiID id = ImGui::GetID("##tab");
  ImGui::ItemAdd(frame, id);
  bool hovered = false, held = false;
  const bool clicked = ImGui::ButtonBehavior(frame, id, &hovered, &held);

  TabPointer p;
  p.close_clicked = close.clicked;
  p.tab_clicked = clicked;
  // A click is a release that did not drag (as the buttons count it), so a press that closes a
  // tab cannot also act on the tab that moves under the pointer before the release.
  p.primary_click =
      ImGui::IsMouseReleased(ImGuiMouseButton_Left) && !ImGui::IsMouseDragPastThreshold(ImGuiMouseButton_Left);
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  // Only while the strip itself is under the pointer: a click on a menu or a window lying over
  // the strip never reaches the tab below it.
  p.close_hit = strip_hovered && ImGui::IsMousePosValid(&mouse) &&
                within_close_reach(mouse.x, mouse.y, TabRect{close.rect.Min.x, close.rect.Min.y, close.rect.Max.x,
                                                             close.rect.Max.y});
  p.double_click = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  p.middle_click = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Middle);

  tab_context_menu(c, requests, index);  // before the tooltip: it opens on the last item
  if (hovered && doc.path) ui::tooltip(utf8_lossy(doc.path->native()));
  apply_tab_pointer(c.active, requests, doc.id, p);
  return frame.Max.x;
}

// The "+" button: asks for a new untitled document (appended after the last tab).
void new_tab_button(TabStripRequests& requests, const TabStripHints& hints, ImVec2 row_pos, float row_h) {
  const TextButton plus = measure_text_button(PLUS_MARK, PLUS_FONT, ImVec2(PLUS_MIN_W, PLUS_MIN_H));
  const ImVec2 pos(row_pos.x, ImFloor(row_pos.y + (row_h - plus.size.y) * 0.5f));
  const ButtonResult r = draw_text_button("##new_tab", plus, pos);
  if (r.hovered) ui::tooltip(hints.new_tab);
  if (r.clicked) requests.new_tab = true;
}

void tab_strip_tabs(TabStripRequests& requests, const TabStripContext& c, ImVec2 origin, float row_h) {
  // Asked before any item of this frame holds the mouse.
  const bool strip_hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  float x = origin.x;
  for (size_t i = 0; i < c.documents.size(); ++i) {
    // A tab's widgets (held, hovered, its menu) belong to its document, not to its place.
    ImGui::PushID(static_cast<int>(c.documents[i].id.value));
    x = draw_tab(requests, c, i, ImVec2(x, origin.y), row_h, strip_hovered) + STRIP_GAP;
    ImGui::PopID();
  }
  new_tab_button(requests, c.hints, ImVec2(x + PLUS_EXTRA_GAP, origin.y), row_h);
}

// The row is as high as its tallest item and at least the standard interactive height.
float tab_strip_row_height() {
  const TextButton close = measure_text_button(CLOSE_MARK, CLOSE_FONT, ImVec2(CLOSE_MIN, CLOSE_MIN));
  const TextButton plus = measure_text_button(PLUS_MARK, PLUS_FONT, ImVec2(PLUS_MIN_W, PLUS_MIN_H));
  const float tab_h = tab_inner_height(close) + 2.0f * TAB_MARGIN_Y;
  return std::max({ImGui::GetFrameHeight(), tab_h, plus.size.y});
}

void tab_strip_row(TabStripRequests& requests, const TabStripContext& c, float row_h) {
  tab_strip_tabs(requests, c, ImGui::GetCursorScreenPos(), row_h);
}

// The strip has no vertical range: the wheel (either axis) moves it sideways.
void scroll_sideways_with_wheel() {
  if (!ImGui::IsWindowHovered()) return;
  const ImGuiIO& io = ImGui::GetIO();
  const float wheel = io.MouseWheelH != 0.0f ? io.MouseWheelH : io.MouseWheel;
  if (wheel == 0.0f) return;
  ImGui::SetScrollX(ImGui::GetScrollX() - wheel * 3.0f * ImGui::GetFontSize());
}

}  // namespace

TabStripRequests tab_strip(const TabStripContext& context) {
  TabStripRequests requests;
  const float row_h = tab_strip_row_height();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(STRIP_GAP, ImGui::GetStyle().ItemSpacing.y));
  constexpr ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_HorizontalScrollbar;
  if (ImGui::BeginChild(TAB_STRIP_SCROLL_ID, ImVec2(0.0f, row_h), false, flags)) {
    scroll_sideways_with_wheel();
    tab_strip_row(requests, context, row_h);
  }
  ImGui::EndChild();
  ImGui::PopStyleVar();
  return requests;
}

}  // namespace tarn
