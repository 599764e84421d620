#include "navigator/file_ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/files.h"
#include "core/path_key.h"

namespace tarn {
namespace {

Status from_error_code(const std::error_code& ec) {
  if (!ec) return Ok{};
  return make_error(system_error_text(ec.value()));
}

// Both names lead to one entry that has no other name: only their letter case differs on a
// volume that ignores it. (A file with several hard links shares its inode with other names,
// and renaming onto one of those would do nothing at all.)
bool same_entry(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa, sb;
  if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && (S_ISDIR(sa.st_mode) || sa.st_nlink == 1);
}

bool path_matches(const Document& doc, const std::filesystem::path& given, const std::filesystem::path& resolved) {
  return doc.path && (same_path(*doc.path, given) || same_path(*doc.path, resolved));
}

}  // namespace

Status create_file_at(const std::filesystem::path& path) { return create_file_exclusive(path); }

Status create_folder_at(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return from_error_code(ec);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return make_error(system_error_text(errno));
  if (!S_ISDIR(st.st_mode)) return make_error(system_error_text(EEXIST));
  return Ok{};
}

Status rename_entry(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (same_path(from, to)) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return make_error(system_error_text(errno));
    return Ok{};
  }
  // Only the letter case changes on a volume that ignores it: `to` is `from` itself, and
  // renaming it is what the user asked for.
  if (same_path(from.parent_path(), to.parent_path()) && same_entry(from, to)) {
    if (::rename(from.c_str(), to.c_str()) != 0) return make_error(system_error_text(errno));
    return Ok{};
  }
  return rename_no_replace(from, to);
}

Status delete_entry(const std::filesystem::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return make_error(system_error_text(errno));
  std::error_code ec;
  if (S_ISDIR(st.st_mode)) {
    // remove_all does not follow the links it meets inside.
    std::filesystem::remove_all(path, ec);
    return from_error_code(ec);
  }
  if (::unlink(path.c_str()) != 0) return make_error(system_error_text(errno));
  return Ok{};
}

bool entry_gone(const std::filesystem::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::filesystem::path resolved_entry_path(const std::filesystem::path& path) {
  std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return canonical_or_same(path);
  std::filesystem::path parent = path.parent_path();
  if (parent.empty()) parent = ".";
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::canonical(parent, ec);
  if (ec) return path;
  return folder / name;
}

std::vector<DocumentId> documents_at(const std::vector<Document>& documents, const std::filesystem::path& path) {
  const std::filesystem::path resolved = resolved_entry_path(path);
  std::vector<DocumentId> found;
  for (const Document& doc : documents)
    if (path_matches(doc, path, resolved)) found.push_back(doc.id);
  return found;
}

size_t retarget_documents(std::vector<Document>& documents, const std::filesystem::path& from,
                          const std::filesystem::path& to) {
  const std::filesystem::path from_resolved = resolved_entry_path(from);
  const std::filesystem::path to_resolved = resolved_entry_path(to);
  size_t count = 0;
  for (Document& doc : documents) {
    if (!path_matches(doc, from, from_resolved)) continue;
    doc.path = to_resolved;
    ++count;
  }
  return count;
}

}  // namespace tarn
