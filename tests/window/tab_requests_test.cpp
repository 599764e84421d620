// The tab strip's requests without a frame: the pointer rules of one tab, the fixed order in
// which the requests are carried out, the context menu's entries, the rename field text and
// the "+" button. Real files, a fake save dialog, HOME in a temporary folder.
#include "window/tab_requests.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/document_edit.h"
#include "window/open_path.h"
#include "support/fake_save_dialog.h"
#include "window/document_actions.h"
#include "window/frame_logic.h"
#include "window/session.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Three tabs: a.txt (saved), b.txt (modified), an untitled one; the first is active.
struct TabRequests : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  fs::path a, b;

  void SetUp() override {
    a = dir.write("a.txt", "alpha\n");
    b = dir.write("b.txt", "beta\n");
    reset();
  }
  void reset() {
    app = make_test_app();
    open_path(app, a);  // takes the place of the start-up untitled tab
    open_path(app, b);
    Document& doc_b = app.documents[1];
    edit_document_text(doc_b, doc_b.text.size(), 0, "more\n");
    app.documents.push_back(new_untitled_document());
    activate_position(app, 0);
    ASSERT_EQ(titles(), (std::vector<std::string>{"a.txt", "b.txt", "untitled"}));
  }
  DocumentId id(size_t tab) const { return app.documents[tab].id; }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const Document& d : app.documents) out.push_back(document_title(d));
    return out;
  }
};

struct PointerCase {
  const char* name;
  size_t tab;
  TabPointer pointer;
  std::vector<std::string> titles;  // after the requests are carried out
  size_t active;
  std::optional<size_t> prompt;  // the tab of the close prompt's document
};

TEST_F(TabRequests, PointerRules) {
  const auto prompt_of = [](const AppState& s) -> std::optional<size_t> {
    if (const auto* p = std::get_if<PromptCloseDocument>(&s.windows.pending_prompt))
      return document_position(s.documents, p->document);
    return std::nullopt;
  };
  TabPointer close_button;
  close_button.close_clicked = true;
  close_button.tab_clicked = true;
  TabPointer click;
  click.tab_clicked = true;
  click.primary_click = true;
  TabPointer click_near_close = click;
  click_near_close.close_hit = true;
  TabPointer click_elsewhere_near_close;  // e.g. the press started on another item
  click_elsewhere_near_close.primary_click = true;
  click_elsewhere_near_close.close_hit = true;
  TabPointer stray_click;
  stray_click.primary_click = true;
  TabPointer middle;
  middle.middle_click = true;

  const std::vector<std::string> all = {"a.txt", "b.txt", "untitled"};
  const PointerCase cases[] = {
      {"close the active tab", 0, close_button, {"b.txt", "untitled"}, 0, std::nullopt},
      {"close an inactive modified tab", 1, close_button, all, 0, 1},
      {"close an inactive tab", 2, close_button, {"a.txt", "b.txt"}, 0, std::nullopt},
      {"a click activates", 2, click, all, 2, std::nullopt},
      {"a click near the close button closes", 2, click_near_close, {"a.txt", "b.txt"}, 0, std::nullopt},
      {"any click near the close button closes", 2, click_elsewhere_near_close, {"a.txt", "b.txt"}, 0, std::nullopt},
      {"a click elsewhere does nothing", 2, stray_click, all, 0, std::nullopt},
      {"middle click closes without activating", 2, middle, {"a.txt", "b.txt"}, 0, std::nullopt},
      {"middle click on a modified tab asks", 1, middle, all, 0, 1},
  };
  for (const PointerCase& c : cases) {
    reset();
    TabStripRequests requests;
    apply_tab_pointer(app, requests, id(c.tab), c.pointer);
    carry_out_tab_requests(app, requests);
    EXPECT_EQ(titles(), c.titles) << c.name;
    EXPECT_EQ(active_position(app), c.active) << c.name;
    EXPECT_EQ(prompt_of(app), c.prompt) << c.name;
    EXPECT_FALSE(app.windows.file_dialog.has_value()) << c.name;
  }
}

TEST_F(TabRequests, DoubleClickRenamesAFileWithItsNameFilledIn) {
  app.windows.file_dialog = FileDialogNewFile{dir.path()};  // a pending dialog is replaced
  TabPointer first;
  first.tab_clicked = true;
  first.primary_click = true;
  TabStripRequests r1;
  apply_tab_pointer(app, r1, id(1), first);  // the first click of the pair activates
  carry_out_tab_requests(app, r1);
  EXPECT_EQ(active_position(app), 1u);
  TabPointer second;
  second.double_click = true;
  TabStripRequests r2;
  apply_tab_pointer(app, r2, id(1), second);
  carry_out_tab_requests(app, r2);
  ASSERT_TRUE(app.windows.file_dialog.has_value());
  const auto* rename = std::get_if<FileDialogRename>(&*app.windows.file_dialog);
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->path, app.documents[1].path);
  EXPECT_EQ(app.windows.file_dialog_input, "b.txt");
  EXPECT_EQ(titles().size(), 3u);
}

TEST_F(TabRequests, DoubleClickNearTheCloseButtonNeverRenames) {
  TabPointer p;
  p.double_click = true;
  p.close_hit = true;
  TabStripRequests requests;
  apply_tab_pointer(app, requests, id(0), p);
  EXPECT_FALSE(requests.rename.has_value());
}

TEST_F(TabRequests, RenamingAnUntitledTabIsSaveAs) {
  FakeSaveDialog dialog;
  const fs::path target = dir / "named.txt";
  dialog.answer(target);
  Document& untitled = app.documents[2];
  edit_document_text(untitled, 0, 0, "typed\n");
  TabStripRequests requests;
  requests.rename = id(2);
  carry_out_tab_requests(app, requests);
  EXPECT_EQ(dialog.calls(), 1);
  EXPECT_FALSE(app.windows.file_dialog.has_value());
  EXPECT_EQ(read_file(target), "typed\n");
  EXPECT_EQ(document_title(app.documents[2]), "named.txt");
}

TEST_F(TabRequests, CloseOthersKeepsModifiedTabsWithoutAsking) {
  TabStripRequests requests;
  apply_tab_menu_action(app, requests, id(2), TabMenuAction::CloseOthers);
  carry_out_tab_requests(app, requests);
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled", "b.txt"}));
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
}

// Save runs before close: a modified tab that is saved and closed in one call closes without a
// prompt, its text on disk.
TEST_F(TabRequests, RequestsRunInTheirFixedOrder) {
  TabStripRequests requests;
  apply_tab_menu_action(app, requests, id(1), TabMenuAction::Close);
  apply_tab_menu_action(app, requests, id(1), TabMenuAction::Save);
  carry_out_tab_requests(app, requests);
  EXPECT_EQ(read_file(b), "beta\nmore\n");
  EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt", "untitled"}));
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
}

TEST_F(TabRequests, MenuActionsFillTheirSlotsAndTheLastOneWins) {
  TabStripRequests r;
  apply_tab_menu_action(app, r, id(0), TabMenuAction::Rename);
  apply_tab_menu_action(app, r, id(1), TabMenuAction::Rename);
  apply_tab_menu_action(app, r, id(0), TabMenuAction::SaveAs);
  apply_tab_menu_action(app, r, id(2), TabMenuAction::CloseOthers);
  apply_tab_menu_action(app, r, id(0), TabMenuAction::CopyPath);
  EXPECT_EQ(r.rename, std::optional<DocumentId>(id(1)));
  EXPECT_EQ(r.copy_path, std::optional<DocumentId>(id(0)));
  EXPECT_EQ(r.save, std::optional<TabSaveRequest>(TabSaveRequest{id(0), true}));
  EXPECT_EQ(r.close_others, std::optional<DocumentId>(id(2)));
  EXPECT_FALSE(r.close.has_value());
}

// Requests name documents, not tabs: one for a document an earlier request closed (or that
// closed meanwhile) acts on no other.
TEST_F(TabRequests, RequestsForClosedDocumentsAreIgnored) {
  const DocumentId gone = id(0);
  close_document(app, gone);
  ASSERT_EQ(titles(), (std::vector<std::string>{"b.txt", "untitled"}));
  TabStripRequests r;
  r.save = TabSaveRequest{gone, false};
  r.rename = gone;
  r.close_others = gone;
  r.close = gone;
  carry_out_tab_requests(app, r);
  EXPECT_EQ(titles(), (std::vector<std::string>{"b.txt", "untitled"}));
  EXPECT_FALSE(app.windows.file_dialog.has_value());
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));

  // Close others, then close: the close names a document the first request closed.
  TabStripRequests both;
  both.close_others = id(0);  // b.txt, modified: the untitled tab closes
  both.close = id(1);         // the untitled tab, already gone
  carry_out_tab_requests(app, both);
  EXPECT_EQ(titles(), (std::vector<std::string>{"b.txt"}));
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
}

// The "+" and the menu's copy of a path are the new-file and copy-path commands: the same
// effect as from the palette or the keys, status message included, and no session write.
TEST_F(TabRequests, NewTabAndCopyPathAreTheirCommands) {
  const auto file = session_file_path();
  ASSERT_TRUE(file);
  fs::remove(*file);
  TabStripRequests r;
  apply_tab_menu_action(app, r, id(1), TabMenuAction::CopyPath);
  r.new_tab = true;
  carry_out_tab_strip_requests(app, r);
  const std::string b = app.documents[1].path->string();
  EXPECT_EQ(app.ui.clipboard_request, std::optional<std::string>(b));
  EXPECT_EQ(app.status_message, "Copied path: " + b);
  EXPECT_EQ(app.documents.size(), 4u);
  EXPECT_EQ(active_position(app), 3u);
  EXPECT_FALSE(app.documents[3].path.has_value());
  EXPECT_FALSE(fs::exists(*file));

  // An untitled tab has no path to copy: nothing changes.
  app.ui.clipboard_request.reset();
  app.status_message.clear();
  TabStripRequests untitled;
  untitled.copy_path = id(3);
  carry_out_tab_strip_requests(app, untitled);
  EXPECT_FALSE(app.ui.clipboard_request);
  EXPECT_EQ(app.status_message, "");
}

TEST(TabMenu, Entries) {
  Document untitled;
  const auto plain = tab_menu_entries(untitled, KeyMapKind::Linux);
  std::vector<std::string> labels;
  for (const auto& e : plain) labels.push_back(e.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"\u270F Rename\u2026", "\U0001F4BE Save", "\U0001F4BE Save As\u2026", "",
                                              "Close Tab", "Close Other Tabs"}));
  Document file;
  file.path = "/tmp/x.txt";
  for (KeyMapKind map : {KeyMapKind::Linux, KeyMapKind::MacOS}) {
    const auto entries = tab_menu_entries(file, map);
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[3].action, TabMenuAction::Separator);
    EXPECT_EQ(entries[4].action, TabMenuAction::Reveal);
    EXPECT_EQ(entries[4].label, std::string(reveal_label(map)));
    EXPECT_EQ(entries[5].label, "Copy Full Path");
    EXPECT_EQ(entries[6].action, TabMenuAction::Separator);
  }
  EXPECT_EQ(tab_menu_entries(file, KeyMapKind::MacOS)[4].label, "Reveal in Finder");
}

TEST(TabRename, FieldText) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/a.txt", "a.txt"}, {"/x/a/", "a"},  {"/x/a/.", "a"},   {"/x/..", ""},
      {"/", ""},             {"rel", "rel"}, {"/x/caf\xE9", "caf\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(rename_field_text(c.path), c.expected) << c.path;
}

TEST(TabCloseReach, TwoPointsAroundTheButtonEdgesIncluded) {
  const TabRect r{100, 10, 116, 26};
  struct Case {
    float x, y;
    bool expected;
  };
  const Case cases[] = {
      {108, 18, true}, {98, 18, true},  {97.9f, 18, false}, {118, 18, true}, {118.1f, 18, false},
      {108, 8, true},  {108, 28, true}, {108, 28.5f, false}, {99, 9, true},  {97, 18, false},
  };
  for (const Case& c : cases) EXPECT_EQ(within_close_reach(c.x, c.y, r), c.expected) << c.x << "," << c.y;
}

}  // namespace
}  // namespace tarn::test
