// Any text drawn as the Markdown preview in headless ImGui frames (the real fonts, glyph layer
// and drawing code, no window): first at the top, then scrolled half-way and to the end.
// Drawing never crashes, and no link is reported without a click.
#include <imgui.h>

#include <cstdint>
#include <string>

#include "app/headless.h"
#include "document/document.h"
#include "document/document_edit.h"
#include "fuzz/fuzz_check.h"
#include "support/ui_test_frame.h"
#include "viewers/markdown_cache.h"
#include "viewers/markdown_preview_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  // One interface for the whole run, as a window keeps one for its life.
  static HeadlessUi* ui = new HeadlessUi(640, 480);
  Document doc;
  doc.language = "Markdown";
  set_document_text(doc, std::string(reinterpret_cast<const char*>(data), size));
  auto draw = [&] { FUZZ_CHECK(!markdown_preview(doc).has_value()); };
  test::ui_frame(*ui, draw);
  MarkdownCache& cache = markdown_cache_of(doc);
  cache.scroll_to = cache.layout.height / 2;
  test::ui_frame(*ui, draw);
  cache.scroll_to = cache.layout.height;
  test::ui_frame(*ui, draw);
  return 0;
}
