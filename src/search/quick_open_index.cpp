/*
 * Gathers a project's files with a recursive directory walk and ranks them against the typed
 * query. The walk fills `files`; each later refresh rescans that list without touching the disk,
 * so new files show only after another walk. A path scores only if the query's characters occur in
 * order in its relative path, with bonuses for runs, word starts and the file name. ASCII text is
 * scored as bytes and other text as code points, and both routes must keep the same weights.
 */
#include "search/quick_open_index.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/lower_case.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "search/relative_path.h"
#include "search/text_match.h"

namespace tarn {
namespace {

enum class EntryType { File, Directory, Other };

EntryType entry_type(const std::filesystem::path& dir, const dirent* e) {
  switch (e->d_type) {
    case DT_REG: return EntryType::File;
    case DT_DIR: return EntryType::Directory;
    // Some file systems leave the type unset, so only these entries cost an lstat.
    case DT_UNKNOWN: break;
    default: return EntryType::Other;
  }
  struct stat st;
  // lstat reports a link as itself, so it ends as Other; following links could lead the walk round
  // a cycle. An entry that vanished meanwhile is Other too.
  if (::lstat((dir / e->d_name).c_str(), &st) != 0) return EntryType::Other;
  if (S_ISREG(st.st_mode)) return EntryType::File;
  if (S_ISDIR(st.st_mode)) return EntryType::Directory;
  return EntryType::Other;
}

void decode_chars(std::string_view s, std::vector<char32_t>& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t len = 0;
    out.push_back(decode_utf8(s, i, &len));
    // Advances at least one byte even if the decoder reports a length of 0, or the loop would
    // never end.
    i += std::max<size_t>(len, 1);
  }
}

// Taking the earliest place for each character is enough: a later one never leaves more room for
// the rest.
bool is_subsequence(const std::vector<char32_t>& q, const std::vector<char32_t>& s) {
  size_t k = 0;
  for (size_t i = 0; i < s.size() && k < q.size(); ++i)
    if (s[i] == q[k]) ++k;
  return k == q.size();
}

bool is_ascii_text(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

bool is_boundary(char32_t c) { return c == '-' || c == '.' || c == '/' || c == '_'; }

std::string name_text(const std::filesystem::path& path) {
  std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return {};
  return utf8_lossy(name.native());
}

// What one keystroke's pass over the index reuses: the query's characters and scratch buffers.
struct Scorer {
  // The characters of `q_text`; both must be set from the same prepared query, and `q_ascii` with
  // them.
  std::vector<char32_t> q;
  std::string q_text;
  std::string root_text;
  std::vector<char32_t> r, n;

  bool q_ascii = false;

  // The same score over ASCII bytes, lower-cased as they are compared: no copies, no decoding.
  std::optional<int64_t> score_ascii(std::string_view rel, std::string_view name) {
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    int64_t placed = 0;
    size_t k = 0, prev = 0;
    // Each character takes its first place after the previous one, not the best: "c" in "src/c.h"
    // takes the c of "src" for 10, not the one after the slash for 40.
    for (size_t p = 0; p < rel.size() && k < q_text.size(); ++p) {
      if (low(rel[p]) != q_text[k]) continue;
      // `prev` means something only once a character is placed, hence the test of `k`.
      placed += (k > 0 && p == prev + 1) ? 35 : 10;
      if (p == 0 || is_boundary(static_cast<unsigned char>(rel[p - 1]))) placed += 30;
      prev = p;
      ++k;
    }
    if (k < q_text.size()) return std::nullopt;
    int64_t s = 0;
    size_t j = 0;
    for (size_t i = 0; i < name.size() && j < q_text.size(); ++i)
      if (low(name[i]) == q_text[j]) ++j;
    if (j == q_text.size()) s += 80;
    if (name.size() == q_text.size() &&
        std::equal(name.begin(), name.end(), q_text.begin(), [&](char a, char b) { return low(a) == b; }))
      s += 200;
    // "main" against "src/main.cpp": 40 for the m after the slash, 35 for each of the other three,
    // 80 for the name, less 12 / 4, gives 222.
    return s + placed - static_cast<int64_t>(rel.size() / 4);
  }

  std::optional<int64_t> score(std::string_view rel, std::string_view name) {
    if (q_ascii && is_ascii_text(rel) && is_ascii_text(name)) return score_ascii(rel, name);
    // Lowered before decoding, so places and boundaries count in characters of the lowered text;
    // the length penalty still counts the bytes of `rel`.
    decode_chars(lower_case(rel), r);
    // Greedy placement doubles as the subsequence test.
    int64_t placed = 0;
    size_t k = 0;
    size_t prev = 0;
    for (size_t p = 0; p < r.size() && k < q.size(); ++p) {
      if (r[p] != q[k]) continue;
      placed += (k > 0 && p == prev + 1) ? 35 : 10;
      if (p == 0 || is_boundary(r[p - 1])) placed += 30;
      prev = p;
      ++k;
    }
    if (k < q.size()) return std::nullopt;
    std::string lowered_name = lower_case(name);
    decode_chars(lowered_name, n);
    int64_t s = 0;
    if (is_subsequence(q, n)) s += 80;
    if (lowered_name == q_text) s += 200;
    return s + placed - static_cast<int64_t>(rel.size() / 4);
  }
};

}  // namespace

bool quick_open_ignored(std::string_view name) {
  // Only the exact name ".env" is spared; ".env.local" is ignored.
  if (!name.empty() && name[0] == '.' && name != ".env") return true;
  for (std::string_view ignored : QUICK_OPEN_IGNORED_NAMES)
    if (name == ignored) return true;
  return false;
}

void collect_project_files(const std::filesystem::path& dir, std::vector<std::filesystem::path>& files,
                           unsigned depth, const std::atomic<bool>* cancelled) {
  // Tested only on entering a folder, so one already being read is listed to its end and the list
  // can pass the limit.
  if (depth > QUICK_OPEN_MAX_DEPTH || files.size() > QUICK_OPEN_MAX_FILES) return;
  // After cancelling, the folders already open still list their remaining files but descend no
  // further.
  if (cancelled && cancelled->load(std::memory_order_relaxed)) return;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || quick_open_ignored(name)) continue;
    switch (entry_type(dir, e)) {
      case EntryType::File: files.push_back(dir / name); break;
      // The parent's stream stays open during the descent, so the depth limit also bounds the open
      // directories.
      case EntryType::Directory: collect_project_files(dir / name, files, depth + 1, cancelled); break;
      case EntryType::Other: break;
    }
  }
  ::closedir(d);
}

std::string prepare_quick_open_query(std::string_view query) { return lower_case(trim(query)); }

std::optional<QuickOpenMatch> score_path(const std::filesystem::path& path, const std::filesystem::path& root,
                                         std::string_view q) {
  Scorer scorer;
  scorer.q_text = std::string(q);
  scorer.q_ascii = is_ascii_text(q);
  decode_chars(q, scorer.q);
  std::string rel = relative_text(path, root, root_prefix(root));
  std::string name = name_text(path);
  auto s = scorer.score(rel, name);
  if (!s) return std::nullopt;
  return QuickOpenMatch{path, std::move(rel), std::move(name), *s};
}

void refresh_quick_open(QuickOpen& qo) {
  std::string q = prepare_quick_open_query(qo.query);
  if (!qo.root) {
    qo.matches.clear();
    return;
  }
  const std::string prefix = root_prefix(*qo.root);
  qo.matches.clear();
  // No ranking here: the first files in walk order, with the selection back at the top.
  if (q.empty()) {
    for (size_t i = 0; i < qo.files.size() && i < QUICK_OPEN_MAX_ROWS; ++i)
      qo.matches.push_back(
          QuickOpenMatch{qo.files[i], relative_text(qo.files[i], *qo.root, prefix), name_text(qo.files[i]), 0});
    qo.selected = 0;
    return;
  }
  Scorer scorer;
  scorer.q_text = q;
  decode_chars(q, scorer.q);
  // Holds an index instead of a path, so sorting moves no strings.
  struct Scored {
    int64_t score;
    size_t rel_len;
    size_t index;
  };
  std::vector<Scored> scored;
  scorer.q_ascii = is_ascii_text(q);
  std::string rel, name;
  for (size_t i = 0; i < qo.files.size(); ++i) {
    const std::filesystem::path& path = qo.files[i];
    // The usual case without a copy: an ASCII path under the root with a plain last name.
    std::string_view native = path.native();
    // These tests ensure that cutting off the prefix and one slash gives the relative path. A root
    // of "/" fails the slash test and takes the general route below.
    if (scorer.q_ascii && native.size() > prefix.size() + 1 && native.compare(0, prefix.size(), prefix) == 0 &&
        native[prefix.size()] == '/' && native[prefix.size() + 1] != '/' && native.back() != '/' &&
        is_ascii_text(native)) {
      std::string_view r = native.substr(prefix.size() + 1);
      std::string_view n = r.substr(r.rfind('/') == std::string_view::npos ? 0 : r.rfind('/') + 1);
      // name_text gives an empty name for "." and "..", so these go the general way.
      if (n != "." && n != ".." && r.find("//") == std::string_view::npos) {
        if (auto s = scorer.score_ascii(r, n)) scored.push_back({*s, r.size(), i});
        continue;
      }
    }
    rel = relative_text(path, *qo.root, prefix);
    name = name_text(path);
    if (auto s = scorer.score(rel, name)) scored.push_back({*s, rel.size(), i});
  }
  // Higher score first, then the shorter relative path, then index order (a stable order).
  auto better = [](const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.rel_len != b.rel_len) return a.rel_len < b.rel_len;
    return a.index < b.index;
  };
  const size_t keep = std::min(scored.size(), QUICK_OPEN_MAX_ROWS);
  // Only the rows to be shown are put in order. partial_sort is not stable, so the index in
  // `better` settles ties.
  std::partial_sort(scored.begin(), scored.begin() + static_cast<ptrdiff_t>(keep), scored.end(), better);
  for (size_t i = 0; i < keep; ++i) {
    const std::filesystem::path& path = qo.files[scored[i].index];
    qo.matches.push_back(QuickOpenMatch{path, relative_text(path, *qo.root, prefix), name_text(path), scored[i].score});
  }
  // The selection keeps its position, not its file: 7 becomes 2 when three matches remain. The
  // empty case is apart because size() - 1 would wrap.
  qo.selected = qo.matches.empty() ? 0 : std::min(qo.selected, qo.matches.size() - 1);
}

// Without a root the list stays empty and the refresh clears the matches.
void reindex_quick_open(QuickOpen& qo) {
  qo.files.clear();
  if (qo.root) collect_project_files(*qo.root, qo.files, 0);
  refresh_quick_open(qo);
}

}  // namespace tarn
