// Not built yet: there is no project walk and no fuzzy filter, so the index stays empty.
#include "search/quick_open_index.h"

namespace tarn {

void reindex_quick_open(QuickOpen& q) {
  q.files.clear();
  refresh_quick_open(q);
}

void refresh_quick_open(QuickOpen& q) {
  q.matches.clear();
  q.selected = 0;
}

}  // namespace tarn
