// The session a real-window test starts Tarn with, written into the test's HOME: Tarn opens the
// project and files the test needs, at a known size, and never looks for updates.
#pragma once
#include <filesystem>
#include <vector>

#include "support/temp_dir.h"
#include "window/session.h"

namespace tarn::test {

// `root` open with `files` (the last one active), at 1100 x 720, no update check.
inline SessionState window_test_session(const std::filesystem::path& root,
                                        const std::vector<std::filesystem::path>& files) {
  SessionState session;
  session.settings.auto_check_updates = false;
  session.window_size = {1100.0f, 720.0f};
  session.root = root;
  session.open_files = files;
  if (!files.empty()) session.active_file = files.back();
  return session;
}

inline void write_session(const TempDir& home, const SessionState& session) {
  home.write(".config/tarn/session.json", session_to_json(session));
}

}  // namespace tarn::test
