// A path shown relative to the project folder, as text. No ImGui here.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace tarn {

// The root's text without trailing separators, computed once for many calls.
std::string root_prefix(const std::filesystem::path& root);
// The path relative to the root (compared component by component), else the whole path; as
// text with invalid UTF-8 replaced. `prefix` is root_prefix(root).
std::string relative_text(const std::filesystem::path& path, const std::filesystem::path& root, std::string_view prefix);
inline std::string relative_text(const std::filesystem::path& path, const std::filesystem::path& root) {
  return relative_text(path, root, root_prefix(root));
}

}  // namespace tarn
