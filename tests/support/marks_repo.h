// A git repository for change-bar tests: files committed and checked out again by git (as a
// clone would write them under the repository's attributes and settings), the bars Tarn reads
// for a file, and git's own verdict on it.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/process.h"
#include "git/git_marks.h"
#include "support/fixtures.h"

namespace tarn::test {

struct MarksRepo {
  TempDir dir;
  MarksRepo() { init_git_repo(dir.path()); }
  void git(std::vector<std::string> args) {
    args.insert(args.begin(), "git");
    run_ok(args, dir.path());
  }
  void commit(const std::string& rel, const std::string& bytes) {
    dir.write(rel, bytes);
    git({"add", "-A"});
    git({"commit", "-q", "-m", "c"});
  }
  // The file written out again by git, as a checkout with the current settings writes it.
  void check_out_again(const std::string& rel) {
    std::filesystem::remove(dir / rel);
    git({"checkout", "--", rel});
  }
  std::vector<GitLineMark> marks(const std::string& rel) {
    Document doc;
    doc.path = dir / rel;
    refresh_git_marks(doc, dir.path());
    return doc.git_marks;
  }
  bool git_calls_it_unmodified(const std::string& rel) {
    ProcessRequest req;
    req.argv = {"git", "diff", "--quiet", "--", rel};
    req.working_dir = dir.path();
    auto out = run_process(req);
    return out && out->exit_code == 0;
  }
};

}  // namespace tarn::test
