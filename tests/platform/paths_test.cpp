// Where the settings live on Linux.
#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tarn {
namespace {

TEST(SettingsFolderTest, FollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::optional<std::string> expected;
  };
  // An absolute XDG_CONFIG_HOME wins and gains only "/tarn"; a missing, empty or relative one
  // gives way to HOME plus "/.config/tarn". With HOME missing or empty as well, the answer is no
  // folder at all.
  for (const Case& c : {
           Case{"/xdg/config", "/home/u", "/xdg/config/tarn"},
           Case{std::nullopt, "/home/u", "/home/u/.config/tarn"},
           Case{"", "/home/u", "/home/u/.config/tarn"},
           Case{"relative/config", "/home/u", "/home/u/.config/tarn"},  // relative XDG is ignored
           Case{"/xdg", std::nullopt, "/xdg/tarn"},
           Case{std::nullopt, std::nullopt, std::nullopt},
           Case{std::nullopt, "", std::nullopt},
       }) {
    test::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    test::ScopedEnv home("HOME", c.home);
    auto folder = settings_folder();
    if (c.expected) {
      // ASSERT leaves the test when there is no folder, so the next line does not dereference an
      // empty optional.
      ASSERT_TRUE(folder.has_value()) << *c.expected;
      EXPECT_EQ(folder->string(), *c.expected);
    } else {
      EXPECT_FALSE(folder.has_value());
    }
  }
}

}  // namespace
}  // namespace tarn
