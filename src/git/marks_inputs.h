// What a file's change bars are read from, looked at without starting git: the saved file, and
// the index of the repository git finds from the project folder. The frame asks git again only
// when this changed, so a window at rest starts no process. Stat calls only. No ImGui here.
#pragma once
#include <filesystem>
#include <string>

namespace tarn {

// A fingerprint of everything the change bars of `relative` (a path below the project folder
// `root`) depend on, from stat calls and the read of a `.git` or `commondir` file of a few
// bytes; while it stays equal, git would answer as it did. It holds:
//  - the folders git looks through from the project folder (links resolved) up to the first
//    repository, as git finds one: a `.git` folder that is a repository, a `.git` file
//    ("gitdir: …", as linked work trees and submodules have) or the folder itself (a bare one).
//    Each folder's `.git` that is not there (or no repository) counts by its absence, so a
//    repository made later in the folder or above it changes the fingerprint; until then a
//    folder that is no repository has nothing else to change, and its file is not looked at;
//  - in that repository: the index (git rewrites it through a rename at each change) and the
//    settings (`config`, `config.worktree`, a linked work tree's `commondir` and the common
//    folder's `config`), which may place the work tree or the index elsewhere;
//  - the saved file: its kind, size, times and identity.
// HEAD is left out: the bars compare the file with its index entry, never with a commit.
// Attribute files are left out too: they change how a differing file compares, which shows at
// the next change of the file or its entry. A layout this cannot see (a repository named by the
// environment, a ceiling git is told about) still changes nothing here while nothing changes,
// so git is asked once about it, not again.
std::string git_marks_inputs(const std::filesystem::path& root, const std::filesystem::path& relative);

}  // namespace tarn
