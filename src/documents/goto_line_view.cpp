// FIXME(go to line step).
#include "documents/goto_line_view.h"

namespace tarn {

void go_to_line_window(std::string&, bool&, bool& close, FrameInput& input) {
  if (input.has_key_down(Key::Escape)) close = true;
}

}  // namespace tarn
