// PathKey: the one way paths are compared and used as map keys. Two paths are equal when their
// component sequences are equal: repeated and trailing separators do not count, an inner "."
// does not count (a leading "." of a relative path does), ".." stays, case is significant, and
// nothing is looked up in the file system.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace tarn {

class PathKey {
 public:
  PathKey() = default;
  explicit PathKey(const std::filesystem::path& path);

  // The normalised form: components joined by "/", a leading "/" for absolute paths.
  const std::string& str() const { return key_; }

  friend bool operator==(const PathKey&, const PathKey&) = default;
  friend auto operator<=>(const PathKey&, const PathKey&) = default;

 private:
  std::string key_;
};

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// True when `path` equals `dir` or lies below it (component-wise, no file-system access). A
// ".." that climbs out of `dir` ("dir/../x") means not below; an empty `dir` holds nothing.
bool path_is_under(const std::filesystem::path& path, const std::filesystem::path& dir);

struct PathKeyHash {
  size_t operator()(const PathKey& k) const { return std::hash<std::string>{}(k.str()); }
};

}  // namespace tarn

template <>
struct std::hash<tarn::PathKey> {
  size_t operator()(const tarn::PathKey& k) const { return std::hash<std::string>{}(k.str()); }
};
