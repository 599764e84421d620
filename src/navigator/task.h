// A runnable project task (detected when a project folder opens, run in the terminal).
#pragma once
#include <string>

namespace tarn {

struct Task {
  std::string name;
  std::string command;
  std::string source;
};

}  // namespace tarn
