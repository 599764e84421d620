#include "search/relative_path.h"

#include <algorithm>
#include <vector>

#include "core/utf8.h"

namespace tarn {

// The root's text without trailing separators, for the quick prefix test.
std::string root_prefix(const std::filesystem::path& root) {
  std::string r = root.native();
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

// The path relative to the root, compared component by component; the whole path otherwise.
std::string relative_text(const std::filesystem::path& path, const std::filesystem::path& root, std::string_view prefix) {
  const std::string& p = path.native();
  if (!prefix.empty() && p.size() > prefix.size() && p.compare(0, prefix.size(), prefix) == 0 &&
      (p[prefix.size()] == '/' || prefix == "/")) {
    size_t start = prefix.size();
    while (start < p.size() && p[start] == '/') ++start;
    return utf8_lossy(std::string_view(p).substr(start));
  }
  // Slow path: component by component (repeated separators and "." inside do not count).
  auto parts = [](const std::filesystem::path& x) {
    std::vector<std::string> out;
    bool first = true;
    for (const auto& c : x) {
      const std::string& s = c.native();
      if (s.empty() || (s == "." && !first)) continue;
      out.push_back(s);
      first = false;
    }
    return out;
  };
  auto pp = parts(path), rp = parts(root);
  if (rp.size() <= pp.size() && std::equal(rp.begin(), rp.end(), pp.begin())) {
    std::string rel;
    for (size_t i = rp.size(); i < pp.size(); ++i) {
      if (!rel.empty() && rel.back() != '/') rel += '/';
      rel += pp[i];
    }
    return utf8_lossy(rel);
  }
  return utf8_lossy(p);
}

}  // namespace tarn
