// The modifiers of a key event as the window system reports them with a real keyboard: X gives
// the state before the event, so the press of Ctrl has no Ctrl bit and its release still has one.
#include "app/glfw_keys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(GlfwKeysTest, AModifierKeysOwnBitFollowsItsAction) {
  struct Case {
    const char* what;
    int key, action, mods;
    bool other_side_down;
    PhysicalMods held;
  };
  const Case cases[] = {
      {"Ctrl pressed: held from its own press on", GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, 0, false, {.ctrl = true}},
      {"Ctrl let go: no longer held", GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE, GLFW_MOD_CONTROL, false, {}},
      {"one Ctrl let go while the other is down", GLFW_KEY_RIGHT_CONTROL, GLFW_RELEASE, GLFW_MOD_CONTROL, true,
       {.ctrl = true}},
      {"Ctrl repeating", GLFW_KEY_LEFT_CONTROL, GLFW_REPEAT, GLFW_MOD_CONTROL, false, {.ctrl = true}},
      {"Shift pressed with Ctrl held", GLFW_KEY_LEFT_SHIFT, GLFW_PRESS, GLFW_MOD_CONTROL, false,
       {.ctrl = true, .shift = true}},
      {"Alt let go", GLFW_KEY_RIGHT_ALT, GLFW_RELEASE, GLFW_MOD_ALT | GLFW_MOD_SHIFT, false, {.shift = true}},
      {"Super pressed", GLFW_KEY_LEFT_SUPER, GLFW_PRESS, 0, false, {.super = true}},
      {"a letter keeps what the event says", GLFW_KEY_P, GLFW_PRESS, GLFW_MOD_CONTROL, false, {.ctrl = true}},
      {"a letter's release too", GLFW_KEY_P, GLFW_RELEASE, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, false,
       {.ctrl = true, .shift = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(mods_after_key(c.key, c.action, c.mods, c.other_side_down), c.held);
  }
  EXPECT_EQ(other_side_of_modifier(GLFW_KEY_LEFT_CONTROL), GLFW_KEY_RIGHT_CONTROL);
  EXPECT_EQ(other_side_of_modifier(GLFW_KEY_RIGHT_SHIFT), GLFW_KEY_LEFT_SHIFT);
  EXPECT_EQ(other_side_of_modifier(GLFW_KEY_P), -1);
}

}  // namespace
}  // namespace tarn
