// Git's diff output as the editor reads it: the change bars from `git diff -U0` hunk headers
// and the rows of a unified diff shown in a diff document. Any bytes read without crashing; a
// mark is never empty; every line of the diff gives at most one row, every hunk header one.
#include <cstdint>
#include <string_view>

#include "core/diff_line.h"
#include "core/utf8.h"
#include "document/document.h"
#include "fuzz/fuzz_check.h"
#include "git/diff_file.h"
#include "git/git_marks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t lines = 0, headers = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ++lines;
    if (text.substr(pos, 2) == "@@") ++headers;
    pos = end + 1;
  }

  const std::vector<GitLineMark> marks = parse_git_marks(text);
  FUZZ_CHECK(marks.size() <= headers);
  for (const GitLineMark& m : marks) {
    FUZZ_CHECK(m.count > 0);
    if (m.kind == GitLineKind::Deleted) FUZZ_CHECK(m.count == 1 && m.line >= 1);
  }

  const std::vector<DiffLine> rows = parse_unified_diff(text);
  FUZZ_CHECK(rows.size() <= lines);
  const bool valid = is_valid_utf8(text);
  size_t hunk_rows = 0;
  for (const DiffLine& row : rows) {
    FUZZ_CHECK(row.text.find('\n') == std::string::npos);
    if (valid) FUZZ_CHECK(is_valid_utf8(row.text));
    if (row.kind == DiffLineKind::Hunk) ++hunk_rows;
  }
  FUZZ_CHECK(hunk_rows == headers);
  return 0;
}
