/*
 * Runs real commands for tests, builds documents and a whole app in memory, and polls until
 * background viewers have finished. The git helpers all go through run_ok, which records a failure
 * on the running test but still returns, so callers carry on with whatever output there was. The
 * two waiting helpers call settle_viewer_openings on each poll, as no frame is running to do it
 * for them. ScopedHome changes variables of the whole process and puts them back when it ends.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/process.h"
#include "document/document_edit.h"
#include "window/document_pane.h"
#include "viewers/picture_load.h"
#include "window/create_app.h"

namespace tarn::test {

std::string run_ok(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
  ProcessRequest req;
  req.argv = argv;
  if (!cwd.empty()) req.working_dir = cwd;
  auto r = run_process(req);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  // EXPECT_TRUE does not leave the function, and a request that failed has no exit code or output
  // to read.
  if (!r) return {};
  EXPECT_EQ(r->exit_code, 0) << argv[0] << ": " << r->err;
  return r->out;
}

std::string git_output(const std::filesystem::path& repo, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"git"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out = run_ok(argv, repo);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void init_git_repo(const std::filesystem::path& dir) {
  run_ok({"git", "init", "-q", "-b", "main"}, dir);
  run_ok({"git", "config", "user.email", "test@example.com"}, dir);
  run_ok({"git", "config", "user.name", "Test"}, dir);
  run_ok({"git", "config", "commit.gpgsign", "false"}, dir);
}

Document document_with_text(const std::string& text) {
  Document doc;
  set_document_text(doc, text);
  return doc;
}

void finish_picture_loads(AppState& app) {
  using namespace std::chrono_literals;
  // Outcomes are taken before the flags are read, since settling may close documents and change
  // the list.
  auto loading = [&] {
    settle_viewer_openings(app);
    for (const Document& d : app.documents)
      if (const auto* v = std::get_if<ImageView>(&d.kind); v && v->loading) return true;
    return false;
  };
  EXPECT_TRUE(eventually([&] { return !loading(); }, std::chrono::seconds(120))) << "a picture helper never finished";
  // The result is dropped on purpose of the check above: threads still alive at the time limit do
  // not fail the test.
  eventually([] { return running_picture_loads() == 0; }, std::chrono::seconds(120));
}

void finish_pdf_opening(AppState& app) {
  auto opening = [&] {
    settle_viewer_openings(app);
    for (const Document& d : app.documents)
      if (const auto* v = std::get_if<PdfView>(&d.kind); v && v->opening) return true;
    return false;
  };
  EXPECT_TRUE(eventually([&] { return !opening(); }, std::chrono::seconds(120))) << "a PDF helper never answered";
}

AppState make_test_app() {
  AppState app;
  app.exit_process = [](int status) { throw ProcessExit{status}; };
  SessionState session;
  session.settings.auto_check_updates = false;
  create_app(app, std::make_shared<GuiHandle>(), session, std::nullopt);
  return app;
}

ScopedHome::ScopedHome(const std::filesystem::path& home) {
  // A null pointer (unset) is kept apart from an empty value, so the destructor can restore either
  // exactly.
  const char* h = std::getenv("HOME");
  const char* x = std::getenv("XDG_CONFIG_HOME");
  had_home_ = h != nullptr;
  had_xdg_ = x != nullptr;
  if (h) old_home_ = h;
  if (x) old_xdg_ = x;
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
}

ScopedHome::~ScopedHome() {
  if (had_home_) ::setenv("HOME", old_home_.c_str(), 1);
  else ::unsetenv("HOME");
  if (had_xdg_) ::setenv("XDG_CONFIG_HOME", old_xdg_.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace tarn::test
