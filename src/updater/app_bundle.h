// The application bundle Tarn runs from: recognised only as <name>.app/Contents/MacOS/<exe>.
// No ImGui here.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace tarn {

struct AppBundle {
  std::filesystem::path bundle;  // the <name>.app folder
  std::string executable;        // <exe>
};

// The bundle holding the program at `exe`, when the path has exactly that shape (a folder
// named ".app" alone is no bundle). Only the path's text is looked at.
std::optional<AppBundle> bundle_of_executable(const std::filesystem::path& exe);
// The bundle of the running program (its resolved path), if any.
std::optional<AppBundle> current_app_bundle();

}  // namespace tarn
