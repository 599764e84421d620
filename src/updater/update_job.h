// Running an update job (check or download) off the main thread: on the program's task
// runner when the manager has one, else on a detached thread of its own. The job gets a
// `report` that sends one message on the update channel and wakes the loop; it owns its
// inputs and never touches the manager. No ImGui here.
#pragma once
#include <chrono>
#include <functional>

#include "updater/update_state.h"

namespace tarn {

using UpdateReport = std::function<void(UpdateMessage)>;

// The job's `report` sends on `to`: the update channel, or a download's own (update_state.h).
void run_update_job(UpdateManager& updater, Sender<UpdateMessage> to, std::chrono::milliseconds timeout,
                    std::function<void(const UpdateReport&)> job);

}  // namespace tarn
