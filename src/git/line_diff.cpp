// Myers' O(ND) diff over line numbers, after the common head and tail are cut off. Past a bound
// on the number of edits the rest is taken as one changed block, so a rewritten file costs
// bounded memory (the bars then show one long change, which is what the user sees anyway).
#include "git/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tarn {
namespace {

// Edits beyond this take the whole middle as changed: the trace holds about D² numbers.
constexpr int MAX_EDITS = 2000;

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return lines;
}

bool looks_binary(std::string_view text) { return text.substr(0, 8000).find('\0') != std::string_view::npos; }

// Marks deleted[] (old lines) and inserted[] (new lines) along a shortest edit script of a → b;
// false when it needs more than MAX_EDITS edits.
bool myers(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, std::vector<char>& deleted,
           std::vector<char>& inserted) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  // trace[d][k + d]: the furthest x on diagonal k (x - y) after d edits.
  std::vector<std::vector<int>> trace;
  int found = -1;
  for (int d = 0; d <= std::min(n + m, MAX_EDITS) && found < 0; ++d) {
    std::vector<int> v(static_cast<size_t>(2 * d + 1), 0);
    for (int k = -d; k <= d; k += 2) {
      int x = 0;
      if (d > 0) {
        const std::vector<int>& prev = trace.back();
        auto at = [&](int kk) { return prev[static_cast<size_t>(kk + d - 1)]; };
        x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      }
      int y = x - k;
      while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) ++x, ++y;
      v[static_cast<size_t>(k + d)] = x;
      if (x >= n && y >= m) found = d;
    }
    trace.push_back(std::move(v));
  }
  if (found < 0) return false;
  int x = n, y = m;
  for (int d = found; d > 0; --d) {
    const std::vector<int>& prev = trace[static_cast<size_t>(d - 1)];
    auto at = [&](int kk) { return prev[static_cast<size_t>(kk + d - 1)]; };
    const int k = x - y;
    const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
    const int prev_k = down ? k + 1 : k - 1;
    const int prev_x = at(prev_k);
    const int prev_y = prev_x - prev_k;
    if (down) inserted[static_cast<size_t>(prev_y)] = 1;
    else deleted[static_cast<size_t>(prev_x)] = 1;
    x = prev_x;
    y = prev_y;
  }
  return true;
}

}  // namespace

std::vector<GitLineMark> diff_line_marks(std::string_view old_text, std::string_view new_text) {
  if (looks_binary(old_text) || looks_binary(new_text)) return {};
  const std::vector<std::string_view> old_lines = split_lines(old_text), new_lines = split_lines(new_text);
  size_t head = 0;
  while (head < old_lines.size() && head < new_lines.size() && old_lines[head] == new_lines[head]) ++head;
  size_t tail = 0;
  while (tail < old_lines.size() - head && tail < new_lines.size() - head &&
         old_lines[old_lines.size() - 1 - tail] == new_lines[new_lines.size() - 1 - tail])
    ++tail;
  const size_t n = old_lines.size() - head - tail, m = new_lines.size() - head - tail;

  // Lines as numbers, so that the diff compares integers.
  std::unordered_map<std::string_view, uint32_t> ids;
  auto number = [&](std::string_view line) { return ids.emplace(line, static_cast<uint32_t>(ids.size())).first->second; };
  std::vector<uint32_t> a(n), b(m);
  for (size_t i = 0; i < n; ++i) a[i] = number(old_lines[head + i]);
  for (size_t j = 0; j < m; ++j) b[j] = number(new_lines[head + j]);
  std::vector<char> deleted(n, 0), inserted(m, 0);
  if (!myers(a, b, deleted, inserted)) {
    std::fill(deleted.begin(), deleted.end(), 1);
    std::fill(inserted.begin(), inserted.end(), 1);
  }

  std::vector<GitLineMark> marks;
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && !deleted[i] && !inserted[j]) {
      ++i, ++j;
      continue;
    }
    const size_t old_start = i, new_start = j;
    while (i < n && deleted[i]) ++i;
    while (j < m && inserted[j]) ++j;
    const uint64_t old_count = i - old_start, new_count = j - new_start;
    const uint64_t line = head + new_start + 1;
    if (old_count == 0) marks.push_back({line, new_count, GitLineKind::Added});
    else if (new_count != 0) marks.push_back({line, new_count, GitLineKind::Modified});
    else marks.push_back({std::max<uint64_t>(line - 1, 1), 1, GitLineKind::Deleted});
  }
  return marks;
}

}  // namespace tarn
