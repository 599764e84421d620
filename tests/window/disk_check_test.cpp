// The per-frame check of the active document's file: reload when unmodified, flag when
// modified, and what a reload must never leave behind (fold stack, undo history, the flag).
#include "window/disk_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "document/document_edit.h"
#include "window/open_path.h"
#include "document/save_close.h"
#include "folding/folding.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Moves the file's modification time by `delta` from what it is now.
void shift_mtime(const fs::path& p, std::chrono::seconds delta) { fs::last_write_time(p, fs::last_write_time(p) + delta); }

// Rewrites the file and moves its time `delta` past the document's stored time.
void rewrite(const TempDir& dir, const std::string& rel, const std::string& bytes, std::chrono::seconds delta) {
  auto before = fs::last_write_time(dir / rel);
  dir.write(rel, bytes);
  fs::last_write_time(dir / rel, before + delta);
}

struct DiskCheck : ::testing::Test {
  TempDir dir;
  AppState app = make_test_app();
  size_t index = 0;
  void SetUp() override {
    open_path(app, dir.write("notes.txt", "one\ntwo\nthree\n"));
    index = active_position(app);
    ASSERT_EQ(app.active().text, "one\ntwo\nthree\n");
    ASSERT_TRUE(app.active().modified_time.has_value());
  }
  Document& doc() { return app.documents[index]; }
};

TEST_F(DiskCheck, UnchangedFileDoesNothing) {
  uint64_t revision = doc().revision;
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().revision, revision);
  EXPECT_TRUE(app.status_message.empty() || app.status_message.find("Reloaded") == std::string::npos);
}

TEST_F(DiskCheck, FirstLookOnlyStoresTheTime) {
  doc().modified_time.reset();
  rewrite(dir, "notes.txt", "changed\n", std::chrono::seconds(5));
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "one\ntwo\nthree\n");
  auto info = file_info(dir / "notes.txt");
  EXPECT_EQ(doc().modified_time, info->modified);
}

TEST_F(DiskCheck, UnmodifiedDocumentIsReloaded) {
  rewrite(dir, "notes.txt", "new\ncontent\n", std::chrono::seconds(5));
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "new\ncontent\n");
  EXPECT_EQ(saved_text_of(doc()), "new\ncontent\n");
  EXPECT_FALSE(is_modified(doc()));
  EXPECT_EQ(doc().line_count, 3u);  // the empty line after the last line feed counts
  EXPECT_EQ(doc().modified_time, file_info(dir / "notes.txt")->modified);
  EXPECT_EQ(app.status_message, "Reloaded notes.txt from disk");
}

TEST_F(DiskCheck, ModifiedDocumentIsFlaggedAndKeepsItsEdits) {
  edit_document_text(doc(), 0, 0, "local ");
  auto stored = doc().modified_time;
  rewrite(dir, "notes.txt", "theirs\n", std::chrono::seconds(5));
  check_active_document_on_disk(app);
  EXPECT_TRUE(doc().changed_on_disk);
  EXPECT_EQ(doc().text, "local one\ntwo\nthree\n");
  EXPECT_EQ(doc().modified_time, stored);
  // Still newer in the next frame: the flag stays until the user answers.
  doc().changed_on_disk = false;
  check_active_document_on_disk(app);
  EXPECT_TRUE(doc().changed_on_disk);
}

TEST_F(DiskCheck, OlderFileTimeIsNotAReason) {
  rewrite(dir, "notes.txt", "older\n", std::chrono::seconds(-100));
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "one\ntwo\nthree\n");
}

TEST_F(DiskCheck, ReloadEmptiesFoldStackAndUndoHistory) {
  // Fold lines 1..2, so the text holds a placeholder and the old lines sit on the stack.
  ASSERT_EQ(fold_regions_into(doc(), {FoldRegion{"", 1, 2, 0}}), 1u);
  set_saved_text(doc(), expanded_text(doc()));
  ASSERT_FALSE(is_modified(doc()));
  EditorState& editor = app.editors[doc().id];
  editor.history.undo.push_back(UndoStep{{TextEdit{0, "", "x"}}});
  ASSERT_FALSE(doc().folded_blocks.empty());

  rewrite(dir, "notes.txt", "fresh\n", std::chrono::seconds(5));
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "fresh\n");
  EXPECT_TRUE(doc().folded_blocks.empty());
  EXPECT_EQ(expanded_text(doc()), "fresh\n");
  EXPECT_TRUE(editor.history.undo.empty());
  EXPECT_TRUE(editor.history.redo.empty());
}

TEST_F(DiskCheck, SuccessfulReloadClearsTheFlag) {
  // Flagged while modified, then the edits were undone by hand: the next change reloads.
  edit_document_text(doc(), 0, 0, "x");
  rewrite(dir, "notes.txt", "theirs\n", std::chrono::seconds(5));
  check_active_document_on_disk(app);
  ASSERT_TRUE(doc().changed_on_disk);
  edit_document_text(doc(), 0, 1, "");
  ASSERT_FALSE(is_modified(doc()));
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "theirs\n");
  EXPECT_FALSE(doc().changed_on_disk);
}

TEST_F(DiskCheck, FailedReloadWaitsForTheFileTimeToMove) {
  rewrite(dir, "notes.txt", std::string("bad \xff bytes\n"), std::chrono::seconds(5));
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "one\ntwo\nthree\n");
  auto failed_at = file_info(dir / "notes.txt")->modified;
  EXPECT_EQ(doc().failed_reload_time, failed_at);

  // Now readable, but with the very same time: it is not read again.
  auto t = fs::last_write_time(dir / "notes.txt");
  dir.write("notes.txt", "good\n");
  fs::last_write_time(dir / "notes.txt", t);
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "one\ntwo\nthree\n");

  // The time moves again: tried, and this time it works.
  shift_mtime(dir / "notes.txt", std::chrono::seconds(1));
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "good\n");
  EXPECT_FALSE(doc().failed_reload_time.has_value());
}

TEST_F(DiskCheck, FileReplacedByAFifoIsNotReadAndKeepsTheText) {
  // Reading a FIFO would block the frame; it is refused like any file that cannot be read.
  auto t = fs::last_write_time(dir / "notes.txt");
  fs::remove(dir / "notes.txt");
  ASSERT_EQ(::mkfifo((dir / "notes.txt").c_str(), 0600), 0);
  fs::last_write_time(dir / "notes.txt", t + std::chrono::seconds(5));
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "one\ntwo\nthree\n");
  EXPECT_TRUE(doc().failed_reload_time.has_value());
}

TEST_F(DiskCheck, MissingFileAndPathlessDocumentAreLeftAlone) {
  fs::remove(dir / "notes.txt");
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "one\ntwo\nthree\n");
  app.documents.push_back(new_untitled_document());
  activate_position(app, app.documents.size() - 1);
  check_active_document_on_disk(app);
  EXPECT_FALSE(app.active().modified_time.has_value());
}

TEST_F(DiskCheck, OnlyTheActiveDocumentIsWatched) {
  open_path(app, dir.write("other.txt", "other\n"));
  ASSERT_NE(active_position(app), index);
  rewrite(dir, "notes.txt", "changed\n", std::chrono::seconds(5));
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "one\ntwo\nthree\n");
  activate_position(app, index);
  check_active_document_on_disk(app);
  EXPECT_EQ(doc().text, "changed\n");
}

}  // namespace
}  // namespace tarn::test
