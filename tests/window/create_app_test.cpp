// Construction: both restore roads (a command-line path, or the saved project and files) over
// real temporary folders, the sidebar width rule, and what every construction sets up.
#include "window/create_app.h"

#include <gtest/gtest.h>

#include <cmath>

#include "document/document_edit.h"
#include "window/command_registry.h"
#include "window/document_actions.h"
#include "window/open_path.h"
#include "syntax/language.h"
#include "window/session.h"
#include "window/background.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

SessionState quiet_session() {
  SessionState s;
  s.settings.auto_check_updates = false;  // no background thread unless a test asks for one
  return s;
}

AppState construct(const SessionState& session, const std::optional<fs::path>& cli = std::nullopt) {
  AppState app;
  app.exit_process = [](int status) { throw ProcessExit{status}; };
  create_app(app, std::make_shared<GuiHandle>(), session, cli);
  return app;
}

void expect_one_untitled(const AppState& app) {
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_FALSE(app.documents[0].path);
  EXPECT_EQ(active_position(app), 0u);
}

class CreateApp : public ::testing::Test {
 protected:
  CreateApp() : scoped_(home_.path()) {
    project_ = fs::canonical(work_.path()) / "proj";
    fs::create_directories(project_ / "src");
    for (const char* name : {"a.txt", "b.txt", "src/c.md"}) work_.write(std::string("proj/") + name, name);
    saved_ = quiet_session();
    saved_.root = project_;
    saved_.open_files = {project_ / "a.txt"};
    saved_.recent_files = {project_ / "old.txt"};
  }
  TempDir home_, work_;
  ScopedHome scoped_;
  fs::path project_;
  SessionState saved_;
};

TEST_F(CreateApp, CliFolderBecomesTheProject) {
  fs::create_directory_symlink(project_, work_ / "link");
  AppState app = construct(saved_, work_ / "link");
  EXPECT_EQ(app.root, project_);  // canonical: the link resolved
  expect_one_untitled(app);       // the session's files are not reopened
}

TEST_F(CreateApp, CliFileOpensWithItsFolderAsProject) {
  AppState app = construct(saved_, project_ / "src" / ".." / "src" / "c.md");
  EXPECT_EQ(app.root, project_ / "src");
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.documents[0].path, project_ / "src" / "c.md");
  EXPECT_EQ(app.documents[0].text, "src/c.md");
  EXPECT_EQ(active_position(app), 0u);
}

TEST_F(CreateApp, CliMissingPathIsAnUntitledDocumentBoundToIt) {
  const fs::path cli = "notes/plan.md";
  AppState app = construct(saved_, cli);
  EXPECT_FALSE(app.root);
  ASSERT_EQ(app.documents.size(), 1u);
  const Document& doc = app.documents[0];
  EXPECT_EQ(doc.path, cli);  // kept as given, not made absolute
  EXPECT_TRUE(doc.text.empty());
  EXPECT_TRUE(doc.language_pending) << "detected once the first frame is shown";
  EXPECT_EQ(active_position(app), 0u);
  finish_start(app);
  EXPECT_TRUE(app.documents[0].language_pending) << "no frame yet";
  app.ui.frame = 1;
  finish_start(app);
  EXPECT_FALSE(app.documents[0].language_pending);
  EXPECT_EQ(app.documents[0].language, detect_language(cli, ""));
}

// A Markdown file opened at start-up shows its preview beside it; one that does not exist yet is
// made, not opened, and stays in Source when its language is found, and after its first save.
TEST_F(CreateApp, CliMissingMarkdownPathStaysInSource) {
  fs::create_directory(work_ / "notes");
  const fs::path cli = work_ / "notes" / "plan.md";
  AppState app = construct(saved_, cli);
  app.ui.frame = 1;
  finish_start(app);
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.documents[0].language, "Markdown");
  EXPECT_EQ(app.documents[0].markdown_mode, MarkdownMode::Source);

  edit_document_text(app.documents[0], 0, 0, "# Plan\n");
  ASSERT_TRUE(save_document(app, app.documents[0].id, false)) << app.status_message;
  EXPECT_EQ(read_file(cli), "# Plan\n");
  detect_pending_languages(app);
  EXPECT_EQ(app.documents[0].markdown_mode, MarkdownMode::Source);

  // The same file, existing now, opens in Split at the next start.
  AppState again = construct(saved_, cli);
  again.ui.frame = 1;
  finish_start(again);
  EXPECT_EQ(again.documents[0].markdown_mode, MarkdownMode::Split);
}

TEST_F(CreateApp, CliPathThatIsNeitherFileNorFolder) {
  fs::create_symlink(work_ / "nowhere", work_ / "dangling");
  AppState app = construct(saved_, work_ / "dangling");
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.documents[0].path, work_ / "dangling");
  EXPECT_FALSE(app.root);
}

TEST_F(CreateApp, CliPathThatIsNotUtf8) {
  const fs::path cli = work_ / "\xFFnotes.txt";
  AppState app = construct(saved_, cli);
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.documents[0].path, cli);
}

TEST_F(CreateApp, SavedProjectAndFilesComeBack) {
  fs::path a = project_ / "a.txt", b = project_ / "b.txt", c = project_ / "src" / "c.md";
  saved_.root = project_ / "." / "";  // as stored, not made canonical
  saved_.open_files = {a, work_ / "proj" / "gone.txt", b, c};
  saved_.active_file = project_ / "." / "b.txt";  // compared component by component
  AppState app = construct(saved_);
  EXPECT_EQ(app.root, saved_.root);
  ASSERT_EQ(app.documents.size(), 3u);
  EXPECT_EQ(app.documents[0].path, a);
  EXPECT_EQ(app.documents[1].path, b);
  EXPECT_EQ(app.documents[2].path, c);
  EXPECT_EQ(active_position(app), 1u);
  // Each reopened file saved the session, so the file lists what is open now.
  EXPECT_EQ(load_session().open_files, (std::vector<fs::path>{a, b, c}));
}

TEST_F(CreateApp, DeletedActiveFileLeavesTheLastOpenedActive) {
  fs::path a = project_ / "a.txt", b = project_ / "b.txt", c = project_ / "src" / "c.md";
  saved_.open_files = {a, b, c};
  saved_.active_file = b;
  fs::remove(b);
  AppState app = construct(saved_);
  ASSERT_EQ(app.documents.size(), 2u);
  EXPECT_EQ(app.documents[0].path, a);
  EXPECT_EQ(app.documents[1].path, c);
  EXPECT_EQ(active_position(app), 1u);
}

TEST_F(CreateApp, MissingSavedRootFallsBackToTheWorkingFolder) {
  saved_.root = work_ / "deleted";
  saved_.open_files = {(work_ / "deleted" / "x.txt")};
  AppState app = construct(saved_);
  EXPECT_EQ(app.root, fs::current_path());
  expect_one_untitled(app);
}

TEST_F(CreateApp, SavedRootThatIsAFileIsNotAProject) {
  saved_.root = project_ / "a.txt";
  saved_.open_files.clear();
  AppState app = construct(saved_);
  EXPECT_EQ(app.root, fs::current_path());
}

TEST_F(CreateApp, SidebarWidthRule) {
  const std::vector<std::pair<float, float>> cases = {
      {50.0f, 230.0f}, {51.0f, 51.0f}, {50.5f, 50.5f}, {0.0f, 230.0f}, {-10.0f, 230.0f}, {NAN, 230.0f}, {400.0f, 400.0f}};
  for (auto [stored, used] : cases) {
    SessionState s = quiet_session();
    s.sidebar_width = stored;
    EXPECT_EQ(construct(s, project_).layout.sidebar_width, used) << stored;
  }
}

TEST_F(CreateApp, SetsUpEverythingElse) {
  saved_.settings.theme = Theme::Monokai;
  saved_.settings.font_size = 17.0f;
  saved_.recent_projects = {work_ / "elsewhere"};
  auto before = std::chrono::steady_clock::now();
  AppState app = construct(saved_, project_);
  EXPECT_EQ(app.settings, saved_.settings);  // stored as read; the frame applies the look
  EXPECT_EQ(app.palette.results.size(), 47u);
  EXPECT_EQ(app.palette.results.front().command->id, command_registry().front().id);
  EXPECT_TRUE(app.palette.query.empty());
  EXPECT_FALSE(app.palette.open);
  EXPECT_EQ(app.recent.files, saved_.recent_files);
  // set_project_root puts the opened folder in front of the saved recent projects.
  ASSERT_EQ(app.recent.projects.size(), 2u);
  EXPECT_EQ(app.recent.projects[1], work_ / "elsewhere");
  EXPECT_GE(app.terminal.created, before);
  EXPECT_FALSE(app.terminal.session);
  EXPECT_TRUE(app.layout.sidebar_visible);
  EXPECT_EQ(app.layout.drawer_tab, DrawerTab::Terminal);
  EXPECT_TRUE(app.repaint_handle);
  EXPECT_TRUE(std::holds_alternative<UpdateIdle>(app.updater.status));
}

TEST_F(CreateApp, UpdateCheckStartsOnlyWhenAsked) {
  saved_.settings.auto_check_updates = true;
  // Nothing listens there: the check ends at once without leaving the machine.
  ScopedEnv address("TARN_UPDATE_MANIFEST_URL", "https://127.0.0.1:1/version.json");
  AppState app = construct(saved_, project_);
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(app.updater.status));
}

// Once the first frame is shown, the running program removes the download folders earlier
// runs left behind (a quit, a failed install, an update never installed) that nobody uses.
TEST_F(CreateApp, LeftOverDownloadFoldersGoOnceStarted) {
  TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  const fs::path left = tmp / "tarn-update-a1b2c3";
  fs::create_directories(left / "extracted/Tarn.app");
  fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(3));
  AppState app = construct(quiet_session());
  start_background_work(app);
  app.updater.runner = app.background.runner;  // as the program has it from the start
  finish_start(app);  // before the first frame: nothing yet
  EXPECT_TRUE(fs::exists(left));
  app.ui.frame = 1;
  finish_start(app);
  EXPECT_TRUE(eventually([&] { return !fs::exists(left); }, std::chrono::seconds(60)));
  stop_background_work(app);
}

TEST_F(CreateApp, AlwaysAtLeastOneDocument) {
  saved_.open_files = {work_ / "x", work_ / "y"};
  saved_.active_file = work_ / "x";
  expect_one_untitled(construct(saved_));
  expect_one_untitled(construct(quiet_session()));
}

}  // namespace
}  // namespace tarn::test
