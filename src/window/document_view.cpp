// The document pane: the changed-on-disk bar above a document that needs it, then by kind the
// code editor (or the Markdown modes), a picture, the PDF pages or a diff. Requests that change
// documents (the bar's answers) are carried out after the pane is drawn.
#include "window/document_view.h"

#include <imgui.h>

#include <string>

#include "document/changed_on_disk_bar_view.h"
#include "git/diff_pane_view.h"
#include "window/code_editor_view.h"
#include "window/document_actions.h"
#include "window/document_pane.h"
#include "ui/panels.h"
#include "ui/textures.h"
#include "viewers/markdown_mode_bar_view.h"
#include "viewers/viewer_pane_view.h"
#include "viewers/markdown_preview_view.h"
#include "window/command_registry.h"
#include "window/markdown_link.h"

namespace tarn {
namespace {

PanelFrame plain_frame() {
  PanelFrame f;
  f.margin = PanelMargins{0, 0, 0, 0};
  return f;
}

// The rest of `area` as a child window of its own, for content drawn after a panel was cut.
template <class Body>
void in_rest(PanelArea& area, const std::string& id, Body&& body) {
  show_central_panel(area, id.c_str(), plain_frame(), std::forward<Body>(body));
}

// Widget ids carry the document's id, so panel sizes and scroll places stay with the document
// when tabs move.
std::string id_suffix(const Document& doc) { return std::to_string(doc.id.value); }

void markdown_document(AppState& app, Document& doc, PanelArea& area, FrameInput& input) {
  const std::string suffix = id_suffix(doc);
  {
    const std::string id = "md_toolbar" + suffix;
    PanelLayout layout;
    layout.id = id.c_str();
    layout.side = PanelSide::Top;
    layout.frame.margin = PanelMargins{4, 4, 2, 4};
    const std::string cycle_keys =
        command_keys_text(command_registry(), registry_row("view.cycle_markdown"), app.ui.key_map).value_or("");
    show_panel(area, layout, [&] { markdown_mode_bar(doc.markdown_mode, cycle_keys); });
  }
  // A clicked link is followed once the pane is drawn.
  std::optional<std::string> link;
  const DocumentId id = doc.id;
  // A redraw for new glyphs shows the same frame again: no further parsing or layout in it.
  auto preview = [&] { link = markdown_preview(doc, app.repaint_handle, app.ui.redraw ? 0 : MARKDOWN_FRAME_WORK); };
  switch (doc.markdown_mode) {
    case MarkdownMode::Preview:
      in_rest(area, "md_body" + suffix, preview);
      if (link) follow_markdown_link(app, id, *link);
      return;
    case MarkdownMode::Split: {
      const std::string panel_id = "md_preview" + suffix;
      PanelWidthRange width = markdown_preview_width(area.width());
      PanelLayout layout;
      layout.id = panel_id.c_str();
      layout.side = PanelSide::Right;
      layout.resizable = true;
      layout.min_size = width.min;
      layout.max_size = width.max;
      layout.default_size = width.initial;
      layout.frame.margin = PanelMargins{8, 4, 4, 4};
      show_panel(area, layout, preview);
      break;
    }
    case MarkdownMode::Source: break;
  }
  in_rest(area, "md_body" + suffix, [&] { code_editor(app, id, input); });
  if (link) follow_markdown_link(app, id, *link);
}

void document_body(AppState& app, size_t index, std::optional<PanelArea> area, FrameInput& input) {
  Document& doc = app.documents[index];
  const DocumentId id = doc.id;
  if (doc.is_text()) {
    // Exactly "Markdown": a language picked as "markdown" in lower case is plain text here.
    if (doc.language != "Markdown") {
      if (area) in_rest(*area, "doc_body" + id_suffix(doc), [&] { code_editor(app, id, input); });
      else code_editor(app, id, input);
      return;
    }
    PanelArea region = area ? *area : current_region_area();
    markdown_document(app, doc, region, input);
    return;
  }
  auto draw = [&] {
    const DocumentKind& kind = app.documents[index].kind;
    const ViewerPaneFrame frame{id, app.ui.now, app.ui.pinch, app.repaint_handle};
    if (std::holds_alternative<ImageView>(kind)) {
      image_pane(std::get<ImageView>(app.documents[index].kind), frame);
    } else if (std::holds_alternative<PdfView>(kind)) {
      // More pages may wait beyond this frame's budget: come back for them. A frame drawn again
      // for missing glyphs takes none.
      if (!app.ui.redraw && settle_pdf_pages(app, index, upload_texture) > 0 && app.repaint_handle)
        app.repaint_handle->request_repaint();
      pdf_pane(std::get<PdfView>(app.documents[index].kind), frame);
    }
    else if (std::holds_alternative<DiffPayload>(kind)) {
      // A copy: a request may rebuild the diff or open a document (which can move the document
      // list); this frame draws what it started with.
      const DiffPayload copy = std::get<DiffPayload>(kind);
      carry_out_diff_requests(app, copy, diff_pane(copy, id, app.root, app.git));
    }
  };
  if (area) in_rest(*area, "doc_body" + id_suffix(doc), draw);
  else draw();
}

}  // namespace

void document_view(AppState& app, DocumentId document, FrameInput& input) {
  const std::optional<size_t> index = document_position(app.documents, document);
  if (!index) return;
  if (!app.documents[*index].changed_on_disk) {
    document_body(app, *index, std::nullopt, input);
    return;
  }
  PanelArea area = current_region_area();
  DiskBarAnswer answer = changed_on_disk_bar(app.settings.theme, area, document);
  document_body(app, *index, area, input);
  // Reload from disk or keep the local changes (document_actions.h).
  if (answer == DiskBarAnswer::Reload) reload_document_from_disk(app, document);
  else if (answer == DiskBarAnswer::Keep) keep_local_changes(app, document);
}

}  // namespace tarn
