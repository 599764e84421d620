// Recognising the bundle the program runs from.
#include "updater/app_bundle.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Runs bundle_of_executable over a table of paths. A match needs a non-empty name ending in
// exactly ".app", then Contents/MacOS, then a non-empty executable directly inside; quotes, spaces
// and relative paths are accepted, while ".App" or an extra folder is not.
TEST(AppBundle, OnlyNameDotAppContentsMacOsExe) {
  const struct {
    const char* exe;
    const char* bundle;  // empty: none
    const char* executable = "";
  } cases[] = {
      {"/Applications/Tarn.app/Contents/MacOS/tarn", "/Applications/Tarn.app", "tarn"},
      {"/w/build-dev/Tarn.app/Contents/MacOS/tarn", "/w/build-dev/Tarn.app", "tarn"},
      {"/a b/'q' \"d\" $x/My Tarn.app/Contents/MacOS/tarn", "/a b/'q' \"d\" $x/My Tarn.app", "tarn"},
      {"/w/build/tarn", ""},
      {"/w/.app/Contents/MacOS/tarn", ""},
      {"/w/Tarn.app/tarn", ""},
      {"/w/Tarn.app/Contents/tarn", ""},
      {"/w/Tarn.app/Contents/MacOS/helpers/tarn", ""},
      {"/w/Tarn.app/Other/MacOS/tarn", ""},
      {"/w/Tarn.App/Contents/MacOS/tarn", ""},
      {"/w/Tarn.app/Contents/MacOS/", ""},
      {"Tarn.app/Contents/MacOS/tarn", "Tarn.app", "tarn"},
  };
  for (const auto& c : cases) {
    auto b = bundle_of_executable(c.exe);
    if (c.bundle[0] == '\0') {
      EXPECT_FALSE(b) << c.exe;
    } else {
      // This stops the whole test on failure because the next lines read through the result; a
      // wrongly accepted path only records a failure and the loop goes on.
      ASSERT_TRUE(b) << c.exe;
      EXPECT_EQ(b->bundle, c.bundle);
      EXPECT_EQ(b->executable, c.executable);
    }
  }
}

}  // namespace
}  // namespace tarn
