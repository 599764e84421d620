// A git repository that names programs everywhere git would look for one: hooks, fsmonitor,
// filters under awkward names, diff drivers, pagers, editors, signing programs, credential
// helpers, a partial clone's fetch over each transport, settings pulled in from other files, a
// submodule of its own. Each program leaves a marker beside the repository when it runs, so a
// test can tell whether anything ran. The automatic git tests (logic, headless frames and the
// real window) open it and expect no marker.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tarn::test {

class HostileRepo {
 public:
  // A committed repository at root() with a bare clone "origin" beside it; then f.txt has line 2
  // changed, and other.txt and sub/g.txt keep their bytes under a newer time (so a status must
  // read them again, through whatever filter they have).
  HostileRepo();

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& folder() const { return dir_.path(); }
  // A program that touches the marker "ran-<name>" and prints the file named by its first
  // argument, if any; a filter's also passes its standard input through. Written at `where`
  // below the temporary folder, or in tools/.
  std::string program(const std::string& name, const std::string& where = {}, bool filter = false);
  // The same for every hook git knows, in `hooks_dir`, markers "ran-<prefix>-<hook>".
  void hooks(const std::filesystem::path& hooks_dir, const std::string& prefix);
  void git(std::vector<std::string> args);
  void config(const std::string& key, const std::string& value);
  // Writes below the temporary folder (not the repository); the full path.
  std::filesystem::path write(const std::string& rel, const std::string& bytes);
  // Makes the repository a partial clone of its remote "origin" at `url` (the bare clone when
  // empty) that lacks other.txt's stored blob, so reading it (its change bars) asks the remote;
  // f.txt reads as before.
  void partial_clone(const std::string& url = {});

  // The markers present, sorted; clear_markers removes them (after the setup's own commits).
  std::vector<std::string> markers() const;
  void clear_markers();

 private:
  TempDir dir_;
  std::filesystem::path root_;
};

// One way a repository names a program. `apply` sets it up; `proof` is a shell command run in the
// repository through which plain git does run it (the setting is live), empty where git only
// runs it on a terminal or never for a command line. A partial-clone row turns the repository
// into one, so only one such row fits a repository.
struct HostileSetting {
  const char* name;
  std::function<void(HostileRepo&)> apply;
  std::string proof;
  bool partial_clone = false;
};
const std::vector<HostileSetting>& hostile_settings();

// Every row at once, with the one partial clone whose fetch runs `remote.origin.uploadpack`.
void apply_every_hostile_setting(HostileRepo& repo);

// Runs `command` with sh in `cwd` with the editor, pager and password variables of the test's
// own environment removed, whatever its exit status.
void run_shell_anyway(const std::string& command, const std::filesystem::path& cwd);

}  // namespace tarn::test
