// Applying a downloaded update from the interface: modified documents are asked about first,
// the session is saved before the process ends, and a failed install keeps Tarn running with
// the reason shown.
#include "window/update_actions.h"

#include <gtest/gtest.h>

#include "document/document_edit.h"
#include "support/fixtures.h"
#include "window/modal_actions.h"
#include "window/open_path.h"
#include "updater/update_download.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order, so the two temporary directories must stay above the
// members that use their paths, and both environment overrides are in place before make_test_app()
// runs.
struct ApplyUpdate : ::testing::Test {
  TempDir dir;
  TempDir home;
  ScopedHome scoped{home.path()};
  ScopedEnv marker{"TARN_TEST_MARKER", (dir / "marker").string()};
  AppState app = make_test_app();
  fs::path fresh = dir / "download/Tarn.app";

  void SetUp() override {
    // The fake new version is a script that writes the marker file, so the marker's existence
    // proves that the updated program was launched.
    write_script(fresh / "Contents/MacOS/tarn", "printf started > \"$TARN_TEST_MARKER\"\n");
    // The second field names the installed bundle to replace. It is empty here, and only the
    // failed-install test fills it in.
    app.updater.status = UpdateReady{fresh, std::nullopt, "tarn"};
  }
  fs::path session() const { return home / ".config/tarn/session.json"; }
  size_t open_modified(const std::string& name) {
    open_path(app, dir.write(name, "text\n"));
    // Inserting at the very start leaves "edit text\n" in the buffer while the disk still holds
    // "text\n", so later checks can tell a saved file from an unsaved one.
    edit_document_text(app.active(), 0, 0, "edit ");
    return active_position(app);
  }
  // Runs `step`; the exit status when it ended the process.
  template <class Fn>
  std::optional<int> exit_of(Fn step) {
    // Ending the process arrives here as a ProcessExit exception, so the test survives it. A step
    // that returns normally gives nullopt, which stays distinct from exit status 0.
    try {
      step();
      return std::nullopt;
    } catch (const ProcessExit& e) {
      return e.status;
    }
  }
  // The script runs as a process of its own, so the marker may appear only after the step has
  // ended; hence the wait of up to 60 seconds.
  bool started() { return eventually([&] { return fs::exists(dir / "marker"); }, std::chrono::seconds(60)); }
};

TEST_F(ApplyUpdate, WithNothingModifiedSavesTheSessionAndEnds) {
  EXPECT_EQ(exit_of([&] { act_on_update_request(app, UpdateRequest::Install); }), 0);
  EXPECT_TRUE(fs::exists(session()));
  EXPECT_TRUE(started());
}

TEST_F(ApplyUpdate, ModifiedDocumentsAreAskedAboutFirst) {
  const size_t doc = open_modified("a.txt");
  fs::remove(session());  // opening saved it; the install must not have
  EXPECT_EQ(exit_of([&] { act_on_update_request(app, UpdateRequest::Install); }), std::nullopt);
  ASSERT_TRUE(std::holds_alternative<PromptInstallUpdate>(app.windows.pending_prompt));
  EXPECT_EQ(prompt_text(app), "1 file(s) have unsaved changes. Save before updating?");
  EXPECT_FALSE(fs::exists(session()));

  // Cancel: nothing happens, the update stays ready.
  EXPECT_EQ(exit_of([&] { act_on_prompt_answer(app, PromptAnswer::Cancel); }), std::nullopt);
  EXPECT_TRUE(std::holds_alternative<UpdateReady>(app.updater.status));
  EXPECT_FALSE(fs::exists(dir / "marker"));

  // Save: the document is written, then the update applied.
  app.windows.pending_prompt = PromptInstallUpdate{};
  // The prompt was set by hand, so no second install request is needed, and the document is still
  // modified because Cancel wrote nothing.
  EXPECT_EQ(exit_of([&] { act_on_prompt_answer(app, PromptAnswer::Save); }), 0);
  EXPECT_EQ(read_file(*app.documents[doc].path), "edit text\n");
  EXPECT_TRUE(fs::exists(session()));
  EXPECT_TRUE(started());
}

TEST_F(ApplyUpdate, DontSaveAppliesWithoutWriting) {
  const size_t doc = open_modified("b.txt");
  act_on_update_request(app, UpdateRequest::Install);
  EXPECT_EQ(exit_of([&] { act_on_prompt_answer(app, PromptAnswer::DontSave); }), 0);
  // The edit was only in the buffer, so the file keeps its original text although the update went
  // ahead.
  EXPECT_EQ(read_file(*app.documents[doc].path), "text\n");
  EXPECT_TRUE(started());
}

TEST_F(ApplyUpdate, AFailedInstallKeepsRunningAndSaysWhy) {
  const fs::path current = dir / "Apps/Tarn.app";
  write_script(current / "Contents/MacOS/tarn", "exit 0\n");
  // Nothing is ever created under "gone", so the install has a bundle to replace but no new
  // version to put there.
  app.updater.status = UpdateReady{dir / "gone/Tarn.app", current, "tarn"};
  EXPECT_EQ(exit_of([&] { act_on_update_request(app, UpdateRequest::Install); }), std::nullopt);
  ASSERT_TRUE(std::holds_alternative<UpdateError>(app.updater.status));
  EXPECT_EQ(std::get<UpdateError>(app.updater.status).text,
            "Cannot replace " + current.string() + ": the new version is missing");
  // The failure must leave the installed program in place, since the user is still running it.
  EXPECT_TRUE(fs::exists(current / "Contents/MacOS/tarn"));
}

TEST_F(ApplyUpdate, DownloadStartsOnlyFromAnOffer) {
  app.updater.status = UpdateUpToDate{};
  act_on_update_request(app, UpdateRequest::Download);
  EXPECT_TRUE(std::holds_alternative<UpdateUpToDate>(app.updater.status));
  UpdateInfo info;
  info.version = "0.2.0";  // no digest: the download ends at once, with no network
  app.updater.status = UpdateAvailable{info};
  act_on_update_request(app, UpdateRequest::Download);
  // The status changes as soon as the request is made; the outcome comes later through the message
  // queue.
  EXPECT_TRUE(std::holds_alternative<UpdateDownloading>(app.updater.status));
  std::vector<UpdateMessage> got;
  ASSERT_TRUE(eventually([&] {
    // Each poll moves out whatever has arrived, so `got` lives outside the lambda to collect
    // messages across polls.
    for (UpdateMessage& m : take_download_messages(app.updater)) got.push_back(std::move(m));
    return got.size() == 2;
  }, std::chrono::seconds(60)));
  ASSERT_TRUE(std::holds_alternative<UpdateError>(got[1]));
  EXPECT_EQ(std::get<UpdateError>(got[1]).text, "Update has no checksum");
}

}  // namespace
}  // namespace tarn::test
