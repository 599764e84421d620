// The logic steps of the per-frame method, without a frame: update messages, dropped paths,
// the close request, the shortcut gate, who holds the keyboard and moving the split pane's
// document off the active one.
#include "window/frame_logic.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "document/document_edit.h"
#include "window/open_path.h"
#include "support/fixtures.h"
#include "terminal/terminal_panel.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Sets up an AppState or an UpdateManager by hand, makes one of the window's decisions on it and
// compares the state that comes out. The update tests queue messages on the manager's sender and
// look at its status after draining them. The table tests build a fresh AppState for each row, so
// no row inherits what another opened or focused. In the keyboard table the focus is settled first
// and the holder is worked out from the result, the order a frame uses. Files, links and sockets
// are real ones in temporary folders.
UpdateInfo offer(const std::string& version) {
  UpdateInfo info;
  info.version = version;
  return info;
}

TEST(UpdateMessages, EachMessageReplacesTheState) {
  UpdateManager updater = make_update_manager();
  updater.sender.send(UpdateChecking{});
  drain_update_messages(updater);
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(updater.status));

  // Two messages wait for a single drain. A drain that took just one, or took the newest first,
  // would end on UpdateUpToDate instead of the error.
  updater.sender.send(UpdateUpToDate{});
  updater.sender.send(UpdateError{"offline"});
  drain_update_messages(updater);  // all waiting messages, in order
  // Fatal on purpose: std::get on the wrong alternative throws, which would hide the plain
  // mismatch.
  ASSERT_TRUE(std::holds_alternative<UpdateError>(updater.status));
  EXPECT_EQ(std::get<UpdateError>(updater.status).text, "offline");

  updater.sender.send(UpdateDownloading{});
  drain_update_messages(updater);
  EXPECT_TRUE(std::holds_alternative<UpdateDownloading>(updater.status));

  updater.sender.send(UpdateReady{"/tmp/new.app", std::nullopt});
  drain_update_messages(updater);
  ASSERT_TRUE(std::holds_alternative<UpdateReady>(updater.status));
  EXPECT_EQ(std::get<UpdateReady>(updater.status).new_app, fs::path("/tmp/new.app"));
}

TEST(UpdateMessages, NewOfferBringsADismissedBannerBack) {
  UpdateManager updater = make_update_manager();
  updater.sender.send(UpdateAvailable{offer("0.2.0")});
  drain_update_messages(updater);
  updater.banner_dismissed = true;
  // A message that carries no offer goes through first and must leave the dismissal alone. The
  // reset further down is then the work of the new offer and not of draining as such.
  updater.sender.send(UpdateChecking{});
  drain_update_messages(updater);
  EXPECT_TRUE(updater.banner_dismissed);
  updater.sender.send(UpdateAvailable{offer("0.3.0")});
  drain_update_messages(updater);
  EXPECT_FALSE(updater.banner_dismissed);
  EXPECT_EQ(std::get<UpdateAvailable>(updater.status).info.version, "0.3.0");
}

TEST(UpdateMessages, DisconnectedChannelKeepsTheLastState) {
  UpdateManager updater = make_update_manager();
  updater.sender.send(UpdateUpToDate{});
  updater.sender = Sender<UpdateMessage>();  // every sender gone
  // The message sent before the sender went away is still delivered by this first drain. The
  // second drain meets a channel that is both empty and disconnected, and must not touch the
  // status.
  drain_update_messages(updater);
  drain_update_messages(updater);
  EXPECT_TRUE(std::holds_alternative<UpdateUpToDate>(updater.status));
}

TEST(DroppedPaths, FolderBecomesTheProjectAndFilesOpenInOrder) {
  TempDir dir;
  fs::create_directories(dir / "proj");
  auto a = dir.write("a.txt", "a\n");
  auto b = dir.write("b.txt", "b\n");
  AppState app = make_test_app();
  open_dropped_paths(app, {dir / "proj", a, b});
  EXPECT_EQ(app.root, std::optional<fs::path>(dir / "proj"));
  std::vector<std::string> titles;
  for (const auto& d : app.documents) titles.push_back(document_title(d));
  // Counted from the end, because the test app may start with documents of its own. The check is
  // fatal since size() - 2 is unsigned and would wrap round to a huge index with fewer than two
  // titles.
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[titles.size() - 2], "a.txt");
  EXPECT_EQ(titles.back(), "b.txt");
  EXPECT_EQ(document_title(app.active()), "b.txt");
}

TEST(DroppedPaths, OtherEntriesAreSkippedSilently) {
  TempDir dir;
  // The target is never created, so following the link finds nothing although the link itself
  // exists.
  fs::create_symlink(dir / "missing", dir / "broken");
  // Opening a FIFO for reading normally waits for a writer, so code that tried to read this entry
  // would hang here and not merely fail.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock = (dir / "sock").string();
  // Strictly less: addr was zeroed, so at least one zero byte is left after the copied path to end
  // it.
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  std::copy(sock.begin(), sock.end(), addr.sun_path);
  // Binding is what creates the socket's entry in the folder. Nobody has to listen on it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  AppState app = make_test_app();
  auto root = app.root;
  size_t before = app.documents.size();
  // Cleared so that a message written for any of the skipped entries would show up in the last
  // check.
  app.status_message.clear();
  open_dropped_paths(app, {dir / "broken", dir / "fifo", dir / "sock", dir / "nothing-here"});
  ::close(fd);
  EXPECT_EQ(app.documents.size(), before);
  EXPECT_EQ(app.root, root);
  EXPECT_EQ(app.status_message, "");
}

TEST(DroppedPaths, LinkToAFolderOpensTheFolder) {
  TempDir dir;
  fs::create_directories(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
  AppState app = make_test_app();
  open_dropped_paths(app, {dir / "link"});
  // The project root keeps the path as it was dropped: it is the link, not the "real" folder
  // behind it.
  EXPECT_EQ(app.root, std::optional<fs::path>(dir / "link"));
}

TEST(CloseRequest, NothingModifiedSavesTheSessionAndExits) {
  TempDir home;
  ScopedHome scoped(home.path());
  AppState app = make_test_app();
  // Under test the exit arrives as a ProcessExit exception, so a normal return from the call means
  // that the process would have gone on running.
  try {
    answer_close_request(app);
    ADD_FAILURE() << "the process did not end";
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_TRUE(fs::exists(home / ".config/tarn/session.json"));
}

TEST(CloseRequest, ModifiedDocumentAsksInstead) {
  TempDir home;
  ScopedHome scoped(home.path());
  AppState app = make_test_app();
  edit_document_text(app.active(), 0, 0, "x");
  // False together with a missing session file: asking comes before saving, so nothing is written
  // while the user can still cancel.
  EXPECT_FALSE(answer_close_request(app));
  EXPECT_TRUE(std::holds_alternative<PromptQuit>(app.windows.pending_prompt));
  EXPECT_FALSE(fs::exists(home / ".config/tarn/session.json"));
  // A new request replaces a pending close prompt.
  app.windows.pending_prompt = PromptCloseDocument{app.documents[0].id};
  EXPECT_FALSE(answer_close_request(app));
  EXPECT_TRUE(std::holds_alternative<PromptQuit>(app.windows.pending_prompt));
}

TEST(CloseRequest, IgnoredOnceTheQuitIsConfirmed) {
  AppState app = make_test_app();
  app.windows.quit_confirmed = true;
  // Neither outcome of an ordinary request may happen again here: a second exit would leave the
  // test as an exception, and a prompt would show in the next check.
  EXPECT_FALSE(answer_close_request(app));
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
}

// An open settings or about window does not block the shortcuts, unlike the other windows in the
// table. Whoever adds a window has to decide which kind it is and add a row.
TEST(ShortcutGate, WindowsThatTakeTheKeyboard) {
  struct Case {
    const char* name;
    void (*open)(AppState&);
    bool blocks;
  } cases[] = {
      {"nothing", [](AppState&) {}, false},
      {"quick open", [](AppState& a) { a.quick_open.open = true; }, true},
      {"palette", [](AppState& a) { a.palette.open = true; }, true},
      {"go to line", [](AppState& a) { a.windows.goto_line_open = true; }, true},
      {"project search", [](AppState& a) { a.project_search.open = true; }, true},
      {"branch switcher", [](AppState& a) { a.git_panel.branch_switcher_open = true; }, true},
      {"file dialog", [](AppState& a) { a.windows.file_dialog = FileDialogDelete{"/tmp/x"}; }, true},
      {"quit prompt", [](AppState& a) { a.windows.pending_prompt = PromptQuit{}; }, true},
      {"close prompt", [](AppState& a) { a.windows.pending_prompt = PromptCloseDocument{a.documents[0].id}; }, true},
      {"settings", [](AppState& a) { a.windows.settings_open = true; }, false},
      {"about", [](AppState& a) { a.windows.about_open = true; }, false},
  };
  for (const auto& c : cases) {
    AppState app;
    // The close prompt's row reads documents[0], so a document has to exist before the row's
    // function runs.
    app.documents.push_back(new_untitled_document());
    c.open(app);
    EXPECT_EQ(blocking_window_open(app), c.blocks) << c.name;
  }
}

// The one decision of who holds the keyboard, after the focus is settled, as a frame makes it.
TEST(KeyboardHolderDecision, TopmostWindowThenFieldThenTerminalThenEditor) {
  constexpr uint32_t FIELD = 4242;
  struct Case {
    const char* name;
    void (*set)(AppState&);
    // The text field active in this frame, or 0 for none. It is separate from ui.focused_widget,
    // which may still name a field that has let go.
    uint32_t active_field;
    // A function and not a value, because the expected editor ids depend on documents that are
    // created anew for each row.
    std::function<KeyboardHolder(const AppState&)> holder;
  };
  auto editor = [](const AppState& a) -> KeyboardHolder { return EditorHolder{editor_id(a)}; };
  auto none = [](const AppState&) -> KeyboardHolder { return NoHolder{}; };
  const Case cases[] = {
      {"nothing focused, the drawer hidden: the active editor", [](AppState& a) { a.ui.focused_widget = 0; }, 0, editor},
      {"nothing focused, the drawer shown: no one",
       [](AppState& a) {
         a.ui.focused_widget = 0;
         a.terminal.visible = true;
       },
       0, none},
      {"the editor focused", [](AppState& a) { a.ui.focused_widget = editor_id(a); }, 0, editor},
      {"the split pane's editor focused",
       [](AppState& a) {
         // Indexing makes the editor entry of the second document. The loop below makes one for
         // the first document only.
         a.editors[a.documents[1].id];
         a.ui.focused_widget = make_editor_id(a.documents[1].id);
       },
       0, [](const AppState& a) -> KeyboardHolder { return EditorHolder{make_editor_id(a.documents[1].id)}; }},
      {"an active text field", [](AppState&) {}, FIELD, [](const AppState&) -> KeyboardHolder { return FieldHolder{FIELD}; }},
      {"a field that let go: back to the editor", [](AppState& a) { a.ui.focused_widget = FIELD; }, 0, editor},
      {"the terminal with the keys",
       [](AppState& a) {
         a.terminal.visible = a.terminal.focused = true;
         a.ui.focused_widget = TERMINAL_AREA_ID;
       },
       0, [](const AppState&) -> KeyboardHolder { return TerminalHolder{}; }},
      {"a field that let go while the terminal was focused: back to the terminal",
       [](AppState& a) {
         a.terminal.visible = a.terminal.focused = true;
         a.ui.focused_widget = FIELD;
       },
       0, [](const AppState&) -> KeyboardHolder { return TerminalHolder{}; }},
      {"the drawer closed by its toggle: the keys go back to the editor",
       [](AppState& a) {
         // The focus still names the terminal's area although the drawer is hidden. Settling has
         // to notice that and hand the keys back.
         a.terminal.visible = a.terminal.focused = false;
         a.ui.focused_widget = TERMINAL_AREA_ID;
       },
       0, editor},
      {"the terminal marked focused: no editor takes the keys",
       [](AppState& a) {
         // Here two pieces of state disagree: the focused widget is the editor, yet the terminal's
         // own flag is set. The flag is enough to keep the editor from typing.
         a.terminal.focused = true;
         a.ui.focused_widget = editor_id(a);
       },
       0, none},
      {"a window over the terminal",
       [](AppState& a) {
         // All three rivals are present: a focused terminal, an active field and an open window.
         // The window wins.
         a.terminal.visible = a.terminal.focused = true;
         a.ui.focused_widget = TERMINAL_AREA_ID;
         a.palette.open = true;
       },
       FIELD, [](const AppState&) -> KeyboardHolder { return window_holder(FloatingWindow::Palette); }},
      {"the topmost of two windows",
       [](AppState& a) {
         a.windows.file_dialog = FileDialogDelete{"/tmp/x"};
         a.windows.pending_prompt = PromptQuit{};
       },
       0, [](const AppState&) -> KeyboardHolder { return window_holder(FloatingWindow::Prompt); }},
      {"a picture active, nothing focused: no one",
       [](AppState& a) {
         // Same focus as in the first row, where the active editor gets the keys. The difference
         // is the document's kind, as a picture has no editor to fall back on.
         a.ui.focused_widget = 0;
         a.documents[0].kind.emplace<ImageView>();
       },
       0, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppState app;
    app.documents.push_back(new_untitled_document());
    app.documents.push_back(new_untitled_document());
    // The active document and its editor are in place before c.set, because several rows call
    // editor_id there.
    app.active_document = app.documents[0].id;
    app.editors[app.documents[0].id];
    c.set(app);
    // Has to come before the scene is built: settling may move the focus, for example from FIELD
    // back to the editor.
    settle_keyboard_focus(app, c.active_field);
    EXPECT_EQ(keyboard_holder(keyboard_scene(app, c.active_field)), c.holder(app));
  }
}

// A window opened after the keys were routed (by a palette row, a button) is not among the
// windows that read them.
TEST(KeyboardHolderDecision, WindowsAtRoutingAreTheOnesOpenThen) {
  AppState app;
  app.documents.push_back(new_untitled_document());
  app.palette.open = true;
  app.windows.about_open = true;
  const WindowsAtRouting routed = windows_at_routing(app);
  app.windows.goto_line_open = true;
  EXPECT_TRUE(routed.had(FloatingWindow::Palette));
  EXPECT_TRUE(routed.had(FloatingWindow::About));
  EXPECT_FALSE(routed.had(FloatingWindow::GoToLine));
  EXPECT_FALSE(routed.had(FloatingWindow::Settings));
  // A fresh reading does see the window, so its absence from the earlier one is due to when that
  // was taken.
  EXPECT_TRUE(windows_at_routing(app).had(FloatingWindow::GoToLine));
}

TEST(WindowTitle, MarkerAndTitle) {
  AppState app;
  app.documents.push_back(new_untitled_document());
  EXPECT_EQ(window_title(app), "untitled \u2014 Tarn");
  // The title shows the last part of the path, notes.txt. The edit on the next line is what brings
  // the leading dot.
  app.documents[0].path = "/tmp/dir/notes.txt";
  edit_document_text(app.documents[0], 0, 0, "x");
  EXPECT_EQ(window_title(app), "\u25CF notes.txt \u2014 Tarn");
}

TEST(SplitDocument, Correction) {
  constexpr size_t NONE = 99;  // names no open document: none chosen yet, or one closed
  struct Case {
    // Positions in app.documents, turned into ids in the loop. In shown, nullopt means that no
    // pane is drawn.
    size_t docs, active, split;
    bool split_view;
    std::optional<size_t> shown;
  } cases[] = {
      {1, 0, 0, true, std::nullopt},   // one document: no pane, the flag stays
      {2, 0, 0, false, std::nullopt},  // split view off
      {2, 0, 0, true, 1},              // equal to the active one: the next
      {2, 1, 1, true, 0},              // ... wrapping
      {3, 1, 0, true, 0},              // another document stays
      {3, 1, NONE, true, 0},           // none: the first tab, as at start-up
      {3, 0, NONE, true, 1},           // ... unless it is the active one
      {3, 2, 2, true, 0},
  };
  for (const auto& c : cases) {
    AppState app;
    for (size_t i = 0; i < c.docs; ++i) app.documents.push_back(new_untitled_document());
    activate_position(app, c.active);
    app.layout.split_document = c.split == NONE ? DocumentId{} : app.documents[c.split].id;
    app.layout.split_view = c.split_view;
    // For the last row, 3 documents with position 2 both active and split, the next one is (2 + 1)
    // % 3 = 0. With NONE and position 0 active, the first tab is taken, so the pane gets position
    // 1.
    std::optional<DocumentId> shown = correct_split_document(app);
    EXPECT_EQ(shown.has_value(), c.shown.has_value()) << c.docs << " " << c.active << " " << c.split;
    // The correction never changes the user's choice, even when a single document leaves no pane
    // to show.
    EXPECT_EQ(app.layout.split_view, c.split_view);
    if (c.shown && shown) {
      EXPECT_EQ(*shown, app.documents[*c.shown].id) << c.docs << " " << c.active << " " << c.split;
      // The choice is also stored, so the returned id and the layout agree afterwards.
      EXPECT_EQ(app.layout.split_document, *shown);
    }
  }
}

}  // namespace
}  // namespace tarn::test
