// The output of `git status --porcelain=v1 -b -z` as the file tree and the git panel read it:
// any bytes give a record, every entry names a file below the project folder, and every folder
// marked as holding a change lies below it too.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/path_key.h"
#include "core/utf8.h"
#include "fuzz/fuzz_check.h"
#include "git/git_status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  fuzz::InputReader in(data, size);
  // The project folder at the repository's top, or one or two folders below it.
  static constexpr std::string_view PREFIXES[] = {"", "src/", "src/app/"};
  const std::string_view prefix = PREFIXES[in.byte() % 3];
  const std::filesystem::path root = "/home/user/project";
  const GitStatus git = parse_git_status(in.rest(), root, prefix);

  const PathKey root_key(root);
  size_t entries = 0;
  for (const auto* list : {&git.staged, &git.unstaged}) {
    for (const GitFileEntry& e : *list) {
      FUZZ_CHECK(path_is_under(e.path, root));
      FUZZ_CHECK(!(PathKey(e.path) == root_key));
      FUZZ_CHECK(e.rel_path.starts_with(prefix));
      ++entries;
    }
  }
  FUZZ_CHECK(git.file_states.size() <= entries);
  for (const auto& [key, dirty] : git.dirty_dirs) {
    FUZZ_CHECK(path_is_under(std::filesystem::path(key.str()), root));
    FUZZ_CHECK(!(key == root_key));
  }
  if (git.branch) FUZZ_CHECK(is_valid_utf8(*git.branch) && !git.branch->empty());
  return 0;
}
