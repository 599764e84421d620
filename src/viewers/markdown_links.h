// Where a Markdown link or image address leads, resolved against the document's folder. Pure
// path and text work, nothing is looked up on disk. No ImGui here.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarn {

struct LinkWeb {
  std::string url;  // http, https, mailto or ftp: handed to the desktop
};
struct LinkFile {
  std::filesystem::path path;  // absolute, lexically normal
};
struct LinkAnchor {
  std::string slug;  // "#usage" in the same document
};
struct LinkRefused {
  std::string reason;
};
using LinkTarget = std::variant<LinkWeb, LinkFile, LinkAnchor, LinkRefused>;

// `folder` is the document's folder; none for an untitled document, whose relative addresses
// lead nowhere. Relative paths are percent-decoded and may leave the folder ("../x.md");
// "file://" addresses are paths; other schemes are refused.
LinkTarget resolve_link(std::string_view href, const std::optional<std::filesystem::path>& folder);

// The file an image address names; none for web images, other schemes and relative addresses
// without a folder.
std::optional<std::filesystem::path> resolve_image(std::string_view src, const std::optional<std::filesystem::path>& folder);

// The base address relative images load against: "file://{folder}/" (not percent-encoded), or
// "file://" for a document without a path or whose path has no parent.
std::string markdown_base_address(const std::optional<std::filesystem::path>& document_path);

// The folder of a document's path; none without a path or parent.
std::optional<std::filesystem::path> document_folder(const std::optional<std::filesystem::path>& document_path);

std::string percent_decode(std::string_view text);

}  // namespace tarn
