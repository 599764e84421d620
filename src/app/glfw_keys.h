// GLFW's key codes and modifier bits in our terms.
#pragma once
#include "ui/input/input.h"

namespace tarn {

Key key_from_glfw(int glfw_key);
PhysicalMods mods_from_glfw(int glfw_mods);

// The other side's key of a modifier (Left Ctrl for Right Ctrl…); -1 for any other key.
int other_side_of_modifier(int glfw_key);
// The modifiers held once a key event is over. X reports the state before the event, as a real
// keyboard produces it: the press of Ctrl carries no Ctrl bit and its release still carries one.
// A modifier key's own bit follows its action instead (still held on a release while the key on
// the other side is down), so Ctrl held reads as held from its press on.
PhysicalMods mods_after_key(int glfw_key, int action, int glfw_mods, bool other_side_down);

}  // namespace tarn
