/*
 * Follows a link clicked in a Markdown document: the target is resolved against the document's
 * folder, then opened as a web address, a file or a folder, or scrolled to as a heading. Failures
 * it detects are reported on the status line.
 */
#include "window/markdown_link.h"

#include <system_error>

#include "platform/shell/shell.h"
#include "viewers/markdown_cache.h"
#include "viewers/markdown_links.h"
#include "window/open_path.h"

namespace tarn {

void follow_markdown_link(AppState& app, DocumentId document, const std::string& href) {
  Document* found = find_document(app, document);
  if (!found) return;
  Document& doc = *found;
  LinkTarget target = resolve_link(href, document_folder(doc.path));
  if (auto* web = std::get_if<LinkWeb>(&target)) {
    if (Status s = open_url(web->url); !s) app.status_message = "Cannot open " + web->url + ": " + s.error();
  } else if (auto* file = std::get_if<LinkFile>(&target)) {
    // With an error code the checks do not throw; a path that cannot be examined counts as neither
    // file nor folder and gets the message below.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file->path, ec)) open_path(app, file->path);
    else if (std::filesystem::is_directory(file->path, ec)) (void)open_url("file://" + file->path.string());
    else app.status_message = "Cannot open link: " + file->path.string() + " does not exist";
  } else if (auto* anchor = std::get_if<LinkAnchor>(&target)) {
    MarkdownCache& cache = markdown_cache_of(doc);
    // The first matching slug wins when several anchors share one.
    for (const MarkdownAnchor& a : cache.layout.anchors)
      if (a.slug == anchor->slug) {
        cache.scroll_to = a.y;
        return;
      }
    app.status_message = "No heading \"" + anchor->slug + "\" in this document";
  } else if (auto* refused = std::get_if<LinkRefused>(&target)) {
    app.status_message = "Cannot open link: " + refused->reason;
  }
}

}  // namespace tarn
