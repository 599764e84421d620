// session.json: the settings and the last session, read once at start-up and rewritten whole
// after the operations that save. Reading never reports: a file that cannot be used gives the
// defaults and is kept: the first save moves it aside to "session.json.rejected" (replacing an
// older one) and logs where it went, so one hand-edited value never costs every setting.
// Writing is atomic and never reports either.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/settings.h"

namespace tarn {

struct AppState;

// The settings folder's "session.json"; none when the home folder is unknown.
std::optional<std::filesystem::path> session_file_path();

// The strict reader: none when the text is not exactly one valid session object (UTF-8, no
// byte-order mark, no duplicate member at any depth, the required members with their types).
std::optional<SessionState> parse_session(std::string_view text);
// The exact text save_session writes (two-space indentation, members in declared order, no
// final line feed). A path that is not valid UTF-8 cannot be written in JSON: it is left out
// of its list, and `root` / `active_file` become null.
std::string session_to_json(const SessionState& session);

// What start-up read: the session, and whether a file was there that the reader refused (a
// regular file, unreadable or invalid; a missing file is not refused).
struct LoadedSession {
  SessionState session;
  bool rejected = false;
};
LoadedSession read_session();
LoadedSession read_session_file(const std::filesystem::path& file);

// The saved session, or the defaults when there is none or it cannot be used.
SessionState load_session();
SessionState load_session_from(const std::filesystem::path& file);

// A refused session file waiting to be kept aside, in AppState.
struct RejectedSession {
  bool pending = false;  // still in place: the next save moves it aside first
  bool told = false;     // the log has said what became of it
};

// Where a refused session file is kept: "session.json.rejected" beside it.
std::filesystem::path rejected_session_path(const std::filesystem::path& file);
// Moves the refused `file` to rejected_session_path (replacing an older one). A file that is
// gone meanwhile needs no keeping (Ok); an error text when the move fails.
Status keep_rejected_session(const std::filesystem::path& file);

// Builds the session from the state (window size from app.repaint_handle) and writes it. While a
// refused file waits to be kept aside, it is moved first; when it cannot be moved nothing is
// written, so the user's file survives, and the next save tries again.
void save_session(AppState& app);
// Writes the session to `file` (its folder made with any missing parents); false on failure,
// which leaves an existing file as it was.
bool save_session_to(const SessionState& session, const std::filesystem::path& file);
// The session record save_session would write now.
SessionState session_from_app(const AppState& app);

}  // namespace tarn
