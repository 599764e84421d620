// FIXME(foundation): the strict reader and the exact writer are being built.
#include "main/session.h"

#include "main/app_state.h"
#include "platform/paths/paths.h"

namespace tarn {

// Only joins the file name to the settings folder and does not look whether the file exists, so a
// returned path promises no file. Without a settings folder there is none, which callers must
// handle.
std::optional<std::filesystem::path> session_file_path() {
  auto dir = settings_folder();
  if (!dir) return std::nullopt;
  return *dir / "session.json";
}

std::optional<SessionState> parse_session(std::string_view) { return std::nullopt; }
std::optional<std::string> session_to_json(const SessionState&) { return std::nullopt; }
SessionState load_session() { return SessionState{}; }
SessionState load_session_from(const std::filesystem::path&) { return SessionState{}; }
SessionState session_from_app(const AppState&) { return SessionState{}; }
void save_session(AppState&) {}

}  // namespace tarn
