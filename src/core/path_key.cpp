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
  const std::string& p = PathKey(path).str();
  const std::string& d = PathKey(dir).str();
  if (p.size() < d.size() || p.compare(0, d.size(), d) != 0) return false;
  if (p.size() == d.size()) return true;
  return d.back() == '/' || p[d.size()] == '/';
}

}  // namespace tarn
