#include "git/diff_file.h"

#include "core/decimal.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "git/git_runner.h"

namespace tarn {
namespace {

// "-12,3" or "+7": the start line; 1 for anything unreadable.
uint64_t range_start(std::string_view word, char sign) {
  while (!word.empty() && word.front() == sign) word.remove_prefix(1);
  return parse_decimal(word.substr(0, word.find(','))).value_or(1);
}

}  // namespace

FileDiff git_diff_file(const std::filesystem::path& root, const std::string& rel_path) {
  // Shown without being asked for each time (a diff document refreshes with the status), so it
  // runs as the other automatic reads do: no hook, no clean filter over the work tree, no diff
  // program, and no status run inside a submodule (whose own configuration names its own filters).
  const std::vector<std::string> args = {"diff",         "--no-ext-diff", "--no-textconv", "--ignore-submodules=dirty",
                                         "HEAD",         "--",            git_pathspec(rel_path)};
  auto filters = background_filter_settings(root);
  if (!filters) return {{}, "Diff not read: " + filters.error()};
  ProcessRequest request = git_request(root, args, GitMode::Background, *filters);
  request.output_limit = GIT_DIFF_LIMIT;
  auto out = run_process(request);
  if (!out) return {};
  std::string_view text = out->out;
  FileDiff diff;
  if (out->output_cut) {
    // A line cut in two would show as a line the file does not hold.
    text = text.substr(0, text.rfind('\n') + 1);
    diff.cut_notice = "Diff cut at " + mib_text(GIT_DIFF_LIMIT) + ": the rest is not shown";
  }
  size_t rows = 0, end = 0;
  while (end < text.size() && rows < DIFF_ROW_LIMIT) {
    const size_t feed = text.find('\n', end);
    end = feed == std::string_view::npos ? text.size() : feed + 1;
    ++rows;
  }
  if (end < text.size()) {
    text = text.substr(0, end);
    diff.cut_notice = "Diff cut at " + std::to_string(DIFF_ROW_LIMIT) + " lines: the rest is not shown";
  }
  diff.lines = parse_unified_diff(utf8_lossy(text));
  return diff;
}

std::vector<std::string_view> hunk_range_words(std::string_view line) {
  if (!line.starts_with("@@")) return {};
  const size_t second = line.find("@@", 2);
  return white_space_words(line.substr(2, second == std::string_view::npos ? std::string_view::npos : second - 2));
}

std::vector<DiffLine> parse_unified_diff(std::string_view text) {
  std::vector<DiffLine> rows;
  uint64_t old_line = 0, new_line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if ((line.size() >= 10 && line.starts_with("diff --git")) || (line.size() >= 6 && line.starts_with("index ")) ||
        (line.size() >= 4 && (line.starts_with("--- ") || line.starts_with("+++ "))))
      continue;
    if (line.starts_with("@@")) {
      const std::vector<std::string_view> w = hunk_range_words(line);
      if (w.size() >= 2) {
        old_line = range_start(w[0], '-');
        new_line = range_start(w[1], '+');
      }
      rows.push_back(DiffLine{std::nullopt, std::nullopt, std::string(line), DiffLineKind::Hunk});
      continue;
    }
    const char mark = line.empty() ? '\0' : line[0];
    if (mark == ' ') {
      rows.push_back(DiffLine{old_line++, new_line++, std::string(line.substr(1)), DiffLineKind::Context});
    } else if (mark == '+') {
      rows.push_back(DiffLine{std::nullopt, new_line++, std::string(line.substr(1)), DiffLineKind::Added});
    } else if (mark == '-') {
      rows.push_back(DiffLine{old_line++, std::nullopt, std::string(line.substr(1)), DiffLineKind::Removed});
    } else {
      rows.push_back(DiffLine{old_line++, new_line++, std::string(line), DiffLineKind::Context});
    }
  }
  return rows;
}

}  // namespace tarn
