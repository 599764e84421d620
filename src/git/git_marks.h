// The editor's git change bars: the saved file, in the form git would store it (its built-in
// conversions: encoding, line endings, ident; stored_form.h), against its index entry (read
// with `git cat-file`, compared in-process, so no filter, diff driver or tool of the repository
// runs), refreshed at most every 1.5 s per shown document. The frame asks for them through the
// task runner (window/background_git.h); refresh_git_marks is the same on the calling thread.
// No ImGui here.
#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/process.h"
#include "document/document.h"

namespace tarn {

// A refresh is due only when strictly more than this has passed since the last one.
inline constexpr std::chrono::nanoseconds GIT_MARKS_INTERVAL = std::chrono::milliseconds(1500);

// True when `doc` was never refreshed or its last refresh is more than GIT_MARKS_INTERVAL ago.
bool git_marks_due(const Document& doc, std::chrono::steady_clock::time_point now);

// The document's path relative to the project folder, when it lies strictly below it
// (component-wise, nothing looked up on disk); none otherwise.
std::optional<std::filesystem::path> path_below_root(const std::filesystem::path& path,
                                                     const std::filesystem::path& root);


// The arguments of the git run that prints the index entry of a path relative to the project
// folder (after git's own global options).
std::vector<std::string> git_marks_blob_args(const std::filesystem::path& relative);

// The run that prints the stored object `blob` (an index entry's), holding no more of it than
// TEXT_FILE_LIMIT: git is ended there however far the object inflates, and the read fails, so
// an entry larger than any text document gives no bars.
ProcessRequest index_blob_request(const std::filesystem::path& root, std::string_view blob);

// The marks of the file's unstaged changes (`relative` below `root`), by value so a background
// job can run it; none when git cannot start or fails. Never writes to the repository.
std::optional<std::vector<GitLineMark>> read_git_marks(const std::filesystem::path& root,
                                                       const std::filesystem::path& relative);

struct GitMarksReading {
  std::optional<std::vector<GitLineMark>> marks;  // none: git failed, or `unchanged`
  // What the marks were computed from: the index entry's object and the saved file's size and
  // time. While it stays the same the marks cannot change. Empty when unknown.
  std::string stamp;
  bool unchanged = false;  // the stamp equals the one asked with: keep the marks shown
};

// read_git_marks, except that when the file and its index entry still match `last` it answers
// `unchanged` after one small git run, reading neither the file nor the blob.
GitMarksReading read_git_marks_since(const std::filesystem::path& root, const std::filesystem::path& relative,
                                     std::string_view last);

// When due: stamps the refresh time, then replaces the marks with those of the file's unstaged
// changes, or empties them (no project folder, no path, a path outside the folder, git missing
// or failing). Never writes to the repository. Uses the steady clock.
void refresh_git_marks(Document& doc, const std::optional<std::filesystem::path>& root);
void refresh_git_marks(Document& doc, const std::optional<std::filesystem::path>& root,
                       std::chrono::steady_clock::time_point now);

// The marks of `git diff -U0` output, one per hunk header, in order (what the bars showed when
// git compared the files; kept for reading such output).
std::vector<GitLineMark> parse_git_marks(std::string_view diff_output);

}  // namespace tarn
