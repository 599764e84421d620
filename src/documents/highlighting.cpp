// FIXME(highlighting step): the engine comes with the highlighting step; lines stay plain.
#include "documents/highlighting.h"

namespace tarn {

class HighlightCache {};

bool update_highlighting(Document&, const LayoutInputs&, size_t, std::chrono::microseconds) { return true; }

std::span<const ColorSpan> highlighted_line(const Document&, size_t, bool* ready) {
  if (ready) *ready = false;
  return {};
}

Rgba fallback_color(const Document&, const LayoutInputs& inputs) { return inputs.text_color; }

}  // namespace tarn
