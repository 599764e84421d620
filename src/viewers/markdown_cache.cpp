#include "document/document.h"

namespace tarn {

// The preview keeps nothing per document yet (none is ever made, so none is destroyed).
struct MarkdownCache {};


}  // namespace tarn
