/*
 * Tallies added and removed rows in one pass; context and hunk rows count for neither.
 */
#include "git/diff_pane.h"

namespace tarn {

DiffCounts count_diff_lines(const std::vector<DiffLine>& lines) {
  DiffCounts counts;
  for (const DiffLine& l : lines) {
    if (l.kind == DiffLineKind::Added) ++counts.added;
    else if (l.kind == DiffLineKind::Removed) ++counts.removed;
  }
  return counts;
}

}  // namespace tarn
