// The menus ImGui holds open (context menus, the language menu, the split pane's document
// list): whether one is open, and closing them. ImGui's own Escape for them is part of its
// keyboard navigation, which stays off. The modal dialogs are no menus. Main thread.
#pragma once

namespace tarn::ui {

// Between frames: whether a menu was drawn open in the last frame (one left on ImGui's stack
// by a drawing that stopped does not count).
bool popup_menu_open();

// Inside a frame: closes every open menu (the modal dialogs stay), the keyboard focus going
// back to the window under them.
void close_popup_menus();

}  // namespace tarn::ui
