/*
 * Writes changed text to a ".tmp" file first, so readers do not meet one still being filled.
 */
#include "core/hook_file.h"

#include <cstdio>
#include <cstdlib>

namespace tarn {

HookFile::HookFile(const char* env_var) {
  if (const char* v = std::getenv(env_var)) path_ = v;
}

void HookFile::publish(std::string_view text) {
  // An unset last_ equals no text, so even an empty first text is written.
  if (path_.empty() || last_ == text) return;
  last_ = std::string(text);
  const std::string tmp = path_ + ".tmp";
  if (std::FILE* f = std::fopen(tmp.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::rename(tmp.c_str(), path_.c_str());
  }
}

}  // namespace tarn
