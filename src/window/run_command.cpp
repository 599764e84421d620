#include "window/run_command.h"

#include "window/command_registry.h"

namespace tarn {

void run_command(AppState& app, std::string_view id) {
  const Command* c = find_command(command_registry(), id);
  if (c && c->run) c->run(app);
}

bool command_has_action(std::string_view id) {
  const Command* c = find_command(command_registry(), id);
  return c && c->run;
}

}  // namespace tarn
