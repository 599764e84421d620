// Not built yet: project search; the window only closes on Escape.
#include "window/project_search_view.h"

namespace tarn {

void project_search_window(AppState&, bool& close, std::optional<SearchPick>&, FrameInput& input) {
  if (input.has_key_down(Key::Escape)) close = true;
}

}  // namespace tarn
