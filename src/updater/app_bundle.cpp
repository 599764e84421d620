/*
 * Accepts a program path as belonging to a bundle by peeling off three parent folders and testing
 * their names; the running program's own path goes through the same test.
 */
#include "updater/app_bundle.h"

#include "platform/paths/paths.h"

namespace tarn {

std::optional<AppBundle> bundle_of_executable(const std::filesystem::path& exe) {
  const std::filesystem::path macos = exe.parent_path();
  const std::filesystem::path contents = macos.parent_path();
  const std::filesystem::path bundle = contents.parent_path();
  const std::string name = bundle.filename().string();
  const std::string file = exe.filename().string();
  if (file.empty() || file == "." || file == ".." || macos.filename() != "MacOS" ||
      contents.filename() != "Contents")
    return std::nullopt;
  // The length test keeps the offset valid and refuses a bare ".app": 4 characters fail, "A.app"
  // with 5 passes.
  if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".app") != 0) return std::nullopt;
  return AppBundle{bundle, file};
}

std::optional<AppBundle> current_app_bundle() {
  const std::optional<std::filesystem::path> exe = executable_path();
  if (!exe) return std::nullopt;
  return bundle_of_executable(*exe);
}

}  // namespace tarn
