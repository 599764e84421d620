// macOS file dialogs: AppleScript's choose-file commands run by osascript. Folder and file
// names are passed as the script's arguments (argv), never pasted into the script text, so no
// character of a name can change what runs. A cancel (error -128) is an empty result.
#include <string>
#include <string_view>

#include "core/process.h"
#include "core/utf8.h"
#include "platform/dialogs/dialogs.h"

namespace tarn {
namespace {

// Joins several chosen files; see the Linux dialogs for why a control character.
constexpr char FILE_SEPARATOR = '\x1f';

// `kind` names the dialog in the error texts ("file", "save", "folder"), which are our own words.
Result<std::optional<std::string>> run_script(const char* kind, const std::vector<std::string>& lines,
                                              const std::vector<std::string>& args) {
  const std::string dialog = std::string("The ") + kind + " dialog";
  ProcessRequest req;
  req.argv = {"osascript"};
  for (const auto& l : lines) {
    req.argv.push_back("-e");
    req.argv.push_back(l);
  }
  for (const auto& a : args) req.argv.push_back(a);
  auto run = run_process(req);
  if (!run) return make_error(dialog + " could not start: " + run.error());
  if (run->exit_code != 0) {
    if (utf8_lossy(run->err).find("-128") != std::string::npos) return std::optional<std::string>();
    if (run->signal) return make_error(dialog + " was ended by signal " + std::to_string(run->signal));
    return make_error(dialog + " failed: osascript ended with status " + std::to_string(run->exit_code));
  }
  std::string_view out = run->out;
  if (!out.empty() && out.back() == '\n') out.remove_suffix(1);  // osascript's own line end
  if (out.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::string(out));
}

std::string location_clause(bool given) { return given ? " default location (POSIX file (item 1 of argv))" : ""; }

}  // namespace

Result<std::vector<std::filesystem::path>> pick_files(const std::optional<std::filesystem::path>& start_dir) {
  bool at = start_dir && !start_dir->empty();
  std::vector<std::string> args;
  if (at) args.push_back(start_dir->string());
  auto answer = run_script("file", {"on run argv",
                            "set chosen to choose file" + location_clause(at) + " with multiple selections allowed",
                            "set out to \"\"",
                            "repeat with f in chosen",
                            "set out to out & POSIX path of f & (ASCII character 31)",
                            "end repeat",
                            "return out",
                            "end run"},
                           args);
  if (!answer) return make_error(answer.error());
  std::vector<std::filesystem::path> out;
  if (!*answer) return out;
  const std::string& s = **answer;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find(FILE_SEPARATOR, start);
    if (end == std::string::npos) end = s.size();
    if (end > start) out.emplace_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

Result<std::optional<std::filesystem::path>> pick_save_path(const std::string& default_name,
                                                             const std::optional<std::filesystem::path>& start_dir) {
  bool at = start_dir && !start_dir->empty();
  std::vector<std::string> args = {at ? start_dir->string() : std::string(), default_name};
  auto answer = run_script("save", {"on run argv",
                            "set chosen to choose file name default name (item 2 of argv)" + location_clause(at),
                            "return POSIX path of chosen",
                            "end run"},
                           args);
  if (!answer) return make_error(answer.error());
  if (!*answer) return std::optional<std::filesystem::path>();
  return std::optional<std::filesystem::path>(std::filesystem::path(**answer));
}

Result<std::optional<std::filesystem::path>> pick_folder() {
  auto answer = run_script("folder", {"on run argv", "return POSIX path of (choose folder)", "end run"}, {});
  if (!answer) return make_error(answer.error());
  if (!*answer) return std::optional<std::filesystem::path>();
  return std::optional<std::filesystem::path>(std::filesystem::path(**answer));
}

}  // namespace tarn
