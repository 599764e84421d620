// FIXME(commands step): dispatch comes with the commands step.
#include "commands/run_command.h"

namespace tarn {

void run_command(AppState&, std::string_view) {}

}  // namespace tarn
