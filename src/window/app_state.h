// AppState: the one record of the running program, a record of per-subsystem records, passed
// explicitly to every operation. Built once by create_app; lives until the process ends.
// Main thread only; background threads talk to it only through the channels it owns.
// No ImGui here.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/palette.h"
#include "core/gui_handle.h"
#include "editor/cursor_info.h"
#include "document/document.h"
#include "editor/editor_state.h"
#include "git/git_status.h"
#include "git/git_panel_state.h"
#include "window/prompt.h"
#include "core/settings.h"
#include "navigator/file_dialog.h"
#include "navigator/file_entry.h"
#include "navigator/tree_loading.h"
#include "navigator/tree_rows.h"
#include "navigator/task.h"
#include "ui/input/key_routing.h"
#include "platform/keys/keys.h"
#include "search/find_state.h"
#include "search/project_search.h"
#include "search/quick_open.h"
#include "terminal/terminal_panel.h"
#include "updater/update_state.h"
#include "window/background.h"
#include "window/search_jobs.h"
#include "window/session.h"

namespace tarn {

// What the window host can do for the interface (GLFW in the app, a recorder in tests).
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void set_title(const std::string& title) = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual void set_maximized(bool maximized) = 0;
  virtual void start_drag() = 0;  // no-op where the window system has no such request
};

// Interface state beside the records of the program proper: focus, the frame clock, hooks.
struct UiState {
  // The widget that holds keyboard focus (ImGui id or an EditorId); 0 for none.
  uint32_t focused_widget = 0;
  // The editor that asked for focus this frame (applied by the widget).
  uint32_t focus_request = 0;
  // Whether a window that takes the keyboard was open when the last frame drew, and the
  // frame in which the keyboard came back from one (the active editor then takes it again).
  bool keyboard_window_open = false;
  uint64_t keyboard_returned_frame = 0;
  // Whom the press of each key that is down went to (the keyboard router's memory), and who
  // holds the keyboard this frame (its one decision, which the terminal and editors follow).
  HeldKeys held_keys;
  KeyboardHolder keyboard_holder;
  // A menu (a context menu, the language menu) was open in the last frame: it takes the keys
  // as a window does, and Escape closes it.
  bool menu_open = false;
  WindowHost* window = nullptr;
  KeyMapKind key_map = native_key_map();
  uint64_t frame = 0;
  // This run_frame draws the frame just drawn again, because it showed text whose glyphs the
  // atlas lacked: it takes no new share of background work (PDF pages), which the first
  // drawing of the frame took already.
  bool redraw = false;
  bool start_finished = false;  // finish_start has done what construction left for later
  std::chrono::steady_clock::time_point now{};
  // The scale of the pinch steps that arrived for this frame (1 for none).
  float pinch = 1.0f;
  // The theme and font size applied to the GUI style (re-applied when settings differ).
  std::optional<Settings> applied_appearance;
  // Text a command put for the system clipboard; the frame hands it over (logic has no
  // clipboard of its own) through flush_clipboard_request (window/clipboard_view.h).
  std::optional<std::string> clipboard_request;
};

// Where the panes sit and what they show.
struct LayoutState {
  float sidebar_width = 230.0f;
  bool sidebar_visible = true;
  bool sidebar_git_mode = false;
  bool split_view = false;
  // The document of the right pane; the frame moves it off the active one (correct_split_document).
  DocumentId split_document;
  DrawerTab drawer_tab = DrawerTab::Terminal;
};

// The windows and modals over the editor, with their input fields.
struct OpenWindows {
  bool settings_open = false;
  bool about_open = false;
  bool goto_line_open = false;
  std::string goto_line_input;
  std::string language_filter;
  std::optional<FileDialog> file_dialog;
  std::string file_dialog_input;
  std::optional<TreeMenuTarget> tree_menu;  // the entry the file tree's context menu is for
  PendingPrompt pending_prompt = PromptNone{};
  bool quit_confirmed = false;
};

// The recently opened files and projects, newest first.
struct RecentLists {
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> projects;
};

// A move of the editor's caret asked for by another part (find, go to line, a search hit): a
// byte offset in the text of the document it was asked for. Only that document's editor takes
// it, when it is drawn as the active one; any other active editor drops it.
struct PendingJump {
  DocumentId document;
  size_t offset = 0;
  friend bool operator==(const PendingJump&, const PendingJump&) = default;
};

struct AppState {
  // ---- fields that own memory, in declared order -------------------------------------------
  std::optional<std::filesystem::path> root;
  TreeCache tree_cache;
  TreeLoading tree_loading;  // the tree cache's readings under way (window/project.h)
  std::vector<Document> documents;
  std::string status_message;
  GuiContextRef repaint_handle;  // wakes the loop for a frame; reads the window's inner size
  QuickOpen quick_open;
  ProjectSearch project_search;
  GitStatus git;
  PaletteState palette;
  RecentLists recent;
  UpdateManager updater;
  TerminalPanel terminal;
  std::vector<Task> tasks;
  GitPanelState git_panel;
  FindState find;
  OpenWindows windows;
  std::optional<PendingJump> pending_jump;
  BackgroundWork background;
  SearchJobs search_jobs;

  // ---- plain fields ------------------------------------------------------------------------
  Settings settings;
  RejectedSession rejected_session;  // a session.json start-up refused, kept aside at the first save
  // Every record that outlives a frame names documents by id; only the tab strip's drawing
  // turns one into a position. Names an open document while the program runs (construction,
  // opening and closing keep it so); until one is chosen the first tab counts as active.
  DocumentId active_document;
  LayoutState layout;

  // ---- the editors' stored state and what the active editor publishes ----------------------
  EditorStates editors;
  CursorInfo cursor_info;

  UiState ui;

  // Ends the process with the status (after the caller saved the session). Tests replace it.
  std::function<void(int)> exit_process;

  // The active document; the program always has one open.
  Document& active();
  const Document& active() const;
};

// The open document with `id`, or none when it was closed.
Document* find_document(AppState& app, DocumentId id);
const Document* find_document(const AppState& app, DocumentId id);
// The active document's tab position (for the strip and the keys that step through tabs).
size_t active_position(const AppState& app);
// Makes the document at tab position `position` active (nothing when there is none).
void activate_position(AppState& app, size_t position);

// The editor id of the active document.
EditorId editor_id(const AppState& app);
// The stored state of the active document's editor, when the editor has been drawn.
EditorState* active_editor_state(AppState& app);

// The default exit hook: flushes standard streams and ends the process at once; in a
// sanitizer build it first checks for leaks (a leak ends it with LEAKS_FOUND_STATUS).
[[noreturn]] void exit_process_now(int status);

}  // namespace tarn
