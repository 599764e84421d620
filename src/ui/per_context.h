// State a part of the interface keeps for the ImGui context it runs in: made anew whenever the
// current context is another one (tests make one context after another). Main thread only.
#pragma once
#include <imgui.h>

namespace tarn {

template <class State>
State& per_context_state() {
  static State state;
  static ImGuiContext* owner = nullptr;
  if (ImGuiContext* current = ImGui::GetCurrentContext(); current != owner) {
    state = State{};
    owner = current;
  }
  return state;
}

}  // namespace tarn
