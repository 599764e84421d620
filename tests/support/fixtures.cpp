#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/process.h"
#include "document/document_edit.h"
#include "window/create_app.h"

namespace tarn::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tarn-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restore write permission first so read-only fixtures can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& rel, const std::string& bytes) const {
  auto p = path_ / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string run_ok(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
  ProcessRequest req;
  req.argv = argv;
  if (!cwd.empty()) req.working_dir = cwd;
  auto r = run_process(req);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  if (!r) return {};
  EXPECT_EQ(r->exit_code, 0) << argv[0] << ": " << r->err;
  return r->out;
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

AppState make_test_app() {
  AppState app;
  app.exit_process = [](int status) { throw ProcessExit{status}; };
  SessionState session;
  session.settings.auto_check_updates = false;
  create_app(app, std::make_shared<GuiHandle>(), session, std::nullopt);
  return app;
}

ScopedHome::ScopedHome(const std::filesystem::path& home) {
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
