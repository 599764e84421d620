// FIXME(highlighting step): detection over the syntax collection comes with highlighting.
#include "documents/language.h"

namespace tarn {

std::string detect_language(const std::optional<std::filesystem::path>&, std::string_view) { return "Plain Text"; }

const std::vector<std::string>& language_names() {
  static const std::vector<std::string> names{"Plain Text"};
  return names;
}

}  // namespace tarn
