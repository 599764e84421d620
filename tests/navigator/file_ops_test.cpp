// The file operations on temporary folders: create never truncates, rename never replaces,
// delete removes a link itself, and documents are found by their resolved path.
#include "navigator/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/path_key.h"
#include "support/temp_dir.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

Document doc_at(const fs::path& path) {
  Document doc = new_untitled_document();
  doc.path = path;
  return doc;
}

TEST(FileOps, CreateNeverTruncatesAndFoldersMayExist) {
  TempDir dir;
  dir.write("kept.txt", "content");
  EXPECT_FALSE(create_file_at(dir / "kept.txt"));
  EXPECT_EQ(read_file(dir / "kept.txt"), "content");
  fs::create_directory(dir / "folder");
  EXPECT_FALSE(create_file_at(dir / "folder"));
  EXPECT_FALSE(create_file_at(dir / "sub/a.txt"));  // missing folder
  EXPECT_TRUE(create_file_at(dir / "new.txt"));
  EXPECT_TRUE(fs::is_regular_file(dir / "new.txt"));

  EXPECT_TRUE(create_folder_at(dir / "sub/inner"));
  EXPECT_TRUE(fs::is_directory(dir / "sub/inner"));
  EXPECT_TRUE(create_folder_at(dir / "sub/inner"));
  EXPECT_FALSE(create_folder_at(dir / "kept.txt"));
}

TEST(FileOps, RenameNeverReplacesButOntoItselfSucceeds) {
  TempDir dir;
  dir.write("a.txt", "a");
  dir.write("b.txt", "b");
  fs::create_directory(dir / "d");
  const std::pair<const char*, const char*> refused[] = {{"a.txt", "b.txt"}, {"a.txt", "d"}, {"d", "b.txt"}};
  for (const auto& [from, to] : refused) EXPECT_FALSE(rename_entry(dir / from, dir / to)) << from << " -> " << to;
  EXPECT_EQ(read_file(dir / "a.txt"), "a");
  EXPECT_EQ(read_file(dir / "b.txt"), "b");

  EXPECT_TRUE(rename_entry(dir / "a.txt", dir / "a.txt"));
  EXPECT_TRUE(rename_entry(dir / "a.txt", dir / "./a.txt"));
  EXPECT_EQ(read_file(dir / "a.txt"), "a");

  // A second hard link shares the inode but is another name: never replaced.
  fs::create_hard_link(dir / "b.txt", dir / "b2.txt");
  EXPECT_FALSE(rename_entry(dir / "b.txt", dir / "b2.txt"));
  EXPECT_TRUE(fs::exists(dir / "b.txt"));

  EXPECT_TRUE(rename_entry(dir / "a.txt", dir / "d/c.txt"));
  EXPECT_EQ(read_file(dir / "d/c.txt"), "a");
  EXPECT_TRUE(rename_entry(dir / "d", dir / "e"));
  EXPECT_FALSE(rename_entry(dir / "missing", dir / "other"));
}

TEST(FileOps, DeletingALinkLeavesItsTarget) {
  TempDir dir;
  dir.write("target/keep.txt", "k");
  dir.write("file.txt", "f");
  fs::create_directory_symlink(dir / "target", dir / "folder_link");
  fs::create_symlink(dir / "file.txt", dir / "file_link");
  dir.write("tree/inner/x", "");
  fs::create_directory_symlink(dir / "target", dir / "tree/inner/link");

  EXPECT_TRUE(delete_entry(dir / "folder_link"));
  EXPECT_TRUE(delete_entry(dir / "file_link"));
  EXPECT_TRUE(delete_entry(dir / "tree"));
  EXPECT_TRUE(entry_gone(dir / "folder_link"));
  EXPECT_TRUE(entry_gone(dir / "tree"));
  EXPECT_EQ(read_file(dir / "target/keep.txt"), "k");
  EXPECT_EQ(read_file(dir / "file.txt"), "f");

  EXPECT_FALSE(delete_entry(dir / "missing"));
  // A dangling link is still something to delete.
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_FALSE(entry_gone(dir / "dangling"));
  EXPECT_TRUE(delete_entry(dir / "dangling"));
  EXPECT_TRUE(entry_gone(dir / "dangling"));
}

TEST(FileOps, AFailedDeleteLeavesTheEntry) {
  // Nobody, root included, may remove a file of /proc.
  EXPECT_FALSE(delete_entry("/proc/self/status"));
  EXPECT_FALSE(entry_gone("/proc/self/status"));
  TempDir dir;
  dir.write("file", "");
  EXPECT_TRUE(entry_gone(dir / "file/below"));
}

TEST(FileOps, DocumentsAreFoundThroughTheResolvedPath) {
  TempDir dir;
  dir.write("real/a.txt", "");
  fs::create_directory_symlink(dir / "real", dir / "link");
  const fs::path real = fs::canonical(dir / "real");
  std::vector<Document> docs;
  docs.push_back(doc_at(real / "a.txt"));       // opened: canonical
  docs.push_back(doc_at(real / "other.txt"));
  docs.push_back(new_untitled_document());

  // The tree hands out paths in the link form.
  EXPECT_EQ(documents_at(docs, dir / "link/a.txt"), (std::vector<DocumentId>{docs[0].id}));
  EXPECT_EQ(documents_at(docs, real / "a.txt"), (std::vector<DocumentId>{docs[0].id}));
  EXPECT_TRUE(documents_at(docs, dir / "link/b.txt").empty());

  ASSERT_TRUE(rename_entry(dir / "link/a.txt", dir / "link/b.txt"));
  EXPECT_EQ(retarget_documents(docs, dir / "link/a.txt", dir / "link/b.txt"), 1u);
  EXPECT_EQ(*docs[0].path, real / "b.txt");
  EXPECT_EQ(*docs[1].path, real / "other.txt");

  // A link to a file is its own entry: deleting the link concerns no document of its target.
  fs::create_symlink(real / "b.txt", dir / "real/b_link");
  EXPECT_TRUE(documents_at(docs, dir / "link/b_link").empty());
}

}  // namespace
}  // namespace tarn::test
