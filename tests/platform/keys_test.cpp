// The platform's key map and its wording.
#include "platform/keys/keys.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(KeysTest, NativeKeyMapIsLinuxHere) { EXPECT_EQ(native_key_map(), KeyMapKind::Linux); }

TEST(KeysTest, RevealLabel) {
  EXPECT_EQ(reveal_label(KeyMapKind::Linux), "Reveal in File Manager");
  EXPECT_EQ(reveal_label(KeyMapKind::MacOS), "Reveal in Finder");
}

}  // namespace
}  // namespace tarn
