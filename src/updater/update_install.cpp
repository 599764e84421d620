/*
 * Swaps a downloaded bundle into the place of the running one and opens it. install_update takes
 * the paths from the Ready state, calls replace_bundle when there is a running bundle, then
 * removes the download folder and opens the result. replace_bundle makes its checks before it
 * touches the disk, stages the new bundle next to the old one, and undoes the steps taken when a
 * later one fails.
 */
#include "updater/update_install.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/files.h"
#include "platform/bundle/bundle.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Compares whole path components, so "/a/b.app2" is not inside "/a/b.app". Equal paths count as
// inside.
bool inside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return true;
}

}  // namespace

Status rename_path(const fs::path& from, const fs::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return make_error(system_error_text(errno));
  return Ok{};
}

Status replace_bundle(const fs::path& new_app, const fs::path& current, const RenameStep& rename) {
  const std::string prefix = "Cannot replace " + current.string() + ": ";
  std::error_code ec;
  // Links are resolved first, so the real bundle is swapped and a link leading to it stays valid.
  const fs::path target = fs::canonical(current, ec);
  if (ec || !fs::is_directory(fs::symlink_status(target, ec))) return make_error(prefix + "it is not a folder");
  const fs::path source = fs::canonical(new_app, ec);
  if (ec || !fs::is_directory(fs::symlink_status(source, ec)))
    return make_error(prefix + "the new version is missing");
  if (inside(source, target) || inside(target, source))
    return make_error(prefix + "the new version is the running one");

  // Renaming entries in a folder needs write and search permission on that folder, not on the
  // bundle.
  const fs::path parent = target.parent_path();
  if (::access(parent.c_str(), W_OK | X_OK) != 0)
    return make_error(prefix + parent.string() + " is not writable");

  // A private folder beside the bundle: same file system, so the swap is two renames.
  std::string pattern = (parent / ".tarn-update-XXXXXX").string();
  // mkdtemp writes the real name into `pattern`, so `stage` can only be set after it.
  if (::mkdtemp(pattern.data()) == nullptr) return make_error(prefix + system_error_text(errno));
  const fs::path stage = pattern;
  const fs::path staged_new = stage / "new.app";
  const fs::path old_aside = stage / "old.app";
  // On failure the new bundle goes back where it was unpacked, so installing can be tried again.
  bool moved = false;
  // After a copy `moved` is still false: the source never left its place, and only the staged copy
  // is deleted.
  auto give_up = [&](const std::string& why) {
    if (moved) (void)rename_path(staged_new, source);
    fs::remove_all(stage, ec);
    return make_error(prefix + why);
  };
  // A rename fails across file systems, so the copy is the fallback. This step calls rename_path
  // directly; the `rename` parameter covers only the two swap steps below.
  if (rename_path(source, staged_new)) {
    moved = true;
  } else if (Status copied = copy_bundle(source, staged_new); !copied) {
    return give_up(copied.error());
  }
  // This inner `moved` hides the flag; give_up still reads the outer one. From here until the next
  // rename succeeds, nothing stands at `target`.
  if (Status moved = rename(target, old_aside); !moved) return give_up(moved.error());
  if (Status placed = rename(staged_new, target); !placed) {
    // The old bundle must leave `stage` before give_up runs, because give_up deletes that folder
    // with all it holds.
    if (Status back = rename_path(old_aside, target); !back) {
      // The old bundle stays in the private folder: say where, so it is not lost.
      return make_error(prefix + placed.error() + "; the old version is kept at " + old_aside.string());
    }
    return give_up(placed.error());
  }
  // The swap is already done, so a failure to delete the old bundle is ignored.
  fs::remove_all(stage, ec);
  return Ok{};
}

Status install_update(const UpdateManager& updater) {
  const auto* ready = std::get_if<UpdateReady>(&updater.status);
  if (!ready) return make_error("No update ready to install");
  if (!ready->current_app) {
    if (Status started = open_bundle(ready->new_app, ready->executable); !started)
      return make_error("Failed to start the new version: " + started.error());
    return Ok{};
  }
  // The error already carries its "Cannot replace" prefix and is passed on unchanged.
  if (Status swapped = replace_bundle(ready->new_app, *ready->current_app); !swapped) return swapped;
  // The download's private folder now holds only the archive: gone with it.
  const fs::path download = ready->new_app.parent_path().parent_path();
  // The folder two levels above the bundle is deleted only when its name has the download prefix,
  // so a bundle unpacked elsewhere does not take its surroundings with it.
  if (download.filename().string().rfind("tarn-update-", 0) == 0) {
    std::error_code ec;
    fs::remove_all(download, ec);
  }
  if (Status started = open_bundle(*ready->current_app, ready->executable); !started)
    return make_error("Update installed, but the new version did not start: " + started.error());
  return Ok{};
}

}  // namespace tarn
