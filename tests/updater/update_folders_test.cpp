// Left-over download folders: which names are ours, and which folders go (old, unused, real
// folders of this user's) and which stay (in use by a process, held by a download, just made,
// links and files of that name, other names).
#include "updater/update_folders.h"

#include <gtest/gtest.h>

#include "core/process.h"
#include "platform/processes/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A folder made two hours ago, as a run long gone would have left it.
fs::path old_folder(const fs::path& path) {
  fs::create_directories(path / "extracted");
  test::write_bytes(path / "update.zip", "PK");
  fs::last_write_time(path, fs::file_time_type::clock::now() - 2h);
  return path;
}

TEST(UpdateFolders, OurNames) {
  EXPECT_TRUE(is_update_folder_name("tarn-update-a1B2c3"));
  for (const char* other : {"tarn-update-", "tarn-update-abc", "tarn-update-abcdefg", "tarn-update-ab/cde",
                            "tarn-update-ab.cde", ".tarn-update-abcdef", "tarn_update", "xtarn-update-abcdef"})
    EXPECT_FALSE(is_update_folder_name(other)) << other;
}

TEST(UpdateFolders, OnlyOldUnusedFoldersOfOursGo) {
  test::TempDir tmp;
  const fs::path gone = old_folder(tmp / "tarn-update-aaaaaa");
  const fs::path used = old_folder(tmp / "tarn-update-bbbbbb");
  const fs::path used_itself = old_folder(tmp / "tarn-update-cccccc");
  fs::create_directories(tmp / "tarn-update-dddddd");  // made a moment ago
  const fs::path elsewhere = old_folder(tmp / "elsewhere");
  fs::create_directory_symlink(elsewhere, tmp / "tarn-update-eeeeee");
  test::write_bytes(tmp / "tarn-update-ffffff", "a file of that name");
  const fs::path other = old_folder(tmp / "tarn-update-long-name");
  const std::vector<fs::path> in_use = {used / "update.zip", used_itself, tmp / "tarn-update-aaaaaa-not-it"};

  const auto removed = remove_unused_update_folders(tmp.path(), in_use, std::chrono::system_clock::now());
  EXPECT_EQ(removed, std::vector<fs::path>{gone});
  EXPECT_FALSE(fs::exists(gone));
  for (const fs::path& kept : {used, used_itself, tmp / "tarn-update-dddddd", elsewhere, other})
    EXPECT_TRUE(fs::is_directory(kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(tmp / "tarn-update-eeeeee"));
  EXPECT_TRUE(fs::is_regular_file(tmp / "tarn-update-ffffff"));
  // The young one goes once it has settled.
  EXPECT_EQ(remove_unused_update_folders(tmp.path(), in_use, std::chrono::system_clock::now() + 2 * UPDATE_FOLDER_SETTLE),
            std::vector<fs::path>{tmp / "tarn-update-dddddd"});
}

// With what the machine's processes really use: a download's hold, and a program working in
// the folder (as a new version started from where it was unpacked), keep it.
TEST(UpdateFolders, AFolderAProcessUsesStays) {
  test::TempDir tmp;
  test::ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
  const fs::path held = old_folder(tmp / "tarn-update-hhhhhh");
  const fs::path worked_in = old_folder(tmp / "tarn-update-wwwwww");
  const fs::path left = old_folder(tmp / "tarn-update-llllll");
  auto hold = std::make_unique<FolderHold>(held);
  ASSERT_TRUE(hold->held());
  ProcessRequest sleeper;
  sleeper.argv = {"sleep", "600"};
  sleeper.working_dir = worked_in / "extracted";
  Result<PipedChild> child = start_piped_child(sleeper);
  ASSERT_TRUE(child) << child.error();
  ASSERT_TRUE(test::eventually([&] {
    for (const fs::path& p : paths_in_use())
      if (p == worked_in / "extracted") return true;
    return false;
  }, 60s));

  EXPECT_EQ(remove_unused_update_folders(), std::vector<fs::path>{left});
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::exists(worked_in));

  end_piped_child(*child, true);
  hold.reset();
  const auto removed = remove_unused_update_folders();
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

}  // namespace
}  // namespace tarn
