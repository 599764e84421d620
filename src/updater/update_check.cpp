// Not built yet: the manifest fetch, version comparison and download; the check thread reports
// that plainly instead of pretending to succeed.
#include "updater/update_check.h"

#include <thread>

namespace tarn {

void start_update_check(UpdateManager& updater) {
  updater.status = UpdateChecking{};
  Sender<UpdateMessage> tx = updater.sender;
  std::thread([tx, wake = updater.wake]() mutable {
    auto report = [&](UpdateMessage m) {
      if (tx.send(std::move(m)) && wake) wake->request_repaint();
    };
    report(UpdateChecking{});
    report(UpdateError{"Update checks are not available in this build yet"});
  }).detach();
}

}  // namespace tarn
