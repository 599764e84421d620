#include "git/git_marks.h"

#include <algorithm>

#include "core/files.h"
#include "core/path_key.h"
#include "core/utf8.h"
#include "core/decimal.h"
#include "core/white_space.h"
#include "git/diff_file.h"
#include "git/git_runner.h"
#include "git/line_diff.h"
#include "git/stored_form.h"

namespace tarn {
namespace {

// The text after the first comma, up to a second comma; none without a comma.
std::optional<std::string_view> count_part(std::string_view range) {
  const size_t comma = range.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view rest = range.substr(comma + 1);
  return rest.substr(0, rest.find(','));
}

std::optional<GitLineMark> parse_hunk_header(std::string_view line) {
  if (line.substr(0, 2) != "@@") return std::nullopt;
  const std::vector<std::string_view> w = hunk_range_words(line);
  if (w.size() < 2) return std::nullopt;
  std::string_view old_range = w[0], new_range = w[1];
  while (!old_range.empty() && old_range.front() == '-') old_range.remove_prefix(1);
  while (!new_range.empty() && new_range.front() == '+') new_range.remove_prefix(1);

  const std::optional<std::string_view> old_count_text = count_part(old_range);
  const bool old_zero = old_count_text && parse_decimal(*old_count_text) == std::optional<uint64_t>(0);
  const uint64_t new_start = parse_decimal(new_range.substr(0, new_range.find(','))).value_or(1);
  const std::optional<std::string_view> new_count_text = count_part(new_range);
  const uint64_t new_count = new_count_text ? parse_decimal(*new_count_text).value_or(1) : 1;

  if (old_zero && new_count != 0) return GitLineMark{new_start, new_count, GitLineKind::Added};
  if (new_count != 0) return GitLineMark{new_start, new_count, GitLineKind::Modified};
  return GitLineMark{std::max<uint64_t>(new_start, 1), 1, GitLineKind::Deleted};
}

}  // namespace

bool git_marks_due(const Document& doc, std::chrono::steady_clock::time_point now) {
  return !doc.git_marks_refreshed || now - *doc.git_marks_refreshed > GIT_MARKS_INTERVAL;
}

std::optional<std::filesystem::path> path_below_root(const std::filesystem::path& path,
                                                     const std::filesystem::path& root) {
  if (!path_is_under(path, root)) return std::nullopt;
  // Both keys are normalised the same way, so the root's key is a component prefix of the path's.
  const std::string full = PathKey(path).str();
  const std::string base = PathKey(root).str();
  if (full.size() <= base.size()) return std::nullopt;  // the folder itself
  std::string rest = full.substr(base.size());
  if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  // "sub/.." names the folder itself: a diff of it would mark other files' changes.
  std::filesystem::path relative = std::filesystem::path(rest).lexically_normal();
  if (!relative.has_filename() || relative == "." || *relative.begin() == "..") return std::nullopt;
  return relative;
}

std::vector<std::string> git_marks_blob_args(const std::filesystem::path& relative) {
  // ":0:./path" is the index entry of a path relative to the working folder. cat-file prints the
  // stored bytes: no filter, text conversion or diff driver is involved. The path goes to git as
  // its bytes: a name that is not UTF-8 still names the same file.
  return {"cat-file", "blob", ":0:./" + relative.native()};
}

ProcessRequest index_blob_request(const std::filesystem::path& root, std::string_view blob) {
  ProcessRequest request = git_request(root, {"cat-file", "blob", std::string(blob)}, GitMode::Background);
  request.output_limit = TEXT_FILE_LIMIT;
  return request;
}

void refresh_git_marks(Document& doc, const std::optional<std::filesystem::path>& root) {
  refresh_git_marks(doc, root, std::chrono::steady_clock::now());
}

void refresh_git_marks(Document& doc, const std::optional<std::filesystem::path>& root,
                       std::chrono::steady_clock::time_point now) {
  if (!git_marks_due(doc, now)) return;
  doc.git_marks_refreshed = now;
  doc.git_marks_stamp.clear();
  std::optional<std::filesystem::path> relative;
  if (root && doc.path) relative = path_below_root(*doc.path, *root);
  if (!relative) {
    doc.git_marks.clear();
    return;
  }
  doc.git_marks = read_git_marks(*root, *relative).value_or(std::vector<GitLineMark>{});
}

std::optional<std::vector<GitLineMark>> read_git_marks(const std::filesystem::path& root,
                                                       const std::filesystem::path& relative) {
  return read_git_marks_since(root, relative, {}).marks;
}

GitMarksReading read_git_marks_since(const std::filesystem::path& root, const std::filesystem::path& relative,
                                     std::string_view last) {
  // The saved file (not the buffer) against the index, as `git diff` compares them; a link or
  // anything else that is not a regular file gets no bars. A file over the text limit is never a
  // text document, so it never gets bars.
  const std::filesystem::path file = root / relative;
  auto entry = link_info(file);
  if (!entry || !entry->is_regular || entry->size > TEXT_FILE_LIMIT) return {};
  // Git answers first: outside a repository (or for an untracked file) the file is never read.
  std::vector<std::string> args = git_marks_blob_args(relative);
  auto object = run_git(root, {"rev-parse", "--verify", "--quiet", args.back()}, GitMode::Background);
  if (!object) return {};
  const std::string_view blob = trim(object->out);
  if (blob.empty()) return {};
  const FileTime modified = entry->modified.value_or(FileTime{});
  std::string stamp = std::string(blob) + " " + std::to_string(entry->size) + " " + std::to_string(modified.seconds) +
                      "." + std::to_string(modified.nanoseconds);
  if (stamp == last) return {std::nullopt, std::move(stamp), true};
  auto indexed = run_git(index_blob_request(root, blob));
  if (!indexed) return {};
  auto saved = read_regular_file(file, TEXT_FILE_LIMIT);
  if (!saved) return {};
  // Written again between the two looks: no stamp, so the next refresh compares afresh.
  auto after = link_info(file);
  if (!after || after->size != entry->size || after->modified != entry->modified) stamp.clear();
  // Compared as git stores it: a file checked out with CR LF endings, in UTF-16 or with its
  // "$Id: … $" filled in is unmodified when git turns it back into its entry. A file equal to
  // its entry has no bars whatever its rules, and git need not be asked for them.
  std::string stored = std::move(*saved);
  if (stored != indexed->out) stored = read_stored_form(root, relative, std::move(stored), indexed->out);
  return {diff_line_marks(indexed->out, stored), std::move(stamp), false};
}

std::vector<GitLineMark> parse_git_marks(std::string_view diff_output) {
  std::vector<GitLineMark> marks;
  size_t pos = 0;
  while (pos < diff_output.size()) {
    size_t end = diff_output.find('\n', pos);
    if (end == std::string_view::npos) end = diff_output.size();
    std::string_view line = diff_output.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto mark = parse_hunk_header(line)) marks.push_back(*mark);
    pos = end + 1;
  }
  return marks;
}

}  // namespace tarn
