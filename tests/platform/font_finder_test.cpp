// The system's fonts for what ours lack: fontconfig names an installed font (scripts/setup
// installs Noto CJK), monospace families first when asked, nothing for a character no font
// has, and nothing at all is read before the first look-up.
#include "platform/font_finder/font_finder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarn {
namespace {

TEST(FontFinder, NamesAnInstalledFontMonospaceFirst) {
  FontFinder finder;
  EXPECT_FALSE(finder.consulted()) << "made without reading the font list";
  for (char32_t cp : {U'\u6F22', U'\u30A2', U'\uD55C'}) {
    std::optional<FontFile> mono = finder.font_for(cp, FontSpacing::Monospace);
    std::optional<FontFile> sans = finder.font_for(cp, FontSpacing::Proportional);
    ASSERT_TRUE(mono) << std::hex << static_cast<uint32_t>(cp);
    ASSERT_TRUE(sans) << std::hex << static_cast<uint32_t>(cp);
    EXPECT_TRUE(std::filesystem::is_regular_file(mono->path)) << mono->path;
    EXPECT_NE(mono->family.find("Mono"), std::string::npos) << mono->family;
    EXPECT_EQ(sans->family.find("Mono"), std::string::npos) << sans->family;
  }
  EXPECT_TRUE(finder.consulted());
}

TEST(FontFinder, NoFontForWhatNoFontHas) {
  FontFinder finder;
  for (char32_t cp : {U'\u0378', U'\U0010FFFD', U'\U000E0FFF'}) {
    EXPECT_FALSE(finder.font_for(cp, FontSpacing::Monospace)) << std::hex << static_cast<uint32_t>(cp);
    EXPECT_FALSE(finder.font_for(cp, FontSpacing::Proportional)) << std::hex << static_cast<uint32_t>(cp);
  }
}

}  // namespace
}  // namespace tarn
