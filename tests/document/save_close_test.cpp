// The document's own save and reload, over real files: what they change in the document and
// what they report. The app-wide side is tested in tests/window/document_actions_test.cpp.
#include "document/save_close.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/document_edit.h"
#include "support/temp_dir.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Runs write_document and reload_text_from_disk on files in a temporary folder and checks both
// what they return and which document fields they change. Each case starts from text_document,
// which gives a document with text but no path and nothing saved. A success updates the saved text
// and clears changed_on_disk, while a refusal or failure must leave the document's content as it
// was.
Document text_document(std::string text) {
  Document doc = new_untitled_document();
  set_document_text(doc, std::move(text));
  return doc;
}

TEST(WriteDocument, WritesTheGivenTextAndTakesThePath) {
  TempDir s;
  Document doc = text_document("folded");
  doc.changed_on_disk = true;
  // The document holds "folded" but "expanded" is passed in, so the checks below show that the
  // file and the saved text come from the argument.
  SaveOutcome first = write_document(doc, s / "a.txt", "expanded");
  EXPECT_TRUE(first.saved);
  EXPECT_TRUE(first.path_changed);
  EXPECT_EQ(first.message, "Saved " + (s / "a.txt").string());
  EXPECT_EQ(read_file(s / "a.txt"), "expanded");
  EXPECT_EQ(doc.path, s / "a.txt");
  EXPECT_EQ(doc.saved_text, "expanded");
  EXPECT_FALSE(doc.changed_on_disk);
  EXPECT_TRUE(doc.modified_time.has_value());
  EXPECT_FALSE(write_document(doc, s / "a.txt", "again").path_changed);
}

TEST(WriteDocument, RefusalsAndFailuresLeaveTheDocumentAlone) {
  TempDir s;
  Document read_only = text_document("x");
  read_only.read_only = true;
  SaveOutcome refused = write_document(read_only, s / "r.txt", "x");
  EXPECT_FALSE(refused.saved);
  EXPECT_EQ(refused.message, "File is read-only");
  EXPECT_FALSE(fs::exists(s / "r.txt"));

  // A plain file stands where the path needs a folder, so the write can't succeed.
  s.write("file", "not a folder");
  Document doc = text_document("y");
  SaveOutcome failed = write_document(doc, s / "file" / "y.txt", "y");
  EXPECT_FALSE(failed.saved);
  // An rfind from position 0 that returns 0 is a prefix test; the rest of the message is left
  // open.
  EXPECT_EQ(failed.message.rfind("Save failed: ", 0), 0u) << failed.message;
  EXPECT_FALSE(doc.path.has_value());
  EXPECT_EQ(doc.saved_text, "");
}

TEST(ReloadTextFromDisk, TakesUtf8TextOnlyAndDropsTheFoldStack) {
  TempDir s;
  Document doc = text_document("local");
  doc.path = s / "f.txt";
  EXPECT_FALSE(reload_text_from_disk(doc));  // no file yet
  // The byte 0xFF never occurs in UTF-8, so the reload refuses the file and keeps "local".
  s.write("f.txt", "\xff\xfe");
  EXPECT_FALSE(reload_text_from_disk(doc));
  EXPECT_EQ(doc.text, "local");
  s.write("f.txt", "on disk");
  // An empty block is enough: folds belong to the old text, so the reload must drop them.
  doc.folded_blocks.push_back(FoldedBlock{});
  doc.changed_on_disk = true;
  EXPECT_TRUE(reload_text_from_disk(doc));
  EXPECT_EQ(doc.text, "on disk");
  EXPECT_EQ(saved_text_of(doc), "on disk");
  EXPECT_TRUE(doc.folded_blocks.empty());
  EXPECT_FALSE(doc.changed_on_disk);
}

}  // namespace
}  // namespace tarn::test
