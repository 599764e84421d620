// FIXME(source control step): the branch list comes with the source control step.
#include "window/branch_switcher_view.h"

namespace tarn {

void branch_switcher_window(AppState&, std::optional<std::string>&, std::optional<std::string>&, bool& close,
                            FrameInput& input) {
  if (input.has_key_down(Key::Escape)) close = true;
}

}  // namespace tarn
