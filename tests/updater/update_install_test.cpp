// Replacing the running bundle: the staged swap, its rollback, the refusals, and the new
// program started afterwards.
#include "updater/update_install.h"

#include <gtest/gtest.h>

#include "update_fixture.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// A bundle whose program writes its own path into $TARN_TEST_MARKER.
fs::path make_bundle(const fs::path& bundle, const std::string& note) {
  // $0 is the path the script was started by, so the marker shows which copy ran. printf '%s' adds
  // no newline, which lets the tests compare the whole file with a path.
  test::write_script(bundle / "Contents/MacOS/tarn", "printf '%s' \"$0\" > \"$TARN_TEST_MARKER\"\n");
  // The note travels with the bundle and tells old from new after a swap.
  test::write_bytes(bundle / "Contents/note.txt", note);
  return bundle;
}

// Everything in `folder` but the names given.
std::vector<std::string> others(const fs::path& folder, std::vector<std::string> expected) {
  // Looks at direct children only. An expected name that is absent goes unreported, so an empty
  // result means no extras, not that the bundle is there.
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) found.push_back(name);
  }
  return found;
}

// Members are built in the order they are declared, and each one uses those above it: dir must
// come first, and apps before current. Each test gets its own fixture, so swaps don't affect one
// another.
struct Install : ::testing::Test {
  test::TempDir dir;
  // Quotes, $HOME, backticks and a backslash would all be changed by a shell that saw this path
  // unquoted.
  fs::path apps = dir / "Apps 'q' \"dq\" $HOME `x` \\b";
  fs::path current = make_bundle(apps / "Tarn.app", "old");
  fs::path fresh = make_bundle(dir / "download/extracted/Tarn.app", "new");
};

TEST_F(Install, SwapsInTheNewBundleAtAPathWithQuotesAndDollars) {
  ASSERT_TRUE(replace_bundle(fresh, current));
  EXPECT_EQ(test::read_file(current / "Contents/note.txt"), "new");
  // The new bundle is moved, not copied, so its download place ends up empty.
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_TRUE(others(apps, {"Tarn.app"}).empty()) << "the staging folder is left behind";
}

TEST_F(Install, AFailedSwapPutsTheOldBundleBack) {
  int calls = 0;
  // Only the second call fails. The first really moves a path, and any call after the failure
  // works again, so putting the old bundle back is not blocked by this step.
  RenameStep second_fails = [&](const fs::path& from, const fs::path& to) -> Status {
    if (++calls == 2) return make_error("Input/output error");
    return rename_path(from, to);
  };
  Status s = replace_bundle(fresh, current, second_fails);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "Cannot replace " + current.string() + ": Input/output error");
  EXPECT_EQ(test::read_file(current / "Contents/note.txt"), "old");
  EXPECT_EQ(test::read_file(fresh / "Contents/note.txt"), "new") << "the new bundle can be installed again";
  EXPECT_TRUE(others(apps, {"Tarn.app"}).empty());

  // Moving the old bundle aside fails: nothing changes either.
  calls = 0;
  // This step fails at every call and moves nothing, so the old bundle has to survive without any
  // rename succeeding.
  RenameStep first_fails = [&](const fs::path&, const fs::path&) -> Status { return make_error("Busy"); };
  ASSERT_FALSE(replace_bundle(fresh, current, first_fails));
  EXPECT_EQ(test::read_file(current / "Contents/note.txt"), "old");
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(others(apps, {"Tarn.app"}).empty());
}

TEST_F(Install, RefusesTheSameBundleByItsCanonicalPath) {
  fs::create_directory_symlink(apps, dir / "link");
  // None of these paths equals current as text. The first two reach it through the link, the
  // second with "." and ".." added, and the third is a folder inside current, which would move
  // away along with the old bundle.
  for (const fs::path& same : {dir / "link/Tarn.app", dir / "link/./Tarn.app/../Tarn.app", current / "Contents"}) {
    Status s = replace_bundle(same, current);
    ASSERT_FALSE(s) << same;
    EXPECT_EQ(s.error(), "Cannot replace " + current.string() + ": the new version is the running one");
  }
  EXPECT_EQ(test::read_file(current / "Contents/note.txt"), "old");
  // A source that doesn't exist gets its own error, not the one for the same bundle.
  Status missing = replace_bundle(dir / "nowhere/Tarn.app", current);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Cannot replace " + current.string() + ": the new version is missing");
}

TEST_F(Install, InstallStartsTheNewProgramAtTheOldPlace) {
  test::ScopedEnv marker("TARN_TEST_MARKER", (dir / "marker").string());
  UpdateManager updater = make_update_manager();
  // A manager straight from make_update_manager holds no UpdateReady, so there is nothing to
  // install.
  Status idle = install_update(updater);
  ASSERT_FALSE(idle);
  EXPECT_EQ(idle.error(), "No update ready to install");

  // Setting the status by hand stands in for a finished download: the new bundle, the one to
  // replace, and the program's name inside it.
  updater.status = UpdateReady{fresh, current, "tarn"};
  ASSERT_TRUE(install_update(updater));
  ASSERT_TRUE(test::eventually([&] { return fs::exists(dir / "marker"); }, std::chrono::seconds(60)));
  // The marker names the old place, not the download folder, so the swap came before the start.
  EXPECT_EQ(test::read_file(dir / "marker"), (current / "Contents/MacOS/tarn").string());
  EXPECT_EQ(test::read_file(current / "Contents/note.txt"), "new");
}

TEST_F(Install, WithoutARunningBundleTheNewOneStartsWhereItIs) {
  test::ScopedEnv marker("TARN_TEST_MARKER", (dir / "marker").string());
  UpdateManager updater = make_update_manager();
  // With nullopt there is no bundle to replace, so the swap is skipped and the program runs from
  // the download folder. The bundle in apps must keep its old note.
  updater.status = UpdateReady{fresh, std::nullopt, "tarn"};
  ASSERT_TRUE(install_update(updater));
  ASSERT_TRUE(test::eventually([&] { return fs::exists(dir / "marker"); }, std::chrono::seconds(60)));
  EXPECT_EQ(test::read_file(dir / "marker"), (fresh / "Contents/MacOS/tarn").string());
  EXPECT_EQ(test::read_file(current / "Contents/note.txt"), "old");
}

}  // namespace
}  // namespace tarn
