#include "git/submodule_status.h"

#include <algorithm>
#include <optional>

#include "core/files.h"
#include "git/git_runner.h"

namespace tarn {

namespace fs = std::filesystem;

namespace {

// The NUL-ended records of a -z listing; a last one without its NUL is left out (cut short).
std::vector<std::string_view> z_records(std::string_view text) {
  std::vector<std::string_view> records;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find('\0', pos);
    if (end == std::string_view::npos) break;
    records.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return records;
}

// A status record and, for a rename or copy, the old name that follows it.
struct StatusRecord {
  std::string text;
  std::optional<std::string> old_name;
  bool header() const { return text.starts_with("## "); }
  bool tracked() const { return !header() && !text.starts_with("??") && !text.starts_with("!!"); }
  std::string_view path() const { return text.size() > 3 ? std::string_view(text).substr(3) : std::string_view(); }
};

struct Walk {
  size_t checked = 0;
  size_t left_out = 0;
  bool listing_cut = false;
};

bool plain_file(const fs::path& path) {
  auto info = link_info(path);
  return info && info->is_regular;
}

// A checked-out submodule: a real folder (not a link to one) holding its ".git".
bool has_work_tree(const fs::path& dir) {
  auto info = link_info(dir);
  if (!info || !info->is_directory) return false;
  auto git = link_info(dir / ".git");
  return git && git->exists;
}

// The submodules of the repository whose top is `top`, by their paths from it: those its
// .gitmodules names that are gitlinks in its index, below `prefix`. Git reads the file as a
// plain configuration file (no includes) and the index as it is; neither runs anything.
std::vector<std::string> submodules_of(const fs::path& cwd, const fs::path& top, std::string_view prefix, Walk& walk) {
  const fs::path listed = top / ".gitmodules";
  // A link or a FIFO under that name is no list of submodules git would read.
  if (!plain_file(listed)) return {};
  auto names = run_git_up_to(cwd,
                             {"config", "--null", "--file", listed.string(), "--get-regexp",
                              "^submodule\\..*\\.path$"},
                             GIT_READ_LIMIT);
  if (!names) return {};
  walk.listing_cut = walk.listing_cut || names->output_cut;
  std::vector<std::string> args = {"ls-files", "-z", "--stage", "--full-name", "--"};
  for (std::string_view entry : z_records(names->out)) {
    const size_t feed = entry.find('\n');
    if (feed == std::string_view::npos) continue;
    const std::string_view path = entry.substr(feed + 1);
    if (path.empty() || !path.starts_with(prefix) || path.size() == prefix.size()) continue;
    args.push_back(git_pathspec(path));
  }
  if (args.size() == 5) return {};
  auto staged = run_git_up_to(cwd, args, GIT_READ_LIMIT);
  if (!staged) return {};
  walk.listing_cut = walk.listing_cut || staged->output_cut;
  return gitlink_paths(staged->out);
}

bool work_tree_changed(const fs::path& dir, int depth, Walk& walk) {
  if (walk.checked >= SUBMODULE_CHECK_LIMIT) {
    ++walk.left_out;
    return false;
  }
  ++walk.checked;
  // Its own filters, named by its own configuration, are switched off.
  auto filters = background_filter_settings(dir);
  if (!filters) return false;
  ProcessRequest request =
      git_request(dir, {"status", "--porcelain=v1", "-z", "--ignore-submodules=dirty"}, GitMode::Background, *filters);
  // Git looks for the repository in the folder itself and never above it, in the project's.
  request.env.emplace_back("GIT_CEILING_DIRECTORIES", dir.parent_path().string());
  // One record tells.
  request.output_limit = 4096;
  auto out = run_process(request);
  if (!out) return false;
  if (!out->out.empty() && (out->success() || out->output_cut)) return true;
  if (!out->success() || depth <= 0) return false;
  for (const std::string& inner : submodules_of(dir, dir, {}, walk)) {
    const fs::path work = dir / inner;
    if (has_work_tree(work) && work_tree_changed(work, depth - 1, walk)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> gitlink_paths(std::string_view listing) {
  std::vector<std::string> paths;
  for (std::string_view record : z_records(listing)) {
    // "<mode> <object> <stage>\t<path>"; a conflict lists a path once per stage.
    const size_t tab = record.find('\t');
    if (tab == std::string_view::npos || !record.starts_with("160000 ")) continue;
    std::string path(record.substr(tab + 1));
    if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
    paths.push_back(std::move(path));
  }
  return paths;
}

std::string with_changed_submodules(std::string_view listing, const std::vector<std::string>& paths) {
  std::vector<StatusRecord> records;
  bool old_name_next = false;
  for (std::string_view record : z_records(listing)) {
    if (old_name_next && !records.empty()) {
      records.back().old_name = std::string(record);
      old_name_next = false;
      continue;
    }
    records.push_back({std::string(record), std::nullopt});
    const char x = record.empty() ? ' ' : record[0], y = record.size() < 2 ? ' ' : record[1];
    old_name_next = !records.back().header() && (x == 'R' || x == 'C' || y == 'R' || y == 'C');
  }
  for (const std::string& path : paths) {
    auto same = std::find_if(records.begin(), records.end(),
                             [&](const StatusRecord& r) { return !r.header() && r.path() == path; });
    if (same != records.end()) {
      if (same->text.size() > 1 && same->text[1] == ' ') same->text[1] = 'M';
      continue;
    }
    // Git lists the tracked changes by path, then the untracked files.
    auto place = std::find_if(records.begin(), records.end(), [&](const StatusRecord& r) {
      return !r.header() && (!r.tracked() || r.path() > std::string_view(path));
    });
    records.insert(place, StatusRecord{" M " + path, std::nullopt});
  }
  std::string out;
  for (const StatusRecord& r : records) {
    out += r.text;
    out += '\0';
    if (r.old_name) {
      out += *r.old_name;
      out += '\0';
    }
  }
  return out;
}

ChangedSubmodules changed_submodules(const fs::path& root, std::string_view prefix) {
  // The repository's top: one ".." for each folder of the prefix.
  fs::path top = root;
  for (char c : prefix)
    if (c == '/') top /= "..";
  Walk walk;
  ChangedSubmodules changed;
  for (const std::string& path : submodules_of(root, top, prefix, walk)) {
    const fs::path work = root / fs::path(path.substr(prefix.size()));
    if (has_work_tree(work) && work_tree_changed(work, SUBMODULE_DEPTH, walk)) changed.paths.push_back(path);
  }
  if (walk.left_out > 0)
    changed.notice = "Git status: " + std::to_string(walk.left_out) + " submodules past the first " +
                     std::to_string(SUBMODULE_CHECK_LIMIT) + " were not looked into for changes";
  else if (walk.listing_cut)
    changed.notice = "Git status: the list of submodules passed " + mib_text(GIT_READ_LIMIT) +
                     "; the rest were not looked into for changes";
  return changed;
}

}  // namespace tarn
