#include "ui/imgui_input.h"

#include <imgui.h>

#include <imgui_internal.h>  // the active item, whether it was drawn, its text state

#include <algorithm>
#include <cfloat>
#include <optional>
#include <vector>

#include "platform/pointer/pointer.h"
#include "ui/glyphs/glyphs.h"
#include "ui/keyboard_field.h"
#include "ui/per_context.h"

namespace tarn {
namespace {

struct FeedState {
  std::vector<Key> tapped;       // pressed and released in this frame's input
  std::vector<Key> tapped_last;  // the same, in the frame before
  std::optional<PointerEvent> press[3];  // the presses shown in this frame
  // Held after the last key event of a frame that showed those of an earlier press: the next
  // frame without key events shows them.
  std::optional<PhysicalMods> mods_after;
};

void set_imgui_mods(const PhysicalMods& mods) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = mods.ctrl;
  io.KeyShift = mods.shift;
  io.KeyAlt = mods.alt;
  io.KeySuper = mods.super;
}

FeedState& feed_state() { return per_context_state<FeedState>(); }

}  // namespace

void install_imgui_keymap() {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_Tab] = static_cast<int>(Key::Tab);
  io.KeyMap[ImGuiKey_LeftArrow] = static_cast<int>(Key::ArrowLeft);
  io.KeyMap[ImGuiKey_RightArrow] = static_cast<int>(Key::ArrowRight);
  io.KeyMap[ImGuiKey_UpArrow] = static_cast<int>(Key::ArrowUp);
  io.KeyMap[ImGuiKey_DownArrow] = static_cast<int>(Key::ArrowDown);
  io.KeyMap[ImGuiKey_PageUp] = static_cast<int>(Key::PageUp);
  io.KeyMap[ImGuiKey_PageDown] = static_cast<int>(Key::PageDown);
  io.KeyMap[ImGuiKey_Home] = static_cast<int>(Key::Home);
  io.KeyMap[ImGuiKey_End] = static_cast<int>(Key::End);
  io.KeyMap[ImGuiKey_Insert] = static_cast<int>(Key::Insert);
  io.KeyMap[ImGuiKey_Delete] = static_cast<int>(Key::Delete);
  io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(Key::Backspace);
  io.KeyMap[ImGuiKey_Space] = static_cast<int>(Key::Space);
  io.KeyMap[ImGuiKey_Enter] = static_cast<int>(Key::Enter);
  io.KeyMap[ImGuiKey_Escape] = static_cast<int>(Key::Escape);
  io.KeyMap[ImGuiKey_KeyPadEnter] = static_cast<int>(Key::Enter);
  io.KeyMap[ImGuiKey_A] = static_cast<int>(Key::A);
  io.KeyMap[ImGuiKey_C] = static_cast<int>(Key::C);
  io.KeyMap[ImGuiKey_V] = static_cast<int>(Key::V);
  io.KeyMap[ImGuiKey_X] = static_cast<int>(Key::X);
  io.KeyMap[ImGuiKey_Y] = static_cast<int>(Key::Y);
  io.KeyMap[ImGuiKey_Z] = static_cast<int>(Key::Z);
}

namespace {

void feed_pointer(FrameInput& input) {
  ImGuiIO& io = ImGui::GetIO();
  FeedState& st = feed_state();
  for (auto& p : st.press) p.reset();
  // Before the first frame no window exists to be hovered: a click then would go nowhere.
  if (ImGui::GetFrameCount() == 0) return;
  std::vector<PointerEvent> waiting;
  for (const PointerEvent& e : input.pointer)
    if (!e.taken) waiting.push_back(e);
  size_t n = pointer_events_for_one_frame(waiting);
  size_t shown = 0;
  for (PointerEvent& e : input.pointer) {
    if (e.taken) continue;
    if (shown++ == n) break;
    e.taken = true;
    if (e.kind == PointerEvent::Kind::Leave) {
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
      continue;
    }
    io.MousePos = ImVec2(e.x, e.y);
    if (e.kind == PointerEvent::Kind::Move || e.button < 0 || e.button >= IM_ARRAYSIZE(io.MouseDown)) continue;
    io.MouseDown[e.button] = e.kind == PointerEvent::Kind::Press;
    // The modifiers held at the click, whatever the keyboard events said before it.
    set_imgui_mods(e.physical);
    st.mods_after.reset();
    if (e.kind == PointerEvent::Kind::Press && e.button < 3) st.press[e.button] = e;
  }
}

}  // namespace

const PointerEvent* fed_pointer_press(int button) {
  if (button < 0 || button >= 3) return nullptr;
  const auto& p = feed_state().press[button];
  return p ? &*p : nullptr;
}

void feed_imgui_input(FrameInput& input) {
  ImGuiIO& io = ImGui::GetIO();
  FeedState& st = feed_state();
  io.MouseDoubleClickTime = static_cast<float>(double_click_seconds());
  // A key tapped last frame is up again; ImGui must not take its next press for a held key.
  for (Key k : st.tapped_last) io.KeysDownDuration[static_cast<int>(k)] = -1.0f;
  st.tapped_last.clear();

  std::vector<bool> pressed_now(static_cast<size_t>(Key::Count), false);
  std::vector<bool> released_now(static_cast<size_t>(Key::Count), false);
  GlyphLayer* glyphs = GlyphLayer::current();
  // ImGui reads one set of modifiers for the frame: those held at the frame's last key press
  // (Ctrl let go right after V still pastes), else at its last key event, whatever took it.
  // The frames after it hold those of its last event (Ctrl let go is up again: ImGui neither
  // scrolls nor clicks with a Ctrl it still thinks held).
  const InputEvent* mods_from = nullptr;
  const InputEvent* last_key = nullptr;
  for (auto& e : input.events) {
    if (e.kind == InputEvent::Kind::Key) {
      if (e.is_key_down() || !mods_from || !mods_from->is_key_down()) mods_from = &e;
      last_key = &e;
    }
    if (!e.waits_for(KeyTaker::Fields)) continue;
    if (e.kind == InputEvent::Kind::Text) {
      char32_t cp = glyphs ? glyphs->to_display(e.text) : e.text;
      if (cp <= 0xFFFF) io.AddInputCharacter(static_cast<unsigned int>(cp));
      continue;
    }
    if (e.key == Key::None || e.key >= Key::Count || ui::window_reads_key(e)) continue;
    const int k = static_cast<int>(e.key);
    const size_t i = static_cast<size_t>(k);
    if (e.action == KeyAction::Release) {
      if (pressed_now[i]) st.tapped.push_back(e.key);
      else io.KeysDown[k] = false;
      released_now[i] = !pressed_now[i];
    } else {
      // Down again after a release in this frame: a new press, not a key held on.
      if (released_now[i]) io.KeysDownDuration[k] = -1.0f;
      // Pressed again after a tap in this frame: it stays down.
      st.tapped.erase(std::remove(st.tapped.begin(), st.tapped.end(), e.key), st.tapped.end());
      if (!io.KeysDown[k]) pressed_now[i] = true;
      io.KeysDown[k] = true;
    }
  }
  if (mods_from) set_imgui_mods(mods_from->physical);
  else if (st.mods_after) set_imgui_mods(*st.mods_after);
  st.mods_after.reset();
  if (last_key && last_key != mods_from) st.mods_after = last_key->physical;
  feed_pointer(input);  // after the keys: a click's own modifiers win
}

void release_tapped_keys() {
  ImGuiIO& io = ImGui::GetIO();
  FeedState& st = feed_state();
  for (Key k : st.tapped) io.KeysDown[static_cast<int>(k)] = false;
  st.tapped_last = std::move(st.tapped);
  st.tapped.clear();
}

FrameInput next_frame_input(FrameInput& queue) {
  const bool settling = !queue.events.empty() && ui::keyboard_field_settling();
  return take_frame_input(queue, settling);
}

uint32_t active_text_field() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiID active = g.ActiveId;
  if (active == 0 || g.ActiveIdIsAlive != active) return 0;
  return ImGui::GetInputTextState(active) ? active : 0;
}

}  // namespace tarn
