/*
 * Reduces paths to normalised strings by text alone, then compares those. With both sides
 * normalised, path_is_under needs only a prefix test, a boundary check and a walk over what
 * follows.
 */
#include "core/path_key.h"

#include <string_view>

namespace tarn {

PathKey::PathKey(const std::filesystem::path& path) {
  const std::string& s = path.native();
  bool absolute = !s.empty() && s[0] == '/';
  if (absolute) key_ = "/";
  size_t i = 0;
  bool first = true;
  while (i < s.size()) {
    while (i < s.size() && s[i] == '/') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != '/') ++j;
    if (j > i) {
      std::string_view comp(s.data() + i, j - i);
      // "./a/./b/" becomes "./a/b": only the leading "." of a relative path is kept.
      bool keep = !(comp == "." && !(first && !absolute));
      if (keep) {
        if (!key_.empty() && key_.back() != '/') key_.push_back('/');
        key_.append(comp);
      }
      first = false;
    }
    i = j;
  }
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return PathKey(a) == PathKey(b);
}

bool path_is_under(const std::filesystem::path& path, const std::filesystem::path& dir) {
  const PathKey pk(path), dk(dir);
  const std::string& p = pk.str();
  const std::string& d = dk.str();
  if (d.empty()) return p.empty();
  if (p.size() < d.size() || p.compare(0, d.size(), d) != 0) return false;
  if (p.size() == d.size()) return true;
  size_t rest = d.back() == '/' ? d.size() : d.size() + 1;
  // The prefix must end at a separator: "/ab" starts with "/a" but is not below it.
  if (d.back() != '/' && p[d.size()] != '/') return false;
  // "dir/../x" is not below dir: walk the remainder and fail once ".." climbs out of it.
  int depth = 0;
  while (rest < p.size()) {
    size_t end = p.find('/', rest);
    if (end == std::string::npos) end = p.size();
    std::string_view comp(p.data() + rest, end - rest);
    // Below "dir", "x/../y" counts 1, 0, 1 and stays inside; "x/../../y" reaches -1 and fails.
    depth += comp == ".." ? -1 : 1;
    if (depth < 0) return false;
    rest = end + 1;
  }
  return true;
}

}  // namespace tarn
