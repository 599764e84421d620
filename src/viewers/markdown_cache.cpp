#include "document/document.h"

namespace tarn {

// The preview keeps nothing per document yet.
struct MarkdownCache {};

void MarkdownCacheDeleter::operator()(MarkdownCache* cache) const { delete cache; }

}  // namespace tarn
