// The quick-open index and its filter.
#pragma once
#include "search/quick_open.h"

namespace tarn {

void reindex_quick_open(QuickOpen& quick_open);
void refresh_quick_open(QuickOpen& quick_open);

}  // namespace tarn
