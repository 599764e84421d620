#include "ui/imgui_input.h"

#include <imgui.h>

#include <cfloat>
#include <optional>
#include <vector>

#include "platform/pointer/pointer.h"
#include "ui/glyphs/glyphs.h"

namespace tarn {
namespace {

struct FeedState {
  std::vector<Key> release_next_frame;
  std::optional<PointerEvent> press[3];  // the presses shown in this frame
};

FeedState& feed_state() {
  // Per-context state lives in the ImGui context's lifetime; one UI thread.
  static FeedState state;
  return state;
}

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
    io.KeyCtrl = e.physical.ctrl;
    io.KeyShift = e.physical.shift;
    io.KeyAlt = e.physical.alt;
    io.KeySuper = e.physical.super;
    if (e.kind == PointerEvent::Kind::Press && e.button < 3) st.press[e.button] = e;
  }
}

}  // namespace

const PointerEvent* fed_pointer_press(int button) {
  if (button < 0 || button >= 3) return nullptr;
  const auto& p = feed_state().press[button];
  return p ? &*p : nullptr;
}

bool pointer_events_waiting(const FrameInput& input) {
  for (const PointerEvent& e : input.pointer)
    if (!e.taken) return true;
  return false;
}

void feed_imgui_input(FrameInput& input, bool editor_has_focus) {
  ImGuiIO& io = ImGui::GetIO();
  FeedState& st = feed_state();
  io.MouseDoubleClickTime = static_cast<float>(double_click_seconds());
  for (Key k : st.release_next_frame) io.KeysDown[static_cast<int>(k)] = false;
  st.release_next_frame.clear();

  std::vector<bool> pressed_now(static_cast<size_t>(Key::Count), false);
  GlyphLayer* glyphs = GlyphLayer::current();
  for (auto& e : input.events) {
    if (e.kind == InputEvent::Kind::Key) {
      // Modifiers follow the latest event whatever took it.
      io.KeyCtrl = e.physical.ctrl;
      io.KeyShift = e.physical.shift;
      io.KeyAlt = e.physical.alt;
      io.KeySuper = e.physical.super;
    }
    if (e.taken || editor_has_focus) continue;
    if (e.kind == InputEvent::Kind::Text) {
      char32_t cp = glyphs ? glyphs->to_display(e.text) : e.text;
      if (cp <= 0xFFFF) io.AddInputCharacter(static_cast<unsigned int>(cp));
      continue;
    }
    int k = static_cast<int>(e.key);
    if (e.action == KeyAction::Release) {
      if (pressed_now[static_cast<size_t>(e.key)]) st.release_next_frame.push_back(e.key);
      else io.KeysDown[k] = false;
    } else {
      io.KeysDown[k] = true;
      pressed_now[static_cast<size_t>(e.key)] = true;
    }
  }
  feed_pointer(input);  // after the keys: a click's own modifiers win
}

}  // namespace tarn
