// The entry list of a zip archive, read from its central directory, and the check that makes
// an update archive safe to unpack: every entry stays inside the unpack folder and none is a
// symbolic link or a special file. No ImGui here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tarn {

enum class ZipEntryKind : uint8_t { File, Folder, SymbolicLink, Special };

struct ZipEntry {
  std::string name;
  ZipEntryKind kind = ZipEntryKind::File;
};

// The entries of the central directory in `bytes` (the directory alone, `count` records).
Result<std::vector<ZipEntry>> parse_zip_directory(std::string_view bytes, size_t count);
// The entries of the archive at `path` (its end record, then its central directory). Zip64
// archives are refused: an update archive stays far below their limits. Failures read
// "Extraction failed: {}" with the reason.
Result<std::vector<ZipEntry>> read_zip_entries(const std::filesystem::path& path);

// Ok when every entry is safe and "Tarn.app" is a folder at the top; else the message:
// "Update archive has an unsafe entry: {}" (absolute, "..", a backslash, a NUL),
// "Update archive has a symbolic link: {}", "Update archive has a special file: {}",
// "Downloaded update archive was missing Tarn.app".
Status check_update_entries(const std::vector<ZipEntry>& entries);

}  // namespace tarn
