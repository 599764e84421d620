// The sidebar's git panel in whole headless frames on a real repository: a file staged,
// unstaged and discarded by its row's buttons, and a commit made from the box, each seen in
// git itself and in the status the tree and the status bar draw from.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <filesystem>
#include <optional>
#include <string>

#include "core/path_key.h"
#include "support/frame_driver.h"
#include "support/glyph_quads.h"
#include "support/hostile_repo.h"
#include "window/git_panel_actions.h"
#include "window/project.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

ImGuiWindow* active_window(const std::string& part) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string(w->Name).find(part) != std::string::npos && w->Active) return w;
  return nullptr;
}

// The id an item labelled `label` gets inside `window` under the pushed ids `path`.
ImGuiID item_id(ImGuiWindow* window, const std::vector<std::string>& path, const std::string& label) {
  ImGuiID seed = window->ID;
  for (const auto& p : path) seed = ImHashStr(p.data(), p.size(), seed);
  return ImHashStr(label.c_str(), 0, seed);
}

bool has_path(const std::vector<GitFileEntry>& list, const std::string& rel) {
  for (const auto& e : list)
    if (e.rel_path == rel) return true;
  return false;
}

struct GitPanel : ::testing::Test {
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui;
  void SetUp() override {
    init_git_repo(dir.path());
    dir.write("kept.txt", "kept\n");
    dir.write("tracked.txt", "first\n");
    run_ok({"git", "add", "-A"}, dir.path());
    run_ok({"git", "commit", "-q", "-m", "init"}, dir.path());
    ui.attach(app);
    set_project_root(app, dir.path());
    app.layout.sidebar_visible = true;
    app.layout.sidebar_git_mode = true;
    frames();
  }
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
  // Moves the pointer over the window until the item is hovered, then clicks it; false when it
  // is not drawn there. Rows are walked from the right, where a row's buttons sit.
  bool click(const std::string& window_part, const std::vector<std::string>& path, const std::string& key) {
    return click_label(window_part, path, "###" + key);
  }
  bool click_label(const std::string& window_part, const std::vector<std::string>& path, const std::string& label) {
    ImGuiWindow* w = active_window(window_part);
    if (!w) return false;
    const ImGuiID id = item_id(w, path, label);
    const ImRect r = w->InnerRect;
    for (float y = r.Min.y + 2; y < r.Max.y; y += 5) {
      for (float x = r.Max.x - 3; x > r.Min.x; x -= 7) {
        ui.mouse_move(x, y);
        ui.frame(app);
        if (ImGui::GetCurrentContext()->HoveredId == id) {
          ui.mouse_button(0, true);
          ui.frame(app);
          ui.mouse_button(0, false);
          ui.frame(app);
          ui.mouse_move(-100, -100);
          frames();
          return true;
        }
      }
    }
    return false;
  }
  bool click_row(bool staged, const std::string& rel, const std::string& key) {
    return click("##git_changes", {staged ? "staged" : "unstaged", rel}, key);
  }
  std::string git(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"git"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_ok(argv, dir.path());
  }
};

TEST_F(GitPanel, StageThenUnstageAFileFromItsRow) {
  dir.write("tracked.txt", "second\n");
  app.layout.sidebar_git_mode = true;
  ASSERT_TRUE(click("sidebar##panel", {}, "refresh"));
  ASSERT_TRUE(has_path(app.git.unstaged, "tracked.txt"));
  const PathKey key(fs::canonical(dir / "tracked.txt"));
  EXPECT_EQ(app.git.file_states.at(key), GitFileStatus::Modified);

  EXPECT_TRUE(window_drew_text("status_bar##panel", "main*"));  // the branch, with changes
  app.status_message = "before";  // staging and unstaging from the panel report nothing
  ASSERT_TRUE(click_row(false, "tracked.txt", "stage"));
  EXPECT_EQ(git({"diff", "--cached", "--name-only"}), "tracked.txt\n");
  EXPECT_TRUE(window_drew_text("sidebar##panel", "STAGEDCHANGES(1)"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "CHANGES(0)"));
  EXPECT_TRUE(has_path(app.git.staged, "tracked.txt"));
  EXPECT_FALSE(has_path(app.git.unstaged, "tracked.txt"));

  ASSERT_TRUE(click_row(true, "tracked.txt", "unstage"));
  EXPECT_EQ(git({"diff", "--cached", "--name-only"}), "");
  EXPECT_FALSE(has_path(app.git.staged, "tracked.txt"));
  EXPECT_TRUE(has_path(app.git.unstaged, "tracked.txt"));
  EXPECT_EQ(read_file(dir / "tracked.txt"), "second\n");
  ASSERT_TRUE(click("##git_changes", {}, "stage_all"));
  EXPECT_TRUE(has_path(app.git.staged, "tracked.txt"));
  ASSERT_TRUE(click("##git_changes", {}, "unstage_all"));
  EXPECT_TRUE(has_path(app.git.unstaged, "tracked.txt"));
  EXPECT_EQ(app.status_message, "before");
}

TEST_F(GitPanel, DiscardRestoresATrackedFileAndRemovesAnUntrackedFolder) {
  dir.write("tracked.txt", "scratch\n");
  dir.write("junk/a.txt", "a\n");
  dir.write("junk/b/c.txt", "c\n");
  ASSERT_TRUE(click("sidebar##panel", {}, "refresh"));
  ASSERT_TRUE(has_path(app.git.unstaged, "junk/"));
  clear_tree_cache(app);  // the tree was read before junk was made
  app.layout.sidebar_git_mode = false;
  frames();
  EXPECT_TRUE(window_drew_text("sidebar##panel", "junk"));
  app.layout.sidebar_git_mode = true;
  frames();

  ASSERT_TRUE(click_row(false, "tracked.txt", "discard"));
  EXPECT_EQ(read_file(dir / "tracked.txt"), "first\n");
  EXPECT_FALSE(has_path(app.git.unstaged, "tracked.txt"));

  ASSERT_TRUE(click_row(false, "junk/", "discard"));
  EXPECT_FALSE(fs::exists(dir / "junk"));
  EXPECT_TRUE(app.git.unstaged.empty());
  EXPECT_TRUE(app.git.file_states.empty());
  EXPECT_EQ(read_file(dir / "kept.txt"), "kept\n");
  // The status bar and the file tree show the clean tree.
  app.layout.sidebar_git_mode = false;
  frames();
  EXPECT_FALSE(window_drew_text("sidebar##panel", "junk"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "tracked.txt"));
  EXPECT_TRUE(window_drew_text("status_bar##panel", "main"));
  EXPECT_FALSE(window_drew_text("status_bar##panel", "main*"));
}

TEST_F(GitPanel, UntrackedRowsOfferNoDiff) {
  dir.write("new.txt", "n\n");
  ASSERT_TRUE(click("sidebar##panel", {}, "refresh"));
  EXPECT_FALSE(click_row(false, "new.txt", "diff"));
  EXPECT_TRUE(click_row(false, "new.txt", "stage"));
  const size_t before = app.documents.size();
  EXPECT_TRUE(click_row(true, "new.txt", "diff"));
  EXPECT_EQ(app.documents.size(), before + 1);
  // A second click shows the same diff document again.
  EXPECT_TRUE(click_row(true, "new.txt", "diff"));
  EXPECT_EQ(app.documents.size(), before + 1);
}

TEST_F(GitPanel, CommitFromTheBoxLandsInTheRepository) {
  dir.write("tracked.txt", "second\n");
  ASSERT_TRUE(click("sidebar##panel", {}, "refresh"));
  // Nothing staged: the commit button is disabled even with a message.
  app.git_panel.commit_message = "  Second line\n";
  EXPECT_FALSE(can_commit(app));
  GitPanelRequests commit;
  commit.commit = true;
  carry_out_git_panel_requests(app, commit);
  EXPECT_EQ(git({"rev-list", "--count", "HEAD"}), "1\n");

  ASSERT_TRUE(click("sidebar##panel", {}, "stage_all_changes"));
  ASSERT_EQ(app.git.staged.size(), 1u);
  // Only white space: still nothing.
  app.git_panel.commit_message = " \n\t";
  EXPECT_FALSE(can_commit(app));
  carry_out_git_panel_requests(app, commit);
  EXPECT_EQ(git({"rev-list", "--count", "HEAD"}), "1\n");

  app.git_panel.commit_message = "  Second line\n";
  ASSERT_TRUE(click("sidebar##panel", {}, "commit"));
  EXPECT_EQ(git({"log", "-1", "--format=%s"}), "Second line\n");
  EXPECT_TRUE(app.git_panel.logs.back().message.starts_with("Committed: ")) << app.git_panel.logs.back().message;
  EXPECT_EQ(git({"status", "--porcelain"}), "");
  EXPECT_TRUE(app.git_panel.commit_message.empty());
  EXPECT_TRUE(app.git.staged.empty());
  EXPECT_TRUE(app.git.unstaged.empty());
  ASSERT_FALSE(app.git_panel.logs.empty());
  EXPECT_EQ(app.git_panel.logs.back().level, LogLevel::Info);
  EXPECT_TRUE(window_drew_text("status_bar##panel", "main"));
  EXPECT_FALSE(window_drew_text("status_bar##panel", "main*"));
}

// The commit keys (git.commit's, Ctrl+Return here) commit once from the focused box, logged as
// the panel's commit; elsewhere the same keys run the command, logged as the command's.
TEST_F(GitPanel, CommitKeysCommitOnceFromTheBoxAndRunTheCommandElsewhere) {
  auto press_commit_keys = [&] {
    FrameInput input;
    input.events.push_back(key_event(Key::Enter, Mods{.cmd = true}));
    input.events.push_back(key_event(Key::Enter, Mods{.cmd = true}, KeyAction::Release));
    ui.frame(app, input);
    frames();
  };
  dir.write("tracked.txt", "second\n");
  run_ok({"git", "add", "tracked.txt"}, dir.path());
  ASSERT_TRUE(click("sidebar##panel", {}, "refresh"));
  ASSERT_EQ(app.git.staged.size(), 1u);

  ASSERT_TRUE(click_label("sidebar##panel", {}, "##commit_message"));
  EXPECT_EQ(app.git_panel.commit_box_keys_frame, app.ui.frame);  // the last frame left it the keyboard
  FrameInput typed;
  append_text_events(typed, "From the box");
  ui.frame(app, typed);
  frames();
  ASSERT_EQ(app.git_panel.commit_message, "From the box");
  const size_t logs = app.git_panel.logs.size();
  press_commit_keys();
  EXPECT_EQ(git({"rev-list", "--count", "HEAD"}), "2\n");
  EXPECT_EQ(git({"log", "-1", "--format=%s"}), "From the box\n");
  ASSERT_EQ(app.git_panel.logs.size(), logs + 1);
  EXPECT_TRUE(app.git_panel.logs.back().message.starts_with("Committed: ")) << app.git_panel.logs.back().message;
  EXPECT_EQ(app.status_message.find("busy"), std::string::npos) << app.status_message;
  EXPECT_TRUE(app.git_panel.commit_message.empty());

  // The box let go of the keyboard: the same keys are the global shortcut's now.
  EXPECT_NE(app.git_panel.commit_box_keys_frame, app.ui.frame);
  dir.write("tracked.txt", "third\n");
  run_ok({"git", "add", "tracked.txt"}, dir.path());
  ASSERT_TRUE(click("sidebar##panel", {}, "refresh"));
  app.git_panel.commit_message = "From the command";
  press_commit_keys();
  EXPECT_EQ(git({"rev-list", "--count", "HEAD"}), "3\n");
  ASSERT_EQ(app.git_panel.logs.size(), logs + 2);
  EXPECT_TRUE(app.git_panel.logs.back().message.starts_with("Git commit: ")) << app.git_panel.logs.back().message;

  // In the focused box with nothing staged the keys do nothing, and the command does not run.
  ASSERT_TRUE(click_label("sidebar##panel", {}, "##commit_message"));
  app.git_panel.commit_message = "Nothing staged";
  press_commit_keys();
  EXPECT_EQ(git({"rev-list", "--count", "HEAD"}), "3\n");
  EXPECT_EQ(app.git_panel.logs.size(), logs + 2);
  EXPECT_NE(app.status_message, "No staged changes to commit");
}

TEST_F(GitPanel, AFailedCommitKeepsTheMessageAndLogsGitsError) {
  dir.write("tracked.txt", "second\n");
  dir.write(".git/hooks/pre-commit", "#!/bin/sh\necho refused by hook >&2\nexit 1\n");
  fs::permissions(dir / ".git/hooks/pre-commit", fs::perms::owner_all);
  run_ok({"git", "add", "tracked.txt"}, dir.path());
  ASSERT_TRUE(click("sidebar##panel", {}, "refresh"));
  app.git_panel.commit_message = "blocked";
  ASSERT_TRUE(click("sidebar##panel", {}, "commit"));
  EXPECT_EQ(git({"rev-list", "--count", "HEAD"}), "1\n");
  EXPECT_EQ(app.git_panel.commit_message, "blocked");
  ASSERT_FALSE(app.git_panel.logs.empty());
  EXPECT_EQ(app.git_panel.logs.back().level, LogLevel::Error);
  EXPECT_NE(app.git_panel.logs.back().message.find("refused by hook"), std::string::npos);
  EXPECT_TRUE(has_path(app.git.staged, "tracked.txt"));
}

// "No commits yet on main", "HEAD (no branch)" and long names at the default sidebar width:
// the right-hand buttons are placed first and stay inside the sidebar, and the branch label is
// cut before them, never drawn under them.
TEST_F(GitPanel, ALongBranchLabelIsCutBeforeTheButtons) {
  ASSERT_EQ(app.layout.sidebar_width, 230.0f);
  const ImWchar REFRESH = 0x27F3, PULL = 0x2B07, PUSH = 0x2B06;
  const std::vector<std::pair<std::string, bool>> branches = {
      {"No commits yet on main", true},
      {"feature/a-really-long-branch-name-for-the-toolbar", true},
      {"HEAD (no branch)", false},
      {"main", false},
  };
  for (const auto& [branch, cut] : branches) {
    SCOPED_TRACE(branch);
    app.git.branch = branch;
    frames();
    ImGuiWindow* sidebar = active_window("sidebar##panel");
    ASSERT_NE(sidebar, nullptr);
    std::vector<DrawnGlyph> glyphs;
    for (const DrawnGlyph& g : drawn_glyphs())
      if (g.list == sidebar->DrawList) glyphs.push_back(g);
    auto find = [&](ImWchar id) {
      return std::find_if(glyphs.begin(), glyphs.end(), [&](const DrawnGlyph& g) { return g.id == id; });
    };
    const auto refresh = find(REFRESH), pull = find(PULL), push = find(PUSH);
    ASSERT_NE(refresh, glyphs.end());
    ASSERT_NE(pull, glyphs.end());
    ASSERT_NE(push, glyphs.end());
    // From the right edge leftwards: refresh, pull, push, all inside the sidebar.
    EXPECT_LE(refresh->max.x, sidebar->Pos.x + sidebar->Size.x) << "the buttons reach off the sidebar";
    EXPECT_LT(pull->max.x, refresh->min.x);
    EXPECT_LT(push->max.x, pull->min.x);
    // The label: every other glyph on the buttons' row ends before the push button's frame.
    const float buttons_left = push->min.x - ImGui::GetStyle().FramePadding.x;
    size_t label_glyphs = 0;
    for (const DrawnGlyph& g : glyphs) {
      if (g.id == REFRESH || g.id == PULL || g.id == PUSH) continue;
      if (g.max.y <= push->min.y || g.min.y >= push->max.y) continue;
      ++label_glyphs;
      EXPECT_LT(g.max.x, buttons_left) << "glyph " << g.id << " reaches under the buttons";
    }
    EXPECT_GE(label_glyphs, 4u);
    const std::string first_word = branch.substr(0, branch.find_first_of(" /"));
    EXPECT_FALSE(find_drawn_text(glyphs, first_word).empty()) << "the label starts with the branch";
    EXPECT_EQ(find(0x2026) != glyphs.end(), cut);
  }
}

TEST_F(GitPanel, OutsideARepositoryTheBranchReadsDetached) {
  TempDir plain;
  set_project_root(app, plain.path());
  frames();
  EXPECT_EQ(git_branch_text(app), "detached");
  EXPECT_FALSE(can_commit(app));
  EXPECT_TRUE(click("sidebar##panel", {}, "branch"));
  EXPECT_TRUE(app.git_panel.branch_switcher_open);
}

// A git operation of the user's that runs for a while, at the default sidebar width: its row
// keeps the seconds (and "(stopping)" once cancelled) whole before the Cancel button; the
// label is what gets cut.
TEST_F(GitPanel, ARunningOperationShowsItsSecondsAtTheDefaultWidth) {
  ASSERT_EQ(app.layout.sidebar_width, 230.0f);
  const auto started = std::chrono::steady_clock::now() - std::chrono::seconds(42);
  app.background.git_operation = GitOperation::SwitchBranch;
  app.background.git_operation_cancel = std::make_shared<std::atomic<bool>>(false);
  app.background.git_operation_started = started;
  for (bool stopping : {false, true}) {
    SCOPED_TRACE(stopping ? "stopping" : "running");
    app.background.git_operation_cancel->store(stopping);
    frames();
    const long seconds = std::chrono::duration_cast<std::chrono::seconds>(app.ui.now - started).count();
    const std::string tail = std::to_string(seconds) + "s" + (stopping ? "(stopping)" : "");
    ImGuiWindow* sidebar = active_window("sidebar##panel");
    ASSERT_NE(sidebar, nullptr);
    std::vector<DrawnGlyph> glyphs;
    for (const DrawnGlyph& g : drawn_glyphs())
      if (g.list == sidebar->DrawList) glyphs.push_back(g);
    const std::vector<DrawnGlyph> time = find_drawn_text(glyphs, tail);
    const std::vector<DrawnGlyph> cancel = find_drawn_text(glyphs, "Cancel");
    ASSERT_FALSE(time.empty()) << "the seconds are not drawn";
    ASSERT_FALSE(cancel.empty());
    EXPECT_LT(time.back().max.x, cancel.front().min.x);
    EXPECT_LE(cancel.back().max.x, sidebar->Pos.x + sidebar->Size.x);
  }
  app.background.git_operation.reset();
  app.background.git_operation_cancel.reset();
}

// A folder whose repository names programs everywhere git looks for one (every hook, fsmonitor,
// filters under any name, diff drivers, signing, a partial clone's fetch, includes, a
// submodule...): opening it, a file of it with its change bars, the Git tab, a file's diff and
// the branch list run none of them, and each still shows what git says.
// A submodule cloned over file:// whose own work tree has a change the superproject cannot
// stage: the panel lists it among the changes, as git's status does (" M mod").
TEST_F(GitPanel, ASubmoduleWithAChangeOfItsOwnIsListedAmongTheChanges) {
  TempDir source;
  init_git_repo(source.path());
  source.write("m.txt", "m\n");
  run_ok({"git", "add", "-A"}, source.path());
  run_ok({"git", "commit", "-q", "-m", "m"}, source.path());
  git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", source.path().string(), "mod"});
  git({"commit", "-q", "-m", "mod"});
  ASSERT_TRUE(click("sidebar##panel", {}, "refresh"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "CHANGES(0)"));

  dir.write("mod/m.txt", "changed\n");
  ASSERT_EQ(git({"status", "--porcelain=v1"}), " M mod\n");
  ASSERT_TRUE(click("sidebar##panel", {}, "refresh"));
  ASSERT_TRUE(has_path(app.git.unstaged, "mod"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "CHANGES(1)"));
  EXPECT_TRUE(window_drew_text("##git_changes", "mod"));
}

TEST_F(GitPanel, AHostileRepositoryRunsNothingOfItsOwn) {
  HostileRepo repo;
  apply_every_hostile_setting(repo);
  repo.clear_markers();
  auto chord = [&](Key key) {
    FrameInput input;
    input.events.push_back(key_event(key, Mods{.cmd = true, .shift = true}));
    input.events.push_back(key_event(key, Mods{.cmd = true, .shift = true}, KeyAction::Release));
    ui.frame(app, input);
    frames();
  };
  app.layout.sidebar_git_mode = false;
  set_project_root(app, repo.root());
  frames();
  EXPECT_TRUE(window_drew_text("sidebar##panel", "f.txt"));

  const fs::path file = fs::canonical(repo.root() / "f.txt");
  open_file(app, file);
  frames();
  EXPECT_EQ(app.active().git_marks, (std::vector<GitLineMark>{{2, 1, GitLineKind::Modified}}));

  chord(Key::G);
  ASSERT_TRUE(app.layout.sidebar_git_mode);
  ASSERT_TRUE(has_path(app.git.unstaged, "f.txt"));
  ASSERT_TRUE(click_row(false, "f.txt", "diff"));
  const auto* diff = std::get_if<DiffPayload>(&app.active().kind);
  ASSERT_NE(diff, nullptr);
  EXPECT_TRUE(std::any_of(diff->lines.begin(), diff->lines.end(),
                          [](const DiffLine& l) { return l.kind == DiffLineKind::Added && l.text == "two"; }));

  chord(Key::B);
  EXPECT_TRUE(app.git_panel.branch_switcher_open);
  EXPECT_EQ(app.git_panel.branches, (std::vector<BranchName>{{"main", false}, {"origin/main", true}}));

  EXPECT_EQ(repo.markers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarn::test
