// FIXME(commands step): the 47 rows come with the commands step.
#include "commands/command.h"

namespace tarn {

const std::array<Command, COMMAND_COUNT>& command_table() {
  static const std::array<Command, COMMAND_COUNT> table{};
  return table;
}

const Command* find_command(std::string_view id) {
  for (const auto& c : command_table())
    if (c.id == id) return &c;
  return nullptr;
}

}  // namespace tarn
