// The file tree's dialog actions on the program: new file, new folder, rename and delete with
// their effects on the open documents, the button rows' decisions and the menu's dialogs.
#include "window/file_actions.h"

#include <gtest/gtest.h>

#include "core/path_key.h"
#include "support/fixtures.h"
#include "window/open_path.h"
#include "window/project.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory and its own app whose project root is that directory.
// The directory is declared before the app, so it is destroyed after it and outlives the documents
// that refer to its files.
struct FileActions : ::testing::Test {
  TempDir dir;
  AppState app = make_test_app();
  void SetUp() override { set_project_root(app, dir.path()); }
  // Returns the position read back right after opening, so it relies on the opened document
  // becoming the active one. The number goes stale once an earlier document is closed.
  size_t open(const fs::path& path) {
    open_path(app, path);
    return active_position(app);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& d : app.documents) out.push_back(d.path ? d.path->filename().string() : "untitled");
    return out;
  }
};

TEST_F(FileActions, ConfirmTrimsTheNameAndEmptyNamesPostNothing) {
  const fs::path folder = dir.path();
  EXPECT_FALSE(confirm_file_dialog(FileDialogNewFile{folder}, ""));
  // The last character is U+3000, the ideographic space, which takes several bytes in UTF-8, so
  // trimming has to know more than ASCII blanks.
  EXPECT_FALSE(confirm_file_dialog(FileDialogNewFile{folder}, " \t\u3000"));
  EXPECT_FALSE(confirm_file_dialog(FileDialogRename{folder / "a"}, "  "));
  auto action = confirm_file_dialog(FileDialogNewFile{folder}, "  spaced.txt  ");
  // Stops here on an empty result, since the action is called on the next line.
  ASSERT_TRUE(action);
  (*action)(app);
  EXPECT_TRUE(fs::exists(dir / "spaced.txt"));
  EXPECT_TRUE(same_path(*app.active().path, fs::canonical(dir / "spaced.txt")));
  // Delete needs no name.
  EXPECT_TRUE(confirm_file_dialog(FileDialogDelete{folder / "x"}, ""));
}

TEST_F(FileActions, CreateNeverEmptiesAnExistingFileAndOpensNothingThen) {
  dir.write("kept.txt", "content");
  const size_t before = app.documents.size();
  create_file_now(app, dir / "kept.txt");
  EXPECT_EQ(read_file(dir / "kept.txt"), "content");
  EXPECT_EQ(app.documents.size(), before);
  // The parent folder sub does not exist, and creating a file must not make it. Creating a folder,
  // below, does make the missing parents: sub and then inner.
  create_file_now(app, dir / "sub/a.txt");
  EXPECT_FALSE(fs::exists(dir / "sub"));
  create_folder_now(app, dir / "sub/inner");
  EXPECT_TRUE(fs::is_directory(dir / "sub/inner"));
  EXPECT_EQ(app.documents.size(), before);
}

TEST_F(FileActions, RenameKeepsTheDocumentAndNeverReplaces) {
  dir.write("a.txt", "a\n");
  dir.write("b.txt", "b\n");
  const size_t a = open(dir / "a.txt");
  // The edit lives only in memory: the document holds "a\nunsaved" while the disk keeps "a\n". The
  // checks below can so tell a moved file from a saved or reloaded one.
  app.documents[a].text += "unsaved";
  // A plain POSIX rename would silently replace b.txt, so the refusal has to show in both places:
  // b.txt keeps its content and the document keeps its path.
  rename_path_now(app, dir / "a.txt", dir / "b.txt");
  EXPECT_EQ(read_file(dir / "b.txt"), "b\n");
  EXPECT_TRUE(same_path(*app.documents[a].path, fs::canonical(dir / "a.txt")));

  rename_path_now(app, dir / "a.txt", dir / "c.txt");
  EXPECT_TRUE(same_path(*app.documents[a].path, fs::canonical(dir / "c.txt")));
  EXPECT_EQ(app.documents[a].text, "a\nunsaved");
  // Onto itself: nothing moves, nothing breaks.
  rename_path_now(app, dir / "c.txt", dir / "c.txt");
  EXPECT_EQ(read_file(dir / "c.txt"), "a\n");
}

TEST_F(FileActions, DeleteClosesOnlyDocumentsWhoseFileIsGone) {
  dir.write("a.txt", "");
  dir.write("b.txt", "");
  dir.write("c.txt", "");
  open(dir / "a.txt");
  open(dir / "b.txt");
  open(dir / "c.txt");
  // Only documents with files: drop the untitled one the app started with.
  app.documents.erase(std::remove_if(app.documents.begin(), app.documents.end(), [](const Document& d) { return !d.path; }),
                      app.documents.end());
  // The positions used below depend on this exact order, so a mismatch ends the test.
  ASSERT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  // b.txt is active at position 1. Deleting a.txt moves it to 0, so the active position has to
  // follow the document, not keep its number.
  activate_position(app, 1);
  delete_path_now(app, dir / "a.txt");
  EXPECT_EQ(names(), (std::vector<std::string>{"b.txt", "c.txt"}));
  EXPECT_EQ(document_title(app.active()), "b.txt");  // a tab before it closed: it stays active
  activate_position(app, 1);
  dir.write("d.txt", "");
  // Gives c.txt a neighbour on its right: with b, c, d and c active at 1, deleting c leaves b, d,
  // and d now stands at 1.
  open(dir / "d.txt");
  activate_position(app, 1);
  delete_path_now(app, dir / "c.txt");  // the active one: the tab now nearest its place
  EXPECT_EQ(names(), (std::vector<std::string>{"b.txt", "d.txt"}));
  EXPECT_EQ(document_title(app.active()), "d.txt");

  // A failed delete leaves the document open.
  Document proc = new_untitled_document();
  // /proc/self is itself a link, so the stored path is resolved first, as for opened documents.
  // The kernel refuses to remove the file, even for root, which makes the failure dependable.
  proc.path = fs::canonical("/proc/self") / "status";
  app.documents.push_back(std::move(proc));
  delete_path_now(app, "/proc/self/status");
  // b.txt, d.txt and the proc document.
  EXPECT_EQ(app.documents.size(), 3u);

  delete_path_now(app, dir / "b.txt");
  delete_path_now(app, dir / "d.txt");
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(active_position(app), 0u);
  delete_path_now(app, dir / "missing");
  EXPECT_EQ(app.documents.size(), 1u);
}

TEST_F(FileActions, DeletingTheLastDocumentLeavesAnUntitledOne) {
  dir.write("only.txt", "");
  open(dir / "only.txt");
  // With the untitled document still there, the list would not run empty and the final checks
  // would prove nothing.
  app.documents.erase(std::remove_if(app.documents.begin(), app.documents.end(), [](const Document& d) { return !d.path; }),
                      app.documents.end());
  // The erase above changed the list directly, so the active document is chosen afresh.
  activate_position(app, 0);
  delete_path_now(app, dir / "only.txt");
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_FALSE(app.documents[0].path);
  EXPECT_EQ(active_position(app), 0u);
}

TEST_F(FileActions, AProjectOpenedThroughALinkKeepsItsDocumentsInStep) {
  dir.write("real/a.txt", "a");
  dir.write("real/gone.txt", "g");
  fs::create_directory_symlink(dir / "real", dir / "link");
  set_project_root(app, dir / "link");
  // The tree hands out link-form paths; documents hold resolved ones.
  const size_t a = open(dir / "link/a.txt");
  open(dir / "link/gone.txt");
  const size_t count = app.documents.size();
  // The document is held as real/a.txt, so it is found only if the link is resolved, and its new
  // path must be in resolved form too.
  rename_path_now(app, dir / "link/a.txt", dir / "link/b.txt");
  EXPECT_TRUE(same_path(*app.documents[a].path, fs::canonical(dir / "real") / "b.txt"));
  delete_path_now(app, dir / "link/gone.txt");
  EXPECT_EQ(app.documents.size(), count - 1);

  // Deleting a link to an open file deletes the link only, and its target's document stays.
  fs::create_symlink(dir / "real/b.txt", dir / "real/b_link");
  // Fully resolved, this path is real/b.txt, the open document's own path, so a match on that
  // alone would close the wrong tab.
  delete_path_now(app, dir / "link/b_link");
  EXPECT_TRUE(fs::exists(dir / "real/b.txt"));
  EXPECT_EQ(app.documents.size(), count - 1);
}

TEST_F(FileActions, MenuOpensDialogsAndCopiesPaths) {
  dir.write("src/main.cpp", "");
  // Stale text from an earlier dialog, which Rename must replace with the file's name.
  app.windows.file_dialog_input = "left over";
  carry_out_tree_menu(app, {TreeMenuItem::Rename, {dir / "src/main.cpp", false}});
  EXPECT_EQ(app.windows.file_dialog_input, "main.cpp");
  carry_out_tree_menu(app, {TreeMenuItem::Delete, {dir / "src/main.cpp", false}});
  EXPECT_EQ(app.windows.file_dialog_input, "main.cpp");
  ASSERT_TRUE(std::holds_alternative<FileDialogDelete>(*app.windows.file_dialog));
  // On a file, the new entry goes into the folder holding it; on a folder, as with NewFolder
  // below, into that folder itself.
  carry_out_tree_menu(app, {TreeMenuItem::NewFile, {dir / "src/main.cpp", false}});
  EXPECT_EQ(app.windows.file_dialog_input, "");
  EXPECT_TRUE(same_path(std::get<FileDialogNewFile>(*app.windows.file_dialog).folder, dir / "src"));
  carry_out_tree_menu(app, {TreeMenuItem::NewFolder, {dir / "src", true}});
  EXPECT_TRUE(same_path(std::get<FileDialogNewFolder>(*app.windows.file_dialog).folder, dir / "src"));
  const std::string status = app.status_message;
  carry_out_tree_menu(app, {TreeMenuItem::CopyPath, {dir / "src", true}});
  // The path is copied in the form the menu was given, and the status message stays as it was.
  EXPECT_EQ(app.ui.clipboard_request, (dir / "src").string());
  EXPECT_EQ(app.status_message, status);
}

}  // namespace
}  // namespace tarn::test
