// The file tree's four operations on the file system, and how they find the open documents
// they concern. Create never truncates (O_EXCL), rename never replaces another entry, delete
// removes a symbolic link itself and never what it points to. Documents are found by the
// entry's resolved path (its folder's links resolved, the entry itself not followed), so a
// project opened through a link keeps its documents in step. No ImGui here.
#pragma once
#include <filesystem>
#include <vector>

#include "core/result.h"
#include "document/document.h"

namespace tarn {

// An empty file, only where nothing exists yet.
Status create_file_at(const std::filesystem::path& path);
// The folder and every missing one above it (0777 before the umask); an existing folder is
// success.
Status create_folder_at(const std::filesystem::path& path);
// Moves `from` to `to` without replacing anything. Renaming onto itself succeeds and changes
// nothing; a name that differs only in case and names the same entry (a case-blind volume)
// is renamed.
Status rename_entry(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a folder with everything inside (links inside removed as links), or anything else
// (a link, even to a folder) as one entry.
Status delete_entry(const std::filesystem::path& path);
// Whether nothing at all is at `path` any more (a dangling link still counts as something).
bool entry_gone(const std::filesystem::path& path);

// The path with its folder's links resolved and its last component kept as it is (not
// followed); the path unchanged when the folder cannot be resolved.
std::filesystem::path resolved_entry_path(const std::filesystem::path& path);

// The documents whose path is `path` in its given or resolved form.
std::vector<DocumentId> documents_at(const std::vector<Document>& documents, const std::filesystem::path& path);
// Gives the documents at `from` (given or resolved) the resolved form of `to`; how many.
size_t retarget_documents(std::vector<Document>& documents, const std::filesystem::path& from,
                          const std::filesystem::path& to);

}  // namespace tarn
