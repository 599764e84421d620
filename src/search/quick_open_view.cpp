// Not built yet: the quick open window draws nothing.
#include "search/quick_open_view.h"

namespace tarn {

void quick_open_window(QuickOpen&, std::optional<std::filesystem::path>&, bool& close, FrameInput& input) {
  if (input.has_key_down(Key::Escape)) close = true;
}

}  // namespace tarn
