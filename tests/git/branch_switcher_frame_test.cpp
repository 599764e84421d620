// The branch switcher in whole headless frames on a real repository: the filter and the arrow
// keys pick a branch that git then checks out, and the new-branch form creates one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/frame_driver.h"
#include "support/glyph_quads.h"
#include "window/git_actions.h"
#include "window/project.h"

namespace tarn::test {
namespace {

// Feeds input events to headless frames of the app and checks app state, what git reports as HEAD
// and the text the frames drew. Each test starts from the fixture's repository, on main and with
// the switcher already open. Input goes through keys and type, which both run a second frame
// without input so that the effects of the first can settle. The glyph helpers turn the last
// frame's draw lists into row heights, which lets a test tell which branch name a label sits
// beside.
struct Switcher : ::testing::Test {
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui;
  void SetUp() override {
    init_git_repo(dir.path());
    dir.write("a.txt", "a\n");
    run_ok({"git", "add", "-A"}, dir.path());
    run_ok({"git", "commit", "-q", "-m", "init"}, dir.path());
    run_ok({"git", "branch", "feature/one"}, dir.path());
    // feature/two holds a file that main lacks, which the tree shows once it is checked out.
    run_ok({"git", "checkout", "-q", "-b", "feature/two"}, dir.path());
    dir.write("two.txt", "two\n");
    run_ok({"git", "add", "-A"}, dir.path());
    run_ok({"git", "commit", "-q", "-m", "two"}, dir.path());
    run_ok({"git", "checkout", "-q", "main"}, dir.path());
    ui.attach(app);
    set_project_root(app, dir.path());
    // The sidebar has to show the file tree, not its git view, because the tests look for two.txt
    // there.
    app.layout.sidebar_visible = true;
    app.layout.sidebar_git_mode = false;
    ui.frame(app);
    open_branch_switcher(app);
    ui.frame(app);
    ui.frame(app);
  }
  void keys(std::vector<InputEvent> events) {
    FrameInput input;
    input.events = std::move(events);
    ui.frame(app, input);
    ui.frame(app);
  }
  void type(const std::string& text) {
    FrameInput input;
    append_text_events(input, text);
    ui.frame(app, input);
    ui.frame(app);
  }
  // The field asks for the keyboard once the list's field has let go of it.
  void enter_form() {
    // The flag is set directly, so these tests cover the form itself and not the way into it from
    // the list.
    app.git_panel.new_branch_mode = true;
    for (int i = 0; i < 3; ++i) ui.frame(app);
  }
  // The output keeps git's line end, so expected values read "main\n". On a detached commit git
  // prints the word HEAD instead of a branch name.
  std::string head() { return run_ok({"git", "rev-parse", "--abbrev-ref", "HEAD"}, dir.path()); }
};

TEST_F(Switcher, FilterAndArrowsPickTheBranchGitChecksOut) {
  ASSERT_TRUE(app.git_panel.branch_switcher_open);
  // This is the baseline for the last check of the test: main has no two.txt, so its later
  // appearance proves that the tree followed the checkout.
  EXPECT_FALSE(window_drew_text("sidebar##panel", "two.txt"));
  ASSERT_EQ(app.git_panel.branches,
            (std::vector<BranchName>{{"feature/one", false}, {"feature/two", false}, {"main", false}}));
  type("FEAT");
  EXPECT_EQ(app.git_panel.branch_filter, "FEAT");
  keys({key_event(Key::ArrowDown), key_event(Key::ArrowDown)});  // one step a frame
  // The filter ignores case and leaves feature/one and feature/two, so row 1 is feature/two, the
  // branch Enter must check out.
  EXPECT_EQ(app.git_panel.branch_selected, 1u);
  keys({key_event(Key::Enter)});
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
  EXPECT_EQ(head(), "feature/two\n");
  EXPECT_EQ(app.status_message, "Switched to branch 'feature/two'");
  EXPECT_EQ(app.git.branch, std::optional<std::string>("feature/two"));
  for (int i = 0; i < 3; ++i) ui.frame(app);
  EXPECT_TRUE(window_drew_text("status_bar##panel", "feature/two"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "two.txt"));
}

// The glyphs the last frame drew in windows whose name holds `window_part`.
std::vector<DrawnGlyph> glyphs_of(const std::string& window_part) {
  std::vector<const ImDrawList*> lists;
  // ImGui keeps windows that are no longer shown in this list, hence the test for Active. Matching
  // part of the name also takes in child windows, whose names contain their parent's.
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->Active && std::string(w->Name).find(window_part) != std::string::npos) lists.push_back(w->DrawList);
  std::vector<DrawnGlyph> mine;
  // Glyphs stay in drawing order, which rows_spelling relies on when it matches neighbours.
  for (const DrawnGlyph& g : drawn_glyphs())
    if (std::find(lists.begin(), lists.end(), g.list) != lists.end()) mine.push_back(g);
  return mine;
}

// The vertical middle of every run of glyphs spelling `text` (no spaces) in one draw list.
std::vector<float> rows_spelling(const std::vector<DrawnGlyph>& glyphs, const std::string& text) {
  std::vector<float> rows;
  // The bound is a sum because the sizes are unsigned: subtracting a longer text from a short
  // glyph list would wrap around.
  for (size_t i = 0; i + text.size() <= glyphs.size(); ++i) {
    size_t k = 0;
    // Comparing the lists keeps a match from starting in one window and ending in another. Each
    // char stands for one glyph, so the text must be ASCII.
    while (k < text.size() && glyphs[i + k].id == static_cast<ImWchar>(text[k]) && glyphs[i + k].list == glyphs[i].list)
      ++k;
    // The height comes from the first glyph alone: one reaching from 10 to 24 gives 17.
    if (k == text.size()) rows.push_back((glyphs[i].min.y + glyphs[i].max.y) / 2);
  }
  return rows;
}

TEST_F(Switcher, RemoteBranchesAreMarkedAndOneIsCheckedOutAsListed) {
  TempDir remote;
  run_ok({"git", "clone", "-q", "--bare", dir.path().string(), (remote / "origin.git").string()});
  run_ok({"git", "remote", "add", "origin", (remote / "origin.git").string()}, dir.path());
  run_ok({"git", "fetch", "-q", "origin"}, dir.path());
  // This adds a symbolic origin/HEAD ref, which must not turn up as a branch in the list below.
  run_ok({"git", "remote", "set-head", "origin", "main"}, dir.path());
  // The list from SetUp predates the remote, so the switcher is opened again to pick up the
  // fetched refs.
  open_branch_switcher(app);
  for (int i = 0; i < 3; ++i) ui.frame(app);
  ASSERT_EQ(app.git_panel.branches,
            (std::vector<BranchName>{{"feature/one", false},
                                     {"feature/two", false},
                                     {"main", false},
                                     {"origin/feature/one", true},
                                     {"origin/feature/two", true},
                                     {"origin/main", true}}));
  EXPECT_TRUE(window_drew_text("branch_switcher", "origin/main"));
  EXPECT_TRUE(window_drew_text("branch_switcher", "remote"));

  // Another remote's branches are listed too, and only origin's are marked "remote".
  run_ok({"git", "remote", "add", "upstream", (remote / "origin.git").string()}, dir.path());
  run_ok({"git", "fetch", "-q", "upstream"}, dir.path());
  open_branch_switcher(app);
  for (int i = 0; i < 3; ++i) ui.frame(app);
  // Three local branches, three of origin's and three of upstream's.
  ASSERT_EQ(app.git_panel.branches.size(), 9u);
  const std::vector<DrawnGlyph> glyphs = glyphs_of("branch_switcher");
  const std::vector<float> labels = rows_spelling(glyphs, "remote");
  EXPECT_EQ(labels.size(), 3u);
  for (const char* remote_name : {"origin", "upstream"}) {
    for (const char* branch : {"/feature/one", "/feature/two", "/main"}) {
      const std::string name = remote_name + std::string(branch);
      SCOPED_TRACE(name);
      // The search includes the remote's name, since "/main" alone would be found under both
      // remotes.
      const std::vector<float> rows = rows_spelling(glyphs, name);
      ASSERT_EQ(rows.size(), 1u);
      // First letters differ in height, so a label and a name on one row need not have equal
      // middles. Less than 8 pixels apart counts as the same row: 100 and 103 match, 100 and 120
      // do not.
      const bool labelled =
          std::any_of(labels.begin(), labels.end(), [&](float y) { return std::abs(y - rows[0]) < 8; });
      EXPECT_EQ(labelled, name.starts_with("origin/"));
    }
  }
  // Only origin/feature/two contains this text when case is ignored, so Enter needs no arrow key
  // first.
  type("origin/feature/T");
  keys({key_event(Key::Enter)});
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
  EXPECT_EQ(app.status_message, "Switched to branch 'origin/feature/two'");
  EXPECT_EQ(head(), "HEAD\n");  // detached at the remote branch's commit
  EXPECT_EQ(app.git.branch, std::optional<std::string>("HEAD (no branch)"));  // as git status words it
  for (int i = 0; i < 3; ++i) ui.frame(app);
  EXPECT_TRUE(window_drew_text("sidebar##panel", "two.txt"));
}

TEST_F(Switcher, NothingMatchesAndReturnDoesNothing) {
  type("+zz");
  keys({key_event(Key::Enter)});
  EXPECT_TRUE(app.git_panel.branch_switcher_open);
  EXPECT_FALSE(app.git_panel.new_branch_mode);
  EXPECT_EQ(head(), "main\n");
  // With the list showing, Escape closes the whole window; in the new-branch form it only goes
  // back to the list.
  keys({key_event(Key::Escape)});
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
}

TEST_F(Switcher, NewBranchFormCreatesTheTrimmedName) {
  enter_form();
  keys({key_event(Key::Enter)});  // an empty name: nothing
  EXPECT_TRUE(app.git_panel.branch_switcher_open);
  EXPECT_TRUE(app.git_panel.new_branch_mode);
  ui.frame(app);  // Return let go of the field; it takes the keyboard again
  type("  topic ");
  // The field keeps the spaces as typed; they are trimmed only for the name handed to git.
  EXPECT_EQ(app.git_panel.new_branch_name, "  topic ");
  keys({key_event(Key::Enter)});
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
  EXPECT_EQ(head(), "topic\n");
  EXPECT_EQ(app.status_message, "Created and switched to new branch 'topic'");
  EXPECT_EQ(app.git.branch, std::optional<std::string>("topic"));
  ui.frame(app);
  EXPECT_TRUE(window_drew_text("status_bar##panel", "topic"));
}

TEST_F(Switcher, EscapeLeavesTheFormButKeepsTheWindow) {
  enter_form();
  type("half");
  keys({key_event(Key::Escape)});
  EXPECT_FALSE(app.git_panel.new_branch_mode);
  EXPECT_TRUE(app.git_panel.branch_switcher_open);
  // Leaving the form does not clear the name typed so far.
  EXPECT_EQ(app.git_panel.new_branch_name, "half");
}

}  // namespace
}  // namespace tarn::test
