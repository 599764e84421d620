// GLFW's key codes and modifier bits in our terms.
#pragma once
#include "platform/input/input.h"

namespace tarn {

Key key_from_glfw(int glfw_key);
PhysicalMods mods_from_glfw(int glfw_mods);

}  // namespace tarn
