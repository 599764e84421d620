// Version texts as numbers, and the newer-than comparison the check decides by.
#include "updater/version.h"

#include <gtest/gtest.h>

#include "updater/update_check.h"

namespace tarn {
namespace {

using V = std::vector<uint32_t>;

// Leading lowercase v's are stripped, then each dot-separated piece must read whole as a 32-bit
// number or it vanishes without leaving a gap. So "V1.2" loses "V1" and gives {2}, and
// "4294967296.1", one past the maximum, gives {1}: a later number moves up a place. A plus sign
// before digits is accepted, a minus sign or a space is not.
TEST(ParseVersion, PiecesThatDoNotReadAreDropped) {
  const struct {
    const char* text;
    V want;
  } cases[] = {
      {"0.1.5", {0, 1, 5}},     {"v0.2.0", {0, 2, 0}},     {"vv0.1.5", {0, 1, 5}},
      {"V1.2", {2}},            {"1..2", {1, 2}},          {"1.2.3-beta", {1, 2}},
      {"", {}},                 {"beta", {}},              {"+1.+2", {1, 2}},
      {"+.1", {1}},             {"1.-2", {1}},             {"1. 2", {1}},
      {"4294967295.1", {4294967295u, 1}}, {"4294967296.1", {1}}, {"00012.0", {12, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_version(c.text), c.want) << c.text;
}

TEST(ParseVersion, NewerOnlyWhenGreater) {
  const struct {
    const char* remote;
    bool newer;
  } cases[] = {
      {"0.1.5", false},  {"0.1.6", true},       {"0.1.4", false},     {"0.1.5.0", true},
      {"v0.1.5", false}, {"vv0.1.5", false},    {"0.1.5-beta", false}, {"beta", false},
      {"0.1.10", true},  {"0.2", true},         {"0.1.5-rc1", false}, {"1", true},
      {"0.1", false},    {"4294967295", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(version_newer(parse_version(c.remote), parse_version(TARN_VERSION)), c.newer) << c.remote;
  // Numbers are compared, not text, which would put "10" before "9".
  EXPECT_TRUE(version_newer(V{0, 1, 10}, V{0, 1, 9}));
  EXPECT_FALSE(version_newer(V{}, V{}));
}

TEST(ManifestOutcome, ComparesTheVersionAndKeepsTheWholeManifest) {
  auto body = [](const std::string& version) {
    return R"({"version":")" + version +
           R"(","pub_date":"d","notes":"n","macos_dmg":"g","macos_zip":"https://h/z.zip","sha256":"ab"})";
  };
  UpdateMessage newer = manifest_outcome(body("0.1.6"), "0.1.5");
  ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(newer));
  const UpdateInfo& info = std::get<UpdateAvailable>(newer).info;
  EXPECT_EQ(info.version, "0.1.6");
  EXPECT_EQ(info.macos_zip, "https://h/z.zip");
  EXPECT_EQ(info.sha256, "ab");
  EXPECT_TRUE(std::holds_alternative<UpdateUpToDate>(manifest_outcome(body("0.1.5"), "0.1.5")));
  // "beta" leaves no numbers, and an empty list is never greater, so this is no error.
  EXPECT_TRUE(std::holds_alternative<UpdateUpToDate>(manifest_outcome(body("beta"), "0.1.5")));

  // The byte 0xFF cannot occur in UTF-8, and it gets a different message from text that is valid
  // but not JSON.
  UpdateMessage bad_bytes = manifest_outcome("{\"version\":\"\xff\"}", "0.1.5");
  ASSERT_TRUE(std::holds_alternative<UpdateError>(bad_bytes));
  EXPECT_EQ(std::get<UpdateError>(bad_bytes).text, "Invalid response from update server");
  UpdateMessage garbage = manifest_outcome("<html>", "0.1.5");
  ASSERT_TRUE(std::holds_alternative<UpdateError>(garbage));
  EXPECT_EQ(std::get<UpdateError>(garbage).text, "Failed to parse version manifest: expected value at line 1 column 1");
}

}  // namespace
}  // namespace tarn
