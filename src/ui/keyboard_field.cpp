#include "ui/keyboard_field.h"

#include <imgui.h>
#include <imgui_internal.h>  // GetActiveID, the text state: the caret after activation

#include <algorithm>
#include <unordered_map>

#include "ui/glyphs/glyphs.h"
#include "ui/per_context.h"
#include "ui/widgets.h"

namespace tarn::ui {
namespace {

// Frames in a row the keys may wait for a field to take the keyboard (it takes one).
constexpr int SETTLE_LIMIT = 8;

struct WindowKeys {
  ImGuiID field = 0;
  std::vector<Key> keys;
};

struct FieldState {
  // The field that wants the keyboard and the frame it last said so: of the fields drawn in a
  // frame the last one wins (a window drawn over another, a modal over everything).
  ImGuiID wanting = 0;
  int wanting_frame = -1;
  // The last request for the keyboard, its frame, and whether the text is then selected.
  ImGuiID requested = 0;
  int requested_frame = -1;
  bool select_all = false;
  int settle_streak = 0;
  // The field whose keyboard a click on its own window's items (a button, a toggle) took: it
  // takes the keyboard back once the click is over.
  ImGuiID reclaiming = 0;
  // What each keyboard field's window reads itself, as registered in `keys_frame`.
  std::vector<WindowKeys> window_keys;
  int keys_frame = -1;
  // The frame each field was last drawn in, and whether it was active since it appeared.
  std::unordered_map<ImGuiID, int> drawn;
  std::unordered_map<ImGuiID, bool> activated;
};

FieldState& field_state() { return per_context_state<FieldState>(); }

// Asking for the keyboard now would take the active item from a row, a button or a scroll bar
// being clicked (the request lands next frame), and the click would be lost. A text field being
// edited is no such item.
bool pointer_busy_elsewhere(ImGuiID field) {
  const ImGuiID active = ImGui::GetActiveID();
  const bool other_item = active != 0 && active != field && ImGui::GetInputTextState(active) == nullptr;
  return other_item || ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

// Where typing goes once the field has the keyboard: over the whole text when its window has
// just opened (a rename types the new name) or it was asked for (⌘F), else on at the end.
void place_caret(ImGuiID field, bool select_all) {
  ImGuiInputTextState* text = ImGui::GetInputTextState(field);
  if (!text) return;
  if (select_all) {
    text->SelectAll();
  } else {
    text->Stb.cursor = text->CurLenW;
    text->ClearSelection();
  }
}

// The root window under the pointer: the one a click lands in.
ImGuiWindow* hovered_root() {
  ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
  return hovered ? hovered->RootWindow : nullptr;
}

}  // namespace

bool keyboard_field(const char* id, std::string& value, const KeyboardField& field) {
  FieldState& st = field_state();
  const std::string label = display(id);
  const ImGuiID fid = ImGui::GetID(label.c_str());
  const int frame = ImGui::GetFrameCount();
  auto drawn = st.drawn.find(fid);
  const bool shown_before = drawn != st.drawn.end() && drawn->second == frame - 1;
  if (!shown_before) st.activated[fid] = false;

  const bool active = ImGui::GetActiveID() == fid;
  const bool asked_once = field.request && *field.request;
  bool asks = asked_once;
  if (field.request) *field.request = false;
  if (field.keep) asks = !shown_before || (st.wanting == fid && st.wanting_frame == frame - 1);
  if (st.reclaiming == fid) {
    // Given up when the field was hidden, another text field took the keyboard, or a click
    // went to another window; otherwise asked for until the field has it again.
    const ImGuiID now_active = ImGui::GetActiveID();
    const bool other_field = now_active != 0 && now_active != fid && ImGui::GetInputTextState(now_active);
    const bool click_elsewhere =
        ImGui::IsMouseClicked(ImGuiMouseButton_Left) && hovered_root() != ImGui::GetCurrentWindow()->RootWindow;
    if (!shown_before || active || other_field || click_elsewhere) st.reclaiming = 0;
    else asks = true;
  }
  // Asked again while it has the keyboard (⌘F in the find field): its text is selected, so
  // typing replaces it.
  if (asked_once && active) place_caret(fid, true);
  // A request made last frame lands in this frame's drawing of the field: asking again would
  // land next frame too, and take the keyboard back from a click made in between.
  const bool landing = st.requested == fid && st.requested_frame == frame - 1;
  if (asks && !active && !landing && !pointer_busy_elsewhere(fid)) {
    ImGui::SetKeyboardFocusHere();
    st.requested = fid;
    st.requested_frame = frame;
    st.select_all = asked_once || !st.activated[fid];
  }
  if (field.keep || (asks && !active)) {
    st.wanting = fid;
    st.wanting_frame = frame;
  }
  if (st.keys_frame != frame) {
    st.window_keys.clear();
    st.keys_frame = frame;
  }
  if (!field.window_keys.empty()) st.window_keys.push_back(WindowKeys{fid, field.window_keys});

  const bool changed = input_text(id, value, field.hint, field.width);
  // A click in its own window, not on the field nor on another field, made it let go: the click
  // is for a button or a toggle of the same window, and the keyboard comes back to the field
  // once it is over. A button drawn before the field has taken the active item by now, so
  // whether the field had the keyboard is read from the frame before.
  const ImGuiID now_active = ImGui::GetActiveID();
  const bool had_keys = active || ImGui::GetCurrentContext()->ActiveIdPreviousFrame == fid;
  const bool other_field = now_active != 0 && now_active != fid && ImGui::GetInputTextState(now_active);
  if (had_keys && !ImGui::IsItemActive() && !other_field && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
      !ImGui::IsItemHovered() && hovered_root() == ImGui::GetCurrentWindow()->RootWindow) {
    st.reclaiming = fid;
    st.wanting = fid;
    st.wanting_frame = frame;
  }
  if (ImGui::IsItemActive()) {
    // Activated by our request (a click places the caret itself).
    const bool requested = ImGui::GetCurrentContext()->ActiveIdIsJustActivated &&
                           !ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    if (requested) place_caret(fid, st.select_all);
    st.activated[fid] = true;
  }
  st.drawn[fid] = frame;
  return changed;
}

bool keyboard_field_settling() {
  FieldState& st = field_state();
  const bool waiting =
      st.wanting != 0 && st.wanting_frame == ImGui::GetFrameCount() && ImGui::GetActiveID() != st.wanting;
  if (!waiting) {
    st.settle_streak = 0;
    return false;
  }
  return ++st.settle_streak <= SETTLE_LIMIT;
}

void release_closed_window_field() {
  FieldState& st = field_state();
  if (st.wanting != 0 && st.wanting_frame == ImGui::GetFrameCount() && ImGui::GetActiveID() == st.wanting)
    ImGui::ClearActiveID();
}

bool window_reads_key(const InputEvent& e) {
  FieldState& st = field_state();
  if (e.kind != InputEvent::Kind::Key || st.keys_frame != ImGui::GetFrameCount()) return false;
  const ImGuiID active = ImGui::GetActiveID();
  for (const WindowKeys& w : st.window_keys) {
    if (w.field == active && std::find(w.keys.begin(), w.keys.end(), e.key) != w.keys.end()) return true;
  }
  return false;
}

}  // namespace tarn::ui
