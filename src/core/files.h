// Reading and writing files safely. Reads open regular files only (never a FIFO or a device)
// and stop at the limit + 1 byte. Saves are atomic: temporary file in the same folder (unnamed
// where the file system allows, see atomic_save.h), fsync, the original's permissions kept,
// rename over the target; a failed save leaves the old file untouched. Error texts are the system's ("No such file or directory (os error 2)").
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tarn {

// A file's modification time as the wall clock gives it: seconds and nanoseconds.
struct FileTime {
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

struct FileInfo {
  bool exists = false;
  bool is_regular = false;
  bool is_directory = false;
  uint64_t size = 0;
  std::optional<FileTime> modified;
};

// Metadata following symbolic links; an error text when it cannot be read.
Result<FileInfo> file_info(const std::filesystem::path& path);
// Metadata of the entry itself (a link is not followed).
Result<FileInfo> link_info(const std::filesystem::path& path);

// Reads a whole regular file. Fails for anything that is not a regular file, without opening
// a device or blocking on a FIFO ("not a regular file"; a folder gives the system's text), and
// when the file holds more than `limit` bytes; then the error text is "file too large" and
// `*too_large_size` (when given) receives the size seen.
Result<std::string> read_regular_file(const std::filesystem::path& path, uint64_t limit,
                                      uint64_t* too_large_size = nullptr);

// The first `max_bytes` of a regular file (fewer when it is shorter), refused as above when it
// is not one. For looking at a file's header before deciding to read it whole.
Result<std::string> read_regular_file_prefix(const std::filesystem::path& path, size_t max_bytes);

// A regular file opened for reading, refused as read_regular_file refuses it ("file too large"
// past `limit`), for a helper process that reads it itself. The descriptor (close-on-exec)
// closes with the record.
struct OpenedFile {
  int fd = -1;
  uint64_t size = 0;
  OpenedFile() = default;
  OpenedFile(OpenedFile&& other) noexcept;
  OpenedFile& operator=(OpenedFile&& other) noexcept;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile();
};
Result<OpenedFile> open_regular_file_within(const std::filesystem::path& path, uint64_t limit);

// Replaces (or creates) `path` with `bytes` atomically, keeping an existing file's mode.
// Saving through a symbolic link replaces the file the link points to and keeps the link.
// Temporaries that killed saves of this file left beside it are removed. (atomic_save.cpp)
Status save_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Creates a new empty file; never truncates an existing one (O_EXCL).
Status create_file_exclusive(const std::filesystem::path& path);
// Renames without ever replacing an existing target.
Status rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// The system's text for an errno value, in the form "{strerror} (os error {n})".
std::string system_error_text(int err);

// Canonical form (absolute, links resolved); the path unchanged when that fails.
std::filesystem::path canonical_or_same(const std::filesystem::path& path);

}  // namespace tarn
