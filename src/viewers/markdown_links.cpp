/*
 * Sorts an address into a web link, a local file, an anchor or a refusal, working on the text
 * alone. The checks in `resolve_link` run in a fixed order: empty, anchor, known schemes, then
 * plain paths, so a path is tried once nothing else fits. Images take the same route and keep the
 * result if it is a file.
 */
#include "viewers/markdown_links.h"

#include <algorithm>
#include <cctype>

namespace tarn {
namespace {

// The scheme of an address ("https"), empty when it has none. A single letter before ':' is
// a Windows drive, not a scheme.
std::string scheme_of(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
    ++i;
  // "a/b:c" has no scheme, since the scan stops at the slash and not at a colon.
  if (i < 2 || i >= s.size() || s[i] != ':' || !std::isalpha(static_cast<unsigned char>(s[0]))) return {};
  std::string out(s.substr(0, i));
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A path address without its "?query" and "#fragment".
std::string_view strip_suffixes(std::string_view s) {
  size_t cut = s.find_first_of("?#");
  return cut == std::string_view::npos ? s : s.substr(0, cut);
}

std::optional<std::filesystem::path> local_path(std::string_view address, const std::optional<std::filesystem::path>& folder) {
  // The suffixes go before decoding, so an encoded '#' stays part of the name: "a%23b.md#top" is
  // cut to "a%23b.md" and becomes "a#b.md".
  std::string decoded = percent_decode(strip_suffixes(address));
  if (decoded.empty() || decoded.find('\0') != std::string::npos) return std::nullopt;
  std::filesystem::path p(decoded);
  if (p.is_absolute()) return p.lexically_normal();
  if (!folder) return std::nullopt;
  return (*folder / p).lexically_normal();
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it is kept as written: "%41" gives "A", while "%4" and
    // "%zz" stay unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

LinkTarget resolve_link(std::string_view href, const std::optional<std::filesystem::path>& folder) {
  if (href.empty()) return LinkRefused{"empty link"};
  if (href[0] == '#') return LinkAnchor{percent_decode(href.substr(1))};
  const std::string scheme = scheme_of(href);
  if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp") return LinkWeb{std::string(href)};
  if (scheme == "file") {
    std::string_view rest = href.substr(5);
    if (rest.substr(0, 2) == "//") {
      rest.remove_prefix(2);
      // "file://localhost/x" and "file:///x" name the same file; another host is not ours.
      size_t slash = rest.find('/');
      std::string_view host = rest.substr(0, slash);
      if (!host.empty() && host != "localhost") return LinkRefused{"a file on another host"};
      if (slash == std::string_view::npos) return LinkRefused{"no path in the address"};
      // The slash stays on, so the path is absolute: "//localhost/x" leaves "/x".
      rest = rest.substr(slash);
    }
    // No folder is passed, so a relative "file:x.md" is refused even when the document has one.
    if (auto p = local_path(rest, std::nullopt)) return LinkFile{*p};
    return LinkRefused{"no path in the address"};
  }
  if (!scheme.empty()) return LinkRefused{"links of kind \"" + scheme + ":\" are not opened"};
  // This must come before the path case, where "//host/x" could pass for an absolute path.
  if (href.substr(0, 2) == "//") return LinkWeb{"https:" + std::string(href)};
  if (auto p = local_path(href, folder)) return LinkFile{*p};
  return LinkRefused{"a relative link in an unsaved document"};
}

std::optional<std::filesystem::path> resolve_image(std::string_view src, const std::optional<std::filesystem::path>& folder) {
  LinkTarget t = resolve_link(src, folder);
  if (auto* f = std::get_if<LinkFile>(&t)) return f->path;
  return std::nullopt;
}

std::optional<std::filesystem::path> document_folder(const std::optional<std::filesystem::path>& document_path) {
  if (!document_path || !document_path->has_parent_path()) return std::nullopt;
  return document_path->parent_path();
}

std::string markdown_base_address(const std::optional<std::filesystem::path>& document_path) {
  auto folder = document_folder(document_path);
  if (!folder) return "file://";
  return "file://" + folder->string() + "/";
}

}  // namespace tarn
