// The command table: every action a user can run by name. Data only.
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace tarn {

struct Command {
  std::string_view id;
  std::string_view label;
  std::string_view category;
  std::string_view icon;
  std::optional<std::string_view> shortcut;  // macOS symbols; formatted per platform when drawn
};

inline constexpr size_t COMMAND_COUNT = 47;
const std::array<Command, COMMAND_COUNT>& command_table();
const Command* find_command(std::string_view id);

}  // namespace tarn
