/*
 * Builds an idle manager holding both ends of one new channel.
 */
#include "updater/update_state.h"

namespace tarn {

UpdateManager make_update_manager() {
  auto [tx, rx] = make_channel<UpdateMessage>();
  UpdateManager m;
  m.sender = std::move(tx);
  m.receiver = std::move(rx);
  return m;
}

}  // namespace tarn
