// Not built yet: the switcher window draws no branch list (the branches are listed in
// GitPanelState::branches, but nothing shows them).
#include "window/branch_switcher_view.h"

namespace tarn {

void branch_switcher_window(AppState&, std::optional<std::string>&, std::optional<std::string>&, bool& close,
                            FrameInput& input) {
  if (input.has_key_down(Key::Escape)) close = true;
}

}  // namespace tarn
