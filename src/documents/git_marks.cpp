// FIXME(change bars step): the diff run and its parser come with the change bars step.
#include "documents/git_marks.h"

namespace tarn {

void refresh_git_marks(Document&, const std::optional<std::filesystem::path>&) {}
std::vector<GitLineMark> parse_git_marks(std::string_view) { return {}; }

}  // namespace tarn
