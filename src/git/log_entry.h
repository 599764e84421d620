// One line of the operation log.
#pragma once
#include <cstdint>
#include <string>

namespace tarn {

enum class LogLevel : uint8_t { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  std::string time;  // "HH:MM:SS", UTC
  std::string source;
  std::string message;
  LogLevel level = LogLevel::Info;
};

}  // namespace tarn
