// The change bars of a file computed here, not by `git diff`: a line diff of the indexed text
// against the saved text, grouped into hunks as `git diff -U0 --inter-hunk-context=0` groups
// them. Comparing in-process means no diff driver, filter or external tool of the repository
// can run. No ImGui here.
#pragma once
#include <string_view>
#include <vector>

#include "document/document.h"

namespace tarn {

// The marks of the changes that turn `old_text` into `new_text`: one per hunk, in order. A hunk
// with no old lines is Added, one with new lines Modified, a pure deletion Deleted at the line
// before it (at least 1). Lines keep their terminator, so a missing final line feed is a change.
// Texts that look binary (a NUL byte in their first 8000 bytes) give no marks.
std::vector<GitLineMark> diff_line_marks(std::string_view old_text, std::string_view new_text);

}  // namespace tarn
