/*
 * Finds a command by id and consults its enabled state at the moment of asking.
 */
#include "window/run_command.h"

#include "window/command_registry.h"

namespace tarn {

void run_command(AppState& app, std::string_view id) {
  const Command* c = find_command(command_registry(), id);
  if (c && c->run && c->is_enabled(app)) c->run(app);
}

bool command_enabled(const AppState& app, std::string_view id) {
  const Command* c = find_command(command_registry(), id);
  // Unlike run_command, this ignores a missing `run`.
  return c && c->is_enabled(app);
}

}  // namespace tarn
