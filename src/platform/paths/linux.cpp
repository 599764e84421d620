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
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe;
}

}  // namespace tarn
