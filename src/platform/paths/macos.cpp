/*
 * Derives the settings folder from HOME on each call, but asks dyld for the program's path once
 * and keeps the answer, even a failure.
 */
#include <mach-o/dyld.h>

#include <cstdlib>
#include <vector>

#include "platform/paths/paths.h"

namespace tarn {

std::optional<std::filesystem::path> settings_folder() {
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return std::nullopt;
  return std::filesystem::path(home) / "Library" / "Application Support" / "tarn";
}

std::optional<std::filesystem::path> executable_path() {
  // The program's own file cannot change while it runs: resolved once.
  static const std::optional<std::filesystem::path> exe = []() -> std::optional<std::filesystem::path> {
    uint32_t size = 0;
    // With size 0 the call fails but writes the size needed.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return std::nullopt;
    std::error_code ec;
    // dyld's path may hold symlinks; canonical resolves them and needs the file to exist.
    auto resolved = std::filesystem::canonical(buffer.data(), ec);
    if (ec) return std::nullopt;
    return resolved;
  }();
  return exe;
}

}  // namespace tarn
