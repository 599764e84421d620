// Linux file dialogs: zenity run through the process runner with an argument vector, so no
// character of a folder or file name can change what runs. Exit 0 is a choice, exit 1 a
// cancel (an empty result); anything else is an error, told in our own words.
#include <string>
#include <string_view>

#include "core/process.h"
#include "core/utf8.h"
#include "platform/dialogs/dialogs.h"

namespace tarn {
namespace {

constexpr const char* MISSING_ZENITY = "zenity is not installed: file dialogs need it (apt-get install zenity)";

// Joins several chosen files. File names may hold a newline, so the list needs a separator of
// its own: the ASCII unit separator, a control character no one puts in a file name.
constexpr char FILE_SEPARATOR = '\x1f';


// zenity ends its answer with exactly one line feed; a file name may end with one too, so only
// that one is dropped.
std::string_view without_final_newline(std::string_view out) {
  if (!out.empty() && out.back() == '\n') out.remove_suffix(1);
  return out;
}

// Runs zenity with `args` for the `kind` dialog ("file", "save", "folder"): the printed answer,
// none for a cancel, or an error text in our own words. zenity's standard error is never shown:
// it holds the desktop's chatter ("dconf-WARNING …") as often as a reason.
Result<std::optional<std::string>> run_zenity(const char* kind, std::vector<std::string> args) {
  if (!program_on_path("zenity")) return make_error(MISSING_ZENITY);
  ProcessRequest req;
  req.argv.push_back("zenity");
  for (auto& a : args) req.argv.push_back(std::move(a));
  const std::string dialog = std::string("The ") + kind + " dialog";
  auto run = run_process(req);
  if (!run) return make_error(dialog + " could not start: " + run.error());
  const ProcessOutput& r = *run;
  // Without a display zenity also exits with 1; that is a failure, not a cancel.
  if (r.exit_code == 1 && utf8_lossy(r.err).find("cannot open display") != std::string::npos)
    return make_error(dialog + " could not open: there is no display to show it on");
  if (r.exit_code == 1) return std::optional<std::string>();
  if (r.signal) return make_error(dialog + " was ended by signal " + std::to_string(r.signal));
  if (r.exit_code != 0) return make_error(dialog + " failed: zenity ended with status " + std::to_string(r.exit_code));
  std::string_view answer = without_final_newline(r.out);
  if (answer.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::string(answer));
}

// Splits the multiple-file answer. Every chosen path is absolute, so a piece that does not
// start with "/" belonged to the previous name (which held the separator itself).
std::vector<std::filesystem::path> split_paths(const std::string& answer) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= answer.size()) {
    size_t end = answer.find(FILE_SEPARATOR, start);
    if (end == std::string::npos) end = answer.size();
    std::string piece = answer.substr(start, end - start);
    if (!pieces.empty() && (piece.empty() || piece[0] != '/')) pieces.back() += FILE_SEPARATOR + piece;
    else pieces.push_back(std::move(piece));
    start = end + 1;
  }
  std::vector<std::filesystem::path> out;
  for (auto& p : pieces)
    if (!p.empty()) out.emplace_back(std::move(p));
  return out;
}

// GTK opens the folder itself when the proposed name ends with "/".
std::string folder_argument(const std::filesystem::path& dir) {
  std::string s = dir.native();
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}

}  // namespace

Result<std::vector<std::filesystem::path>> pick_files(const std::optional<std::filesystem::path>& start_dir) {
  std::vector<std::string> args = {"--file-selection", "--multiple", std::string("--separator=") + FILE_SEPARATOR};
  if (start_dir && !start_dir->empty()) args.push_back("--filename=" + folder_argument(*start_dir));
  auto answer = run_zenity("file", std::move(args));
  if (!answer) return make_error(answer.error());
  if (!*answer) return std::vector<std::filesystem::path>();
  return split_paths(**answer);
}

Result<std::optional<std::filesystem::path>> pick_save_path(const std::string& default_name,
                                                             const std::optional<std::filesystem::path>& start_dir) {
  std::string proposed = default_name;
  if (start_dir && !start_dir->empty()) proposed = folder_argument(*start_dir) + default_name;
  std::vector<std::string> args = {"--file-selection", "--save", "--confirm-overwrite"};
  if (!proposed.empty()) args.push_back("--filename=" + proposed);
  auto answer = run_zenity("save", std::move(args));
  if (!answer) return make_error(answer.error());
  if (!*answer) return std::optional<std::filesystem::path>();
  return std::optional<std::filesystem::path>(std::filesystem::path(**answer));
}

Result<std::optional<std::filesystem::path>> pick_folder() {
  auto answer = run_zenity("folder", {"--file-selection", "--directory"});
  if (!answer) return make_error(answer.error());
  if (!*answer) return std::optional<std::filesystem::path>();
  return std::optional<std::filesystem::path>(std::filesystem::path(**answer));
}

}  // namespace tarn
