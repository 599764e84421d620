// Test fixtures over the logic: real git repositories, documents, a fresh AppState; the
// temporary folders and files come from temp_dir.h.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "window/app_state.h"

namespace tarn::test {

// Runs a command (argument vector) and fails the test when it does not exit with 0.
std::string run_ok(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {});

// `git <args>` in `repo`, which must succeed: its output without the line feeds that end it.
std::string git_output(const std::filesystem::path& repo, const std::vector<std::string>& args);

// `git init` with a fixed identity, in `dir`.
void init_git_repo(const std::filesystem::path& dir);

// A text document holding `text` (line index and revision kept as the editor expects).
Document document_with_text(const std::string& text);

// An AppState as create_app would make it with default settings, no files, a GuiHandle and an
// exit hook that throws ProcessExit instead of ending the test process.
struct ProcessExit {
  int status;
};
AppState make_test_app();

// A jump to `offset` in the active document, as find, go to line and search picks ask for one.
inline std::optional<PendingJump> jump_in_active(const AppState& app, size_t offset) {
  return PendingJump{app.active().id, offset};
}

// Waits (bounded, generously) until every picture document's helper is done and its outcome
// is taken as a frame would take it (a picture that could not be decoded is closed, its reason
// on the status line); then waits for the helpers' threads to end.
void finish_picture_loads(AppState& app);
// Waits (bounded, generously) until every PDF document's helper has parsed it or failed, and
// takes that outcome as a frame would (no page is rendered before a frame shows the pages; a
// PDF that could not be opened is closed, its reason on the status line).
void finish_pdf_opening(AppState& app);

// Points HOME and XDG_CONFIG_HOME at a folder for the life of the object.
class ScopedHome {
 public:
  explicit ScopedHome(const std::filesystem::path& home);
  ~ScopedHome();

 private:
  std::string old_home_, old_xdg_;
  bool had_home_, had_xdg_;
};

}  // namespace tarn::test
