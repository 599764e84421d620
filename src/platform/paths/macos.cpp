#include <cstdlib>

#include "platform/paths/paths.h"

namespace tarn {

std::optional<std::filesystem::path> settings_folder() {
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return std::nullopt;
  return std::filesystem::path(home) / "Library" / "Application Support" / "tarn";
}

}  // namespace tarn
