/*
 * Hands git work to background jobs that carry their own copies of the root and paths, and applies
 * the message each one returns through the apply_git_result overload for its type. A request first
 * marks its work as under way in app.background; the matching overload removes that mark before
 * anything else, timed out or not, because a mark left behind would block later requests. Results
 * name the root or the file they were read for, so one that arrives after a project switch or a
 * save under another path does not land in the wrong place.
 */
#include "window/background_git.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "core/path_key.h"
#include "core/white_space.h"
#include "git/git_branches.h"
#include "git/diff_file.h"
#include "git/git_marks.h"
#include "git/git_operation.h"
#include "git/git_ops.h"
#include "git/marks_inputs.h"
#include "window/project.h"
#include "window/app_state.h"
#include "window/git_actions.h"

namespace tarn {
namespace {

// With no project open the answer is false, so a result that arrives after the folder was closed
// counts as not current.
bool same_root(const std::optional<std::filesystem::path>& current, const std::filesystem::path& root) {
  return current && same_path(*current, root);
}

std::string seconds_text(std::chrono::seconds s) { return std::to_string(s.count()) + " s"; }

}  // namespace

// At most one status job runs at a time. The flag only remembers that someone asked, so five
// requests during one run lead to a single further run, started when the first result is applied.
void request_git_status(AppState& app) {
  if (!app.root) {
    // The running flag is left alone here: a job still under way clears it when its result is
    // applied.
    app.git = GitStatus{};
    return;
  }
  if (app.background.git_status_running) {
    app.background.git_status_again = true;
    return;
  }
  app.background.git_status_running = true;
  // This run starts after the remembered requests, so it answers them too.
  app.background.git_status_again = false;
  // The job works on a copied root and a local status, never on app, which the main thread may
  // change meanwhile.
  run_in_background(app, GIT_READ_TIMEOUT, [root = *app.root]() -> BackgroundMessage {
    GitStatus status;
    refresh_git_status(status, root);
    return GitStatusRead{root, std::move(status)};
  });
}

// The checks go through the document, the time, the path, the inputs and the running list, and a
// job starts only when all of them let it through.
void request_git_marks(AppState& app, DocumentId document) {
  Document* found = find_document(app, document);
  if (!found) return;
  Document& doc = *found;
  if (!doc.is_text() || !git_marks_due(doc, app.ui.now)) return;
  // Set before the checks below, so an attempt counts even when it ends without a job.
  doc.git_marks_refreshed = app.ui.now;
  std::optional<std::filesystem::path> relative;
  if (app.root && doc.path) relative = path_below_root(*doc.path, *app.root);
  if (!relative) {
    // The file has no path or lies outside the project. Stamp and inputs go with the bars: kept,
    // they could later match and make a fresh reading look unneeded while the bars are empty.
    doc.git_marks.clear();
    doc.git_marks_stamp.clear();
    doc.git_marks_inputs.clear();
    return;
  }
  // Looked at before git runs, so a change while it runs shows at the next refresh. Nothing
  // changed since git last answered: it would answer the same, and no process starts.
  std::string inputs = git_marks_inputs(*app.root, *relative);
  // Empty stored inputs mean that no usable answer is on record, so git is asked whatever the new
  // inputs are.
  if (!doc.git_marks_inputs.empty() && inputs == doc.git_marks_inputs) return;
  auto& running = app.background.marks_running;
  const std::filesystem::path path = *doc.path;
  // Two documents of one file share a job, since its result goes to every text document with that
  // path.
  if (std::any_of(running.begin(), running.end(), [&](const auto& p) { return same_path(p, path); })) return;
  running.push_back(path);
  // The document's last stamp goes along so that the reading can come back as "unchanged" instead
  // of with bars.
  run_in_background(app, GIT_READ_TIMEOUT,
                    [root = *app.root, relative = *relative, path, last = doc.git_marks_stamp,
                     inputs = std::move(inputs)]() mutable -> BackgroundMessage {
                      // The inputs travel with the result and reach the document only when it is
                      // applied. After a timeout the document therefore keeps its older inputs,
                      // and changed ones still lead to a new job. The lambda is mutable so that
                      // they can be moved out.
                      return GitMarksRead{path, read_git_marks_since(root, relative, last), std::move(inputs)};
                    });
}

void request_shown_git_marks(AppState& app) {
  // An active document is needed for the next line.
  if (app.documents.empty()) return;
  const DocumentId active = app.active().id;
  request_git_marks(app, active);
  // The split side is asked for only when it shows another document than the active one, which was
  // just handled.
  if (app.layout.split_view && app.documents.size() >= 2 && app.layout.split_document != active)
    request_git_marks(app, app.layout.split_document);
}

// Unlike a status request, one made while a listing runs is dropped and not repeated afterwards.
void request_git_branches(AppState& app) {
  if (!app.root || app.background.branches_loading) return;
  app.background.branches_loading = true;
  run_in_background(app, GIT_READ_TIMEOUT, [root = *app.root]() -> BackgroundMessage {
    return GitBranchesRead{root, git_list_branches(root)};
  });
}

namespace {

// Shared by both diff requests: `change` is applied to the index first, and `open` decides whether
// the result may add a document and make it active. One job runs per file at a time.
void start_diff_job(AppState& app, const std::filesystem::path& path, const std::string& rel_path,
                    DiffIndexChange change, bool open) {
  if (!app.root) return;
  auto& running = app.background.diffs_running;
  // apply_git_result builds the same key from the path in the result to take this entry out again,
  // so both places must form it alike.
  const std::string key = PathKey(path).str();
  if (std::find(running.begin(), running.end(), key) != running.end()) return;
  running.push_back(key);
  // The index change and the diff run in this order in one job, so the diff is read from the index
  // as the change left it. Both share the one time limit.
  run_in_background(app, GIT_DIFF_TIMEOUT, [root = *app.root, path, rel_path, change, open]() -> BackgroundMessage {
    // Their outcome shows in the refreshed status and diff, not as a message.
    if (change == DiffIndexChange::Unstage) (void)git_unstage_file(root, rel_path);
    else if (change == DiffIndexChange::Stage) (void)git_stage_file(root, rel_path);
    // The index counts as changed whenever a change was asked for, even if git refused it, so the
    // status is read again in both cases.
    return GitDiffRead{root, path, rel_path, change != DiffIndexChange::None, open, git_diff_file(root, rel_path)};
  });
}

}  // namespace

// Only diff documents that are already there get the new rows; if the last one was closed
// meanwhile, none is added.
void request_git_diff(AppState& app, const std::filesystem::path& path, const std::string& rel_path,
                      DiffIndexChange change) {
  start_diff_job(app, path, rel_path, change, false);
}

void open_git_diff(AppState& app, const GitFileEntry& entry) {
  start_diff_job(app, entry.path, entry.rel_path, DiffIndexChange::None, true);
}

bool git_operation_running(const AppState& app) { return app.background.git_operation.has_value(); }

namespace {

// Must pass before run_operation_job, which dereferences app.root and overwrites the record of the
// running operation without looking.
bool may_start(AppState& app) {
  if (!app.root) return false;
  if (app.background.git_operation) {
    app.status_message = std::string("Git is busy: ") + git_operation_name(*app.background.git_operation) +
                         " has not finished yet";
    return false;
  }
  return true;
}

// Runs one user operation with no time limit: it ends when git does, or when the stop flag
// kills git's process group (a hook and what it started included).
void run_operation_job(AppState& app, GitOperation operation, GitCaller caller,
                       std::function<Result<std::string>(const std::filesystem::path&)> body) {
  // Shared by app and the job, so the flag outlives whichever side lets go of it first.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  app.background.git_operation = operation;
  app.background.git_operation_cancel = cancel;
  app.background.git_operation_started = app.ui.now;
  run_in_background(app, std::nullopt,
                    [operation, caller, root = *app.root, body = std::move(body), cancel]() -> BackgroundMessage {
                      // The inner lambda ends the life of `stop` as soon as the body returns, so
                      // the cancel flag is tied to this job only while git works.
                      Result<std::string> outcome = [&] {
                        ScopedJobCancel stop(cancel.get());
                        return body(root);
                      }();
                      // Read after the body has returned: a stop that arrives just as git finishes
                      // still reports the operation as cancelled, even if the outcome holds a
                      // success.
                      const bool cancelled = cancel->load();
                      return GitOperationDone{operation, root, std::move(outcome), caller, cancelled};
                    });
}

// What the status line says while an operation the user waits for runs.
std::optional<std::string> start_text(GitOperation op, const std::string& argument) {
  switch (op) {
    case GitOperation::Commit: return "Committing\u2026";
    case GitOperation::Push: return "Pushing to remote\u2026";
    case GitOperation::Pull: return "Pulling from remote\u2026";
    case GitOperation::CreateBranch: return "Creating branch '" + argument + "'\u2026";
    case GitOperation::SwitchBranch: return "Switching to branch '" + argument + "'\u2026";
    default: return std::nullopt;  // staging and discarding are told by the lists
  }
}

}  // namespace

bool start_git_operation(AppState& app, GitOperation operation, std::string argument, GitCaller caller) {
  if (!may_start(app)) return false;
  // The text is made before `argument` is moved into the job. Operations without a text leave the
  // status line as it was.
  if (auto text = start_text(operation, argument)) app.status_message = *text;
  run_operation_job(app, operation, caller, [operation, argument = std::move(argument)](const std::filesystem::path& root) {
    return run_git_operation(operation, root, argument);
  });
  return true;
}

// Apart from start_git_operation because git_discard_file needs the whole entry, not one string.
bool start_git_discard(AppState& app, const GitFileEntry& entry) {
  if (!may_start(app)) return false;
  run_operation_job(app, GitOperation::Discard, GitCaller::Panel, [entry](const std::filesystem::path& root) {
    Status s = git_discard_file(root, entry);
    // A success carries the rel_path, which gives the Status the result type shared by the user
    // operations.
    return s ? Result<std::string>(entry.rel_path) : Result<std::string>(make_error(s.error()));
  });
  return true;
}

// Only raises the flag. The operation stays on record until its GitOperationDone is applied, so a
// new one is refused until the job has really ended.
bool cancel_git_operation(AppState& app) {
  if (!app.background.git_operation || !app.background.git_operation_cancel) return false;
  app.background.git_operation_cancel->store(true);
  return true;
}

std::optional<GitOperationProgress> git_operation_progress(const AppState& app) {
  if (!app.background.git_operation) return std::nullopt;
  // True from the cancel request until the job's result is applied.
  const bool stopping = app.background.git_operation_cancel && app.background.git_operation_cancel->load();
  return git_operation_progress(*app.background.git_operation, app.ui.now - app.background.git_operation_started,
                                stopping);
}

// If the project moved from A to B during the job, A's status is dropped and B's is requested at
// once. If the project was closed, the status is emptied instead.
void apply_git_result(AppState& app, GitStatusRead read, bool timed_out) {
  // Cleared before the request at the end, which would otherwise only set the again flag and start
  // nothing.
  app.background.git_status_running = false;
  const bool current = same_root(app.root, read.root);
  if (current && !timed_out) {
    // Said once when it begins, not at every refresh after.
    if (!read.status.cut_notice.empty() && read.status.cut_notice != app.git.cut_notice)
      append_log(app, LogLevel::Warning, read.status.cut_notice);
    // Comes after the comparison above, which needs the old notice and the new one side by side.
    app.git = std::move(read.status);
  }
  if (current && timed_out) append_log(app, LogLevel::Warning, "git status did not answer within " + seconds_text(GIT_READ_TIMEOUT));
  // Asked again meanwhile, or the project folder changed under the job.
  if (app.background.git_status_again || (!current && app.root)) request_git_status(app);
  else if (!app.root) app.git = GitStatus{};
}

void apply_git_result(AppState& app, GitMarksRead read, bool timed_out) {
  auto& running = app.background.marks_running;
  // Removed before the timeout check, since a path left in the list would keep its file from being
  // read again.
  running.erase(std::remove_if(running.begin(), running.end(), [&](const auto& p) { return same_path(p, read.path); }),
                running.end());
  if (timed_out) return;  // the old bars stay; the next refresh tries again
  for (Document& doc : app.documents) {
    // Matched by the path the document has now, so one saved elsewhere during the job takes
    // nothing.
    if (!doc.is_text() || !doc.path || !same_path(*doc.path, read.path)) continue;
    // A document that did not ask with this stamp (opened meanwhile) takes nothing from "unchanged".
    if (read.reading.unchanged && doc.git_marks_stamp == read.reading.stamp) {
      // The bars are already right; only the time and the inputs are renewed. Say A asked with
      // stamp "s1" and B opened the same file meanwhile without a stamp: an "unchanged" for "s1"
      // keeps A's bars here, while B goes on below, gets no bars and an empty stamp, and is read
      // in full next time.
      doc.git_marks_refreshed = app.ui.now;
      doc.git_marks_inputs = read.inputs;
      continue;
    }
    // Copied, not moved, because several documents may show this file.
    doc.git_marks = read.reading.marks.value_or(std::vector<GitLineMark>{});
    doc.git_marks_stamp = read.reading.unchanged ? std::string() : read.reading.stamp;
    // Taken from "unchanged" without its bars, it asks git again.
    doc.git_marks_inputs = read.reading.unchanged ? std::string() : read.inputs;
    doc.git_marks_refreshed = app.ui.now;
  }
}

void apply_git_result(AppState& app, GitBranchesRead read, bool timed_out) {
  app.background.branches_loading = false;
  // A listing that failed or did not answer leaves the last list; the switcher says nothing.
  if (!same_root(app.root, read.root) || timed_out || !read.branches) return;
  if (!read.branches->cut_notice.empty()) app.status_message = read.branches->cut_notice;
  app.git_panel.branches = std::move(read.branches->branches);
  // A selection past the end of a shorter list returns to the first row: index 5 with 3 branches
  // becomes 0. An empty list also gives 0, so the index alone does not prove that a branch exists.
  if (app.git_panel.branch_selected >= app.git_panel.branches.size()) app.git_panel.branch_selected = 0;
  // Without a current branch in the listing, the name from the last status stays.
  if (read.branches->current) app.git.branch = std::move(read.branches->current);
}

// These jobs run without a time limit: none of them times out.
void apply_git_result(AppState& app, GitOperationDone done, bool) {
  // Released before anything else, also for a cancelled operation or another project, so that the
  // next one can start.
  app.background.git_operation.reset();
  app.background.git_operation_cancel.reset();
  // Messages are given whatever project is open now; the tree and the status are renewed only if
  // it is still the one git worked in.
  const bool current = same_root(app.root, done.root);
  if (done.cancelled) {
    // Whatever git had done when it was stopped shows in a fresh status and tree.
    append_log(app, LogLevel::Warning,
               std::string("Cancelled ") + git_operation_name(done.operation) + ": git and what it started were stopped");
    if (current) {
      clear_tree_cache(app);
      request_git_status(app);
    }
    return;
  }
  const Result<std::string>& r = done.outcome;
  // The panel's staging, unstaging and discarding are told by the refreshed lists and tree.
  const bool from_panel = done.caller == GitCaller::Panel;
  switch (done.operation) {
    case GitOperation::StageAll:
      if (!from_panel) app.status_message = r ? "Staged all changes" : "Failed to stage: " + r.error();
      break;
    case GitOperation::UnstageAll:
      // What git said: the changes left unstaged, or why it could not.
      if (!from_panel)
        app.status_message = r ? (r->empty() ? "Unstaged all changes" : *r) : "Failed to unstage: " + r.error();
      break;
    case GitOperation::StageFile:
    case GitOperation::UnstageFile:
    case GitOperation::Discard:
      if (!r && !from_panel) app.status_message = r.error();
      // Discarding changes working files, while staging touches only the index, so only this one
      // of the three renews the tree.
      if (done.operation == GitOperation::Discard && current) clear_tree_cache(app);
      break;
    case GitOperation::Commit:
      if (r) {
        append_log(app, LogLevel::Info, (from_panel ? "Committed: " : "Git commit: ") + *r);
        // Emptied only on success: after a failed commit the user still has the text for another
        // try.
        app.git_panel.commit_message.clear();
      } else {
        append_log(app, LogLevel::Error, "Commit failed:\n" + r.error());
      }
      break;
    case GitOperation::Push:
      if (r) append_log(app, LogLevel::Info, "Git push: " + *r);
      else append_log(app, LogLevel::Error, "Git push failed:\n" + r.error());
      break;
    case GitOperation::Pull:
      if (r) append_log(app, LogLevel::Info, "Git pull: " + *r);
      else append_log(app, LogLevel::Error, "Git pull failed:\n" + r.error());
      // A failed pull may still have merged some of it, or left conflicts in files.
      if (current) clear_tree_cache(app);
      break;
    case GitOperation::CreateBranch:
      app.status_message = r ? "Created and switched to new branch '" + *r + "'" : "Failed to create branch: " + r.error();
      if (r && current) clear_tree_cache(app);
      break;
    case GitOperation::SwitchBranch:
      app.status_message = r ? "Switched to branch '" + *r + "'" : "Failed to switch branch: " + r.error();
      if (r && current) clear_tree_cache(app);
      break;
  }
  // These may have changed something even when they report a failure, so the status is read
  // regardless. A failed commit or branch change asks for none, and a push never does.
  const bool always = done.operation == GitOperation::StageAll || done.operation == GitOperation::UnstageAll ||
                      done.operation == GitOperation::StageFile || done.operation == GitOperation::UnstageFile ||
                      done.operation == GitOperation::Discard || done.operation == GitOperation::Pull;
  if (current && done.operation != GitOperation::Push && (r || always)) request_git_status(app);
}

void apply_git_result(AppState& app, GitDiffRead read, bool timed_out) {
  auto& running = app.background.diffs_running;
  running.erase(std::remove(running.begin(), running.end(), PathKey(read.path).str()), running.end());
  if (!same_root(app.root, read.root)) return;
  // Asked for before the timeout check, because the staging may have gone through although the
  // diff did not finish.
  if (read.index_changed) request_git_status(app);
  if (timed_out) {
    // Only a diff the user asked to open reports this; a refresh keeps its old rows quietly.
    if (read.open) app.status_message = "git diff did not finish within " + seconds_text(GIT_DIFF_TIMEOUT);
    return;
  }
  // By full path: the same rel_path in another project is another file.
  std::optional<DocumentId> shown;
  for (Document& doc : app.documents) {
    auto* diff = std::get_if<DiffPayload>(&doc.kind);
    if (!diff || !same_path(diff->path, read.path)) continue;
    // Copied, since further documents may show the same diff.
    diff->lines = read.diff.lines;
    diff->cut_notice = read.diff.cut_notice;
    // The first match is the one made active when the diff is to be opened.
    if (!shown) shown = doc.id;
  }
  if (!read.diff.cut_notice.empty() && (shown || read.open)) app.status_message = read.diff.cut_notice;
  if (!read.open) return;
  if (!shown) {
    Document doc = new_untitled_document();
    doc.path = read.path;
    doc.read_only = true;
    doc.language = "Diff";
    // This payload is what the search above looks for, so opening the same file again reuses the
    // document.
    doc.kind = DiffPayload{read.path, read.rel_path, std::move(read.diff.lines), std::move(read.diff.cut_notice)};
    app.documents.push_back(std::move(doc));
    // Read from the list, as `doc` has been moved from.
    shown = app.documents.back().id;
  }
  app.active_document = *shown;
}

}  // namespace tarn
