#include <cstdlib>

#include "platform/paths/paths.h"

namespace tarn {

std::optional<std::filesystem::path> settings_folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The XDG rule: a relative value is invalid and ignored.
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "tarn";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return std::nullopt;
  return std::filesystem::path(home) / ".config" / "tarn";
}

std::optional<std::filesystem::path> executable_path() {
  // The program's own file cannot change while it runs: resolved once.
  static const std::optional<std::filesystem::path> exe = [] {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::nullopt : std::optional<std::filesystem::path>(path);
  }();
  return exe;
}

}  // namespace tarn
