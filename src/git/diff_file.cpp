#include "git/diff_file.h"

#include <cstdlib>

#include "core/utf8.h"
#include "git/git_runner.h"

namespace tarn {
namespace {

// The start line of "-a,b" or "+c,d" in a hunk header.
uint64_t hunk_start(std::string_view header, char sign) {
  size_t at = header.find(sign, 2);
  if (at == std::string_view::npos) return 1;
  return std::strtoull(std::string(header.substr(at + 1, 20)).c_str(), nullptr, 10);
}

}  // namespace

Status git_stage_file(const std::filesystem::path& root, const std::string& rel_path) {
  auto r = run_git(root, {"add", "--", rel_path});
  if (!r) return make_error(r.error());
  return Ok{};
}

Status git_unstage_file(const std::filesystem::path& root, const std::string& rel_path) {
  auto r = run_git(root, {"reset", "HEAD", "--", rel_path});
  if (!r) return make_error(r.error());
  return Ok{};
}

std::vector<DiffLine> git_diff_file(const std::filesystem::path& root, const std::string& rel_path) {
  auto out = run_process(git_request(root, {"diff", "HEAD", "--", rel_path}));
  if (!out) return {};
  return parse_unified_diff(utf8_lossy(out->out));
}

std::vector<DiffLine> parse_unified_diff(std::string_view text) {
  std::vector<DiffLine> rows;
  uint64_t old_line = 0, new_line = 0;
  bool in_hunk = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.substr(0, 3) == "@@ ") {
      in_hunk = true;
      old_line = hunk_start(line, '-');
      new_line = hunk_start(line, '+');
      rows.push_back(DiffLine{std::nullopt, std::nullopt, std::string(line), DiffLineKind::Hunk});
      continue;
    }
    if (!in_hunk || line.empty()) continue;
    char mark = line[0];
    std::string body(line.substr(1));
    if (mark == '+') rows.push_back(DiffLine{std::nullopt, new_line++, body, DiffLineKind::Added});
    else if (mark == '-') rows.push_back(DiffLine{old_line++, std::nullopt, body, DiffLineKind::Removed});
    else if (mark == ' ') rows.push_back(DiffLine{old_line++, new_line++, body, DiffLineKind::Context});
    else if (mark != '\\') in_hunk = false;  // the next file's headers
  }
  return rows;
}

}  // namespace tarn
