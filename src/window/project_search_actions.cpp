/*
 * Carries out the window's requests in a fixed order: a new search starts first, then a pick takes
 * precedence over a plain close.
 */
#include "window/project_search_actions.h"

#include "core/path_key.h"
#include "search/project_search.h"
#include "window/app_state.h"
#include "window/open_path.h"
#include "window/search_jobs.h"

namespace tarn {

void act_on_project_search(AppState& app, const ProjectSearchRequests& r) {
  if (r.search) start_project_search(app);
  if (r.pick) {
    open_path(app, r.pick->path);
    // Taken after open_path, since opening may change which document is active.
    const Document& doc = app.active();
    if (doc.is_text() && doc.path && same_path(*doc.path, r.pick->path))
      app.pending_jump = PendingJump{doc.id, line_start_offset(doc.text, r.pick->line)};
    app.project_search.open = false;
  } else if (r.close) {
    app.project_search.open = false;
  }
}

}  // namespace tarn
