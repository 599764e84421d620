// FIXME(search step): text matching comes with the find bar.
#include "search/find.h"

#include "main/app_state.h"

namespace tarn {

void find_next(AppState& app, bool) {
  if (app.find_query.empty()) return;
}

}  // namespace tarn
