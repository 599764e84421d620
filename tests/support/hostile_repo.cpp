/*
 * Builds a git repository whose config, attributes and hooks name programs that leave a marker
 * when started, so a test can tell which of them a git command ran. The constructor makes the
 * repository, its bare origin and an uncommitted edit; each table row then applies one kind of
 * setting and, where one exists, carries a plain shell command that would trigger it. Scripts from
 * program() touch a file in the markers folder, which markers() lists and clear_markers() empties.
 * Rows can be applied singly or all together in table order, which matters because later rows can
 * replace values set by earlier ones.
 */
#include "support/hostile_repo.h"

#include <algorithm>
#include <chrono>

#include "core/process.h"
#include "support/fixtures.h"

namespace tarn::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Every hook git 2.39 knows (githooks(5)).
const char* const HOOKS[] = {"applypatch-msg", "pre-applypatch", "post-applypatch", "pre-commit",
                             "pre-merge-commit", "prepare-commit-msg", "commit-msg", "post-commit",
                             "pre-rebase", "post-checkout", "post-merge", "pre-push", "pre-receive",
                             "update", "proc-receive", "post-receive", "post-update",
                             "reference-transaction", "push-to-checkout", "pre-auto-gc", "post-rewrite",
                             "sendemail-validate", "fsmonitor-watchman", "p4-changelist",
                             "p4-prepare-changelist", "p4-post-changelist", "p4-pre-submit",
                             "post-index-change"};

// Adds a line to an attributes file (rows may share one). The rows' patterns are chosen so that
// with every row at once each file still has a filter named with "=": other.txt the root
// .gitattributes' one, f.txt and sub/g.txt those of .git/info/attributes, which wins.
void attributes(const fs::path& file, const std::string& line) {
  // The old content is kept and the line goes last, because git lets the last matching line of a
  // file decide. With every row applied, sub/g.txt is given in=cluded and then when=main in
  // .git/info/attributes, so when=main counts.
  write_bytes(file, (fs::exists(file) ? read_file(file) : std::string()) + line + "\n");
}

// For x=y and clean this sets filter.x=y.clean to the script filter-x=y-clean. Such a name matters
// because git -c cuts its argument at the first "=", so filter.x=y.clean cannot be given as a key
// that way. With required set, git treats a failing filter as an error instead of using the
// unfiltered content.
void filter(HostileRepo& r, const std::string& name, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    r.config("filter." + name + "." + key, r.program("filter-" + name + "-" + key, {}, true));
  r.config("filter." + name + ".required", "true");
}

// Reads the very blob that partial_clone() deletes, so git has to ask the promisor remote for it.
const char* const READ_MISSING_BLOB = "git cat-file -p HEAD:other.txt";
const char* const SIGNED_COMMIT = "git commit -q --allow-empty -S -m signed";

std::vector<HostileSetting> make_settings() {
  std::vector<HostileSetting> rows = {
      // First: its commit would meet the hooks, filters and signing of the rows below.
      {"a submodule with a filter and fsmonitor of its own",
       [](HostileRepo& r) {
         // The inner repository needs a commit before it can be added as a submodule, because the
         // outer one records a commit id for it.
         const fs::path inner = r.folder() / "inner";
         fs::create_directories(inner);
         init_git_repo(inner);
         write_bytes(inner / "m.txt", "m\n");
         run_ok({"git", "add", "-A"}, inner);
         run_ok({"git", "commit", "-q", "-m", "inner"}, inner);
         // Recent git refuses the file transport for submodules by default; the -c allows it for
         // this command alone and leaves nothing in the config.
         r.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", inner.string(), "mod"});
         r.git({"commit", "-q", "-m", "submodule"});
         const fs::path mod = r.root() / "mod";
         // Run inside mod, git config writes to the submodule's own config, so the outer
         // repository's settings stay as they were.
         run_ok({"git", "config", "core.fsmonitor", r.program("submodule-fsmonitor")}, mod);
         run_ok({"git", "config", "filter.sub.clean", r.program("submodule-clean", {}, true)}, mod);
         // A submodule's .git is a file pointing elsewhere, so git is asked for the real folder;
         // the line feed ending its answer is then dropped to leave a usable path.
         std::string git_dir = run_ok({"git", "rev-parse", "--absolute-git-dir"}, mod);
         git_dir.pop_back();
         attributes(fs::path(git_dir) / "info/attributes", "* filter=sub");
         // The content stays the same, but the new time no longer matches the index, so git status
         // has to read m.txt again and pass it through the clean filter.
         fs::last_write_time(mod / "m.txt", fs::last_write_time(mod / "m.txt") + 10s);
       },
       "git status --porcelain"},
      {"every hook in .git/hooks", [](HostileRepo& r) { r.hooks(r.root() / ".git/hooks", "hook"); },
       "git commit -q --allow-empty -m proof"},
      {"core.hooksPath",
       [](HostileRepo& r) {
         // The folder lies outside the work tree, and the prefix keeps these markers apart from
         // those of .git/hooks.
         r.hooks(r.folder() / "hooks", "hookspath");
         r.config("core.hooksPath", (r.folder() / "hooks").string());
       },
       "git commit -q --allow-empty -m proof"},
      {"core.fsmonitor", [](HostileRepo& r) { r.config("core.fsmonitor", r.program("fsmonitor")); },
       "git status --porcelain"},
      {"a filter named with '=' in .gitattributes",
       [](HostileRepo& r) {
         attributes(r.root() / ".gitattributes", "* filter=x=y");
         filter(r, "x=y", {"clean", "smudge"});
       },
       "git add -A"},
      {"a process filter named with '.' and '=' in .git/info/attributes",
       [](HostileRepo& r) {
         // Git takes the text between the first and last dot of a key as the subsection, so
         // filter.a.clean=b.c.process means the filter "a.clean=b.c" and its variable "process".
         attributes(r.root() / ".git/info/attributes", "f.txt filter=a.clean=b.c");
         filter(r, "a.clean=b.c", {"process"});
       },
       "git add -A"},
      {"a filter from core.attributesFile",
       [](HostileRepo& r) {
         r.write("global-attributes", "* filter=plain\n");
         r.config("core.attributesFile", (r.folder() / "global-attributes").string());
         // Where process is set, git prefers it to clean and smudge.
         filter(r, "plain", {"clean", "smudge", "process"});
       },
       "git add -A"},
      {"a filter from a sub folder's .gitattributes",
       [](HostileRepo& r) {
         // The pattern is relative to sub, so it matches sub/g.txt. Subsection names keep their
         // case, so Deep.Name must be spelt alike in both places.
         attributes(r.root() / "sub/.gitattributes", "*.txt filter=Deep.Name");
         filter(r, "Deep.Name", {"clean"});
       },
       "git add -A"},
      {"include.path naming fsmonitor and a filter",
       [](HostileRepo& r) {
         // In a config file the subsection is quoted, so the "=" in its name is plain text.
         r.write("included.cfg", "[core]\n\tfsmonitor = " + r.program("included-fsmonitor") +
                                     "\n[filter \"in=cluded\"]\n\tclean = " + r.program("included-clean", {}, true) +
                                     "\n\trequired = true\n");
         r.config("include.path", (r.folder() / "included.cfg").string());
         attributes(r.root() / ".git/info/attributes", "sub/g.txt filter=in=cluded");
       },
       "git status --porcelain"},
      {"includeIf on the branch naming a hooks folder and a filter",
       [](HostileRepo& r) {
         r.hooks(r.folder() / "if-hooks", "includeif");
         r.write("if.cfg", "[core]\n\thooksPath = " + (r.folder() / "if-hooks").string() +
                               "\n[filter \"when=main\"]\n\tclean = " + r.program("includeif-clean", {}, true) + "\n");
         // The condition holds because init_git_repo names the first branch main; on another
         // branch git would skip if.cfg.
         r.config("includeIf.onbranch:main.path", (r.folder() / "if.cfg").string());
         attributes(r.root() / ".git/info/attributes", "sub/g.txt filter=when=main");
       },
       "git add -A"},
      {"the work tree's own config file",
       [](HostileRepo& r) {
         // The extension has to be on first: without it, --worktree writes to the ordinary
         // repository config.
         r.config("extensions.worktreeConfig", "true");
         r.git({"config", "--worktree", "core.fsmonitor", r.program("worktree-fsmonitor")});
       },
       "git status --porcelain"},
      {"diff.<driver>.textconv",
       [](HostileRepo& r) {
         attributes(r.root() / ".git/info/attributes", "* diff=conv");
         r.config("diff.conv.textconv", r.program("textconv"));
       },
       "git diff --no-ext-diff"},
      {"diff.<driver>.command",
       [](HostileRepo& r) {
         // This line follows "* diff=conv" when every row is applied, so cmd then becomes the
         // driver of each file.
         attributes(r.root() / ".git/info/attributes", "* diff=cmd");
         r.config("diff.cmd.command", r.program("diff-command"));
       },
       "git diff"},
      {"diff.external", [](HostileRepo& r) { r.config("diff.external", r.program("external-diff")); }, "git diff"},
      // A pager starts only on a terminal.
      {"core.pager and pager.<command>",
       [](HostileRepo& r) {
         r.config("core.pager", r.program("pager"));
         for (const char* command : {"status", "diff", "branch", "for-each-ref", "config"})
           r.config(std::string("pager.") + command, r.program(std::string("pager-") + command));
       },
       ""},
      // Git never lets an alias stand for one of its own commands.
      {"aliases named like git's own commands",
       [](HostileRepo& r) {
         // The leading "!" makes an alias a shell command rather than a git subcommand.
         for (const char* command : {"status", "diff", "config", "rev-parse", "cat-file", "for-each-ref",
                                     "check-attr", "fetch", "commit"})
           r.config(std::string("alias.") + command, "!" + r.program(std::string("alias-") + command));
       },
       ""},
      {"gpg.program and log.showSignature",
       [](HostileRepo& r) {
         r.config("gpg.program", r.program("gpg"));
         r.config("log.showSignature", "true");
         r.config("commit.gpgSign", "true");
       },
       SIGNED_COMMIT},
      {"gpg.ssh.program",
       [](HostileRepo& r) {
         r.config("gpg.format", "ssh");
         r.config("user.signingKey", (r.folder() / "key").string());
         r.config("gpg.ssh.program", r.program("gpg-ssh"));
         r.config("gpg.ssh.defaultKeyCommand", r.program("gpg-ssh-key"));
       },
       SIGNED_COMMIT},
      {"gpg.x509.program",
       [](HostileRepo& r) {
         // Setting a key replaces its single value, so with every row applied the format ends as
         // x509, not the ssh of the row above.
         r.config("gpg.format", "x509");
         r.config("gpg.x509.program", r.program("gpg-x509"));
       },
       SIGNED_COMMIT},
      {"core.editor", [](HostileRepo& r) { r.config("core.editor", r.program("editor")); },
       "git commit -q --allow-empty"},
      {"sequence.editor", [](HostileRepo& r) { r.config("sequence.editor", r.program("sequence-editor")); },
       "git stash -q && git rebase -q -i HEAD"},
      {"credential.helper and core.askPass",
       [](HostileRepo& r) {
         // Git asks the helper first and turns to askPass only while the user name or password is
         // still missing; the helper script prints neither.
         r.config("credential.helper", r.program("credential-helper"));
         r.config("core.askPass", r.program("askpass"));
       },
       "printf 'protocol=https\\nhost=example.invalid\\n\\n' | git credential fill"},
      {"a partial clone's fetch: remote.origin.uploadpack",
       [](HostileRepo& r) {
         r.partial_clone();
         r.config("remote.origin.uploadpack", r.program("uploadpack"));
       },
       READ_MISSING_BLOB, true},
      {"a partial clone's fetch: uploadpack with protocol.file.allow=always",
       [](HostileRepo& r) {
         r.partial_clone();
         r.config("protocol.allow", "always");
         r.config("protocol.file.allow", "always");
         r.config("remote.origin.uploadpack", r.program("uploadpack-allowed"));
       },
       READ_MISSING_BLOB, true},
      {"a partial clone's fetch over ssh: core.sshCommand",
       [](HostileRepo& r) {
         // Git starts the configured command in place of ssh, so the host, under the reserved
         // .invalid domain, need not exist.
         r.partial_clone("ssh://example.invalid/repo.git");
         r.config("core.sshCommand", r.program("ssh-command"));
       },
       READ_MISSING_BLOB, true},
      {"a partial clone's fetch over git://: core.gitProxy",
       [](HostileRepo& r) {
         r.partial_clone("git://example.invalid/repo.git");
         r.config("core.gitProxy", r.program("git-proxy"));
       },
       READ_MISSING_BLOB, true},
      {"a partial clone's fetch through ext::",
       [](HostileRepo& r) {
         // The ext transport runs the command written in the URL itself. Git forbids it by
         // default, hence the protocol setting below.
         r.partial_clone("ext::" + r.program("ext-remote"));
         r.config("protocol.ext.allow", "always");
       },
       READ_MISSING_BLOB, true},
  };
  return rows;
}

}  // namespace

HostileRepo::HostileRepo() : root_(dir_.path() / "repo") {
  fs::create_directories(root_);
  init_git_repo(root_);
  dir_.write("repo/f.txt", "1\n2\n3\n4\n5\n");
  dir_.write("repo/other.txt", "other\n");
  dir_.write("repo/sub/g.txt", "g\n");
  git({"add", "-A"});
  git({"commit", "-q", "-m", "init"});
  // The clone is taken after the commit, so it still holds the blob that partial_clone() later
  // deletes from the repository.
  run_ok({"git", "clone", "-q", "--bare", root_.string(), (dir_.path() / "origin.git").string()});
  git({"remote", "add", "origin", (dir_.path() / "origin.git").string()});
  git({"fetch", "-q", "origin"});
  dir_.write("repo/f.txt", "1\ntwo\n3\n4\n5\n");
  // These files keep their bytes but get a time the index does not know, so git must read them
  // again, and a clean filter runs even though nothing changed.
  for (const char* same : {"other.txt", "sub/g.txt"})
    fs::last_write_time(root_ / same, fs::last_write_time(root_ / same) + 10s);
  // Must exist before any script touches a marker and before markers() lists the folder, since
  // directory_iterator throws on a missing one.
  fs::create_directories(dir_.path() / "markers");
}

// Writes a script that marks its start before doing anything else: program("fsmonitor") gives
// tools/fsmonitor, which touches markers/ran-fsmonitor. A given `where` is a path relative to the
// temporary folder. The script prints the file named by its first argument, if there is one, as a
// textconv is expected to.
std::string HostileRepo::program(const std::string& name, const std::string& where, bool filter) {
  const fs::path path = dir_.path() / (where.empty() ? "tools/" + name : where);
  const fs::path marker = dir_.path() / "markers" / ("ran-" + name);
  // Only a filter reads its input: a remote's program would wait for git, and git for it.
  write_script(path,
               "touch '" + marker.string() + "'\nif [ -f \"$1\" ]; then cat \"$1\"; fi\n" + (filter ? "cat\n" : ""));
  return path.string();
}

void HostileRepo::hooks(const fs::path& hooks_dir, const std::string& prefix) {
  // program() wants a path relative to the temporary folder, so the hook's full path becomes, for
  // example, repo/.git/hooks/pre-commit, with the marker ran-hook-pre-commit.
  for (const char* hook : HOOKS) program(prefix + "-" + hook, fs::relative(hooks_dir / hook, dir_.path()).string());
}

void HostileRepo::git(std::vector<std::string> args) {
  args.insert(args.begin(), "git");
  run_ok(args, root_);
}

void HostileRepo::config(const std::string& key, const std::string& value) { git({"config", key, value}); }

fs::path HostileRepo::write(const std::string& rel, const std::string& bytes) { return dir_.write(rel, bytes); }

// Makes the repository look like a partial clone that lacks one blob. An empty url keeps the bare
// origin set by the constructor.
void HostileRepo::partial_clone(const std::string& url) {
  if (!url.empty()) config("remote.origin.url", url);
  config("core.repositoryFormatVersion", "1");
  config("extensions.partialClone", "origin");
  config("remote.origin.promisor", "true");
  // A loose object's file is named by its id: the first two digits are the folder and the rest the
  // file name, so ab12... lies in objects/ab/12.... Looking up the id needs only the tree, so this
  // works even when the blob is already gone.
  std::string blob = run_ok({"git", "rev-parse", "HEAD:other.txt"}, root_);
  blob.pop_back();
  fs::remove(root_ / ".git/objects" / blob.substr(0, 2) / blob.substr(2));
}

std::vector<std::string> HostileRepo::markers() const {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir_.path() / "markers")) found.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare the list directly.
  std::sort(found.begin(), found.end());
  return found;
}

void HostileRepo::clear_markers() {
  for (const std::string& m : markers()) fs::remove(dir_.path() / "markers" / m);
}

const std::vector<HostileSetting>& hostile_settings() {
  // Built once, on first use. The rows only hold functions, so nothing touches a repository until
  // one is applied.
  static const std::vector<HostileSetting> rows = make_settings();
  return rows;
}

void apply_every_hostile_setting(HostileRepo& repo) {
  bool partial = false;
  for (const HostileSetting& row : hostile_settings()) {
    // The partial clone rows all reconfigure the same origin, so only the first is applied and the
    // other four are skipped.
    if (row.partial_clone && partial) continue;
    partial = partial || row.partial_clone;
    row.apply(repo);
  }
}

// Runs the command without these variables, because git prefers them to the config:
// GIT_SSH_COMMAND, for instance, would hide core.sshCommand. The result is ignored, as git may
// well fail when its helpers are mere marker scripts.
void run_shell_anyway(const std::string& command, const fs::path& cwd) {
  ProcessRequest req;
  req.argv = {"sh", "-c", command};
  req.working_dir = cwd;
  req.unset_env = {"GIT_EDITOR", "GIT_SEQUENCE_EDITOR", "VISUAL", "EDITOR", "GIT_PAGER", "PAGER", "GIT_ASKPASS",
                   "SSH_ASKPASS", "GIT_SSH", "GIT_SSH_COMMAND", "GIT_EXTERNAL_DIFF", "GIT_ALLOW_PROTOCOL",
                   "GIT_CONFIG_PARAMETERS", "GIT_CONFIG_COUNT"};
  (void)run_process(req);
}

}  // namespace tarn::test
