// Test hooks: a file, named by an environment variable, that holds the last text the editor
// published there (a field's text, the terminal's screen, the status line), replaced whole by
// rename whenever the text changes, so a test outside the process can read what the editor
// shows. Nothing at all when the variable is unset. Main thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

class HookFile {
 public:
  explicit HookFile(const char* env_var);
  bool enabled() const { return !path_.empty(); }
  void publish(std::string_view text);

 private:
  std::string path_;
  std::optional<std::string> last_;
};

}  // namespace tarn
