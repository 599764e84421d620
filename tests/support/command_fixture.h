// Shared set-up for the command tests: a fresh app under a temporary home, helpers to give the
// active document a text and a stored selection, and key presses built through the key map.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "document/document_edit.h"
#include "window/app_state.h"
#include "window/session.h"
#include "ui/input/input.h"
#include "platform/keys/keys.h"
#include "ui/input/key_map.h"
#include "support/fixtures.h"

namespace tarn::test {

// Changes the working folder for the life of the object (the app opens it as its project).
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~ScopedCwd() { std::filesystem::current_path(old_); }
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::filesystem::path old_;
};

class CommandFixture : public ::testing::Test {
 protected:
  TempDir home;
  ScopedHome scoped_home{home.path()};
  ScopedCwd scoped_cwd{home.path()};
  // No dialog or file manager may ever open from a test.
  ScopedEnv no_display{"DISPLAY", std::nullopt};
  ScopedEnv no_wayland{"WAYLAND_DISPLAY", std::nullopt};
  AppState app = make_test_app();

  Document& doc() { return app.active(); }

  // Gives the active document this text, saved as it is (so it starts unmodified).
  void set_text(const std::string& text, const std::string& language = "Plain Text") {
    set_document_text(doc(), text);
    set_saved_text(doc(), text);
    doc().language = language;
  }

  // The active editor's stored state, made when missing (as a drawn editor has one).
  EditorState& editor() { return app.editors[app.active().id]; }
  void select(size_t caret, size_t anchor) {
    editor().cursor = caret;
    editor().anchor = anchor;
  }
  void caret_at(size_t caret) { select(caret, caret); }
  size_t caret() { return editor().cursor; }
  size_t anchor() { return editor().anchor; }

  bool session_written() {
    auto file = session_file_path();
    return file && std::filesystem::exists(*file);
  }
  SessionState saved_session() { return load_session_from(*session_file_path()); }
};

// A key press as the window system would report it under the key map.
inline InputEvent press(KeyMapKind map, Key key, PhysicalMods physical = {}, KeyAction action = KeyAction::Press) {
  InputEvent e = key_event(key, {}, action);
  e.physical = physical;
  e.mods = logical_mods(map, physical);
  return e;
}

}  // namespace tarn::test
