// What the toolbar's buttons do, without a frame: the save rule and the toggles.
#include "window/toolbar_actions.h"

#include <gtest/gtest.h>

#include "document/document_edit.h"
#include "window/open_path.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

// Runs toolbar actions straight on an AppState and checks the fields they change. Save depends on
// the active document, being enabled while it has no path or its text differs from the saved one,
// and running it while disabled has no effect. Find, Search, Sidebar and Settings flip on each
// run, while Quick Open and Commands open with an empty query and the first entry selected. Split
// flips too, and also settles which document the second view shows.
TEST(ToolbarActions, SaveIsEnabledForModifiedOrUntitledDocuments) {
  TempDir dir;
  TempDir home;
  ScopedHome scoped(home.path());
  AppState app = make_test_app();
  // The start-up document: untitled and empty.
  ASSERT_FALSE(app.active().path);
  EXPECT_TRUE(toolbar_action_enabled(app, ToolbarAction::Save));

  open_path(app, dir.write("a.txt", "alpha\n"));
  ASSERT_TRUE(app.active().path);
  EXPECT_FALSE(toolbar_action_enabled(app, ToolbarAction::Save));
  run_toolbar_action(app, ToolbarAction::Save);  // a click that slipped through saves nothing
  EXPECT_EQ(app.status_message, "");

  edit_document_text(app.active(), 0, 0, "x");
  EXPECT_TRUE(toolbar_action_enabled(app, ToolbarAction::Save));
  run_toolbar_action(app, ToolbarAction::Save);
  EXPECT_EQ(read_file(dir / "a.txt"), "xalpha\n");
  EXPECT_FALSE(toolbar_action_enabled(app, ToolbarAction::Save));
  // Undoing back to the saved text disables it again.
  edit_document_text(app.active(), 0, 1, "");
  // The save above made "xalpha\n" the saved text. Taking out one byte leaves "alpha\n", and
  // putting the x back matches the saved text again, so the rule follows the content and not the
  // number of edits.
  edit_document_text(app.active(), 0, 0, "x");
  EXPECT_FALSE(toolbar_action_enabled(app, ToolbarAction::Save));
}

TEST(ToolbarActions, Toggles) {
  AppState app = make_test_app();
  app.find.bar_visible = false;
  run_toolbar_action(app, ToolbarAction::Find);
  EXPECT_TRUE(app.find.bar_visible);
  EXPECT_TRUE(app.find.focus_request);
  // No frame runs in between to use up the focus request, so it is this second run that clears it.
  run_toolbar_action(app, ToolbarAction::Find);
  EXPECT_FALSE(app.find.bar_visible);
  EXPECT_FALSE(app.find.focus_request);

  run_toolbar_action(app, ToolbarAction::Search);
  EXPECT_TRUE(app.project_search.open);
  run_toolbar_action(app, ToolbarAction::Search);
  EXPECT_FALSE(app.project_search.open) << "the button closes an open search window";

  // Leftovers from an earlier use are put in first; without them the checks for an empty query and
  // selection 0 would prove little.
  app.quick_open.open = true;
  app.quick_open.query = "abc";
  app.quick_open.selected = 3;
  run_toolbar_action(app, ToolbarAction::QuickOpen);
  EXPECT_TRUE(app.quick_open.open) << "quick open stays open, reset";
  EXPECT_EQ(app.quick_open.query, "");
  EXPECT_EQ(app.quick_open.selected, 0u);

  app.palette.query = "old";
  app.palette.selected = 2;
  run_toolbar_action(app, ToolbarAction::Commands);
  EXPECT_TRUE(app.palette.open);
  EXPECT_EQ(app.palette.query, "");
  EXPECT_EQ(app.palette.selected, 0u);
  EXPECT_FALSE(app.palette.results.empty()) << "every command listed";

  // The starting value is read, not assumed, so the check holds whichever way the sidebar begins.
  const bool sidebar = app.layout.sidebar_visible;
  run_toolbar_action(app, ToolbarAction::Sidebar);
  EXPECT_EQ(app.layout.sidebar_visible, !sidebar);
  run_toolbar_action(app, ToolbarAction::Settings);
  EXPECT_TRUE(app.windows.settings_open);
  run_toolbar_action(app, ToolbarAction::Settings);
  EXPECT_FALSE(app.windows.settings_open);
}

TEST(ToolbarActions, SplitMovesTheSplitDocumentOffTheActiveOne) {
  // The numbers are tab positions. In {3, 2, 2, 0} the split shows the active tab 2, so it moves
  // to tab 0; in {3, 0, 2, 2} it already differs from the active tab and stays. With a single
  // document there is nowhere to move, and both views show it.
  struct Case {
    size_t documents, active, split;
    size_t split_after;
  } cases[] = {{2, 0, 0, 1}, {2, 1, 1, 0}, {3, 2, 2, 0}, {3, 0, 2, 2}, {1, 0, 0, 0}};
  for (const auto& c : cases) {
    AppState app = make_test_app();
    while (app.documents.size() < c.documents) app.documents.push_back(new_untitled_document());
    activate_position(app, c.active);
    app.layout.split_document = app.documents[c.split].id;
    run_toolbar_action(app, ToolbarAction::Split);
    EXPECT_TRUE(app.layout.split_view);
    EXPECT_EQ(app.layout.split_document, app.documents[c.split_after].id) << c.documents << " " << c.active << " " << c.split;
    run_toolbar_action(app, ToolbarAction::Split);
    EXPECT_FALSE(app.layout.split_view);
    EXPECT_EQ(app.layout.split_document, app.documents[c.split_after].id) << "turning it off leaves it";
  }
}

}  // namespace
}  // namespace tarn::test
