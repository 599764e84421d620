// FIXME(opening step): zenity dialogs come with the open and save dialogs.
#include "platform/dialogs/dialogs.h"

namespace tarn {

Result<std::vector<std::filesystem::path>> pick_files(const std::optional<std::filesystem::path>&) {
  return make_error("file dialogs are not available yet");
}
Result<std::optional<std::filesystem::path>> pick_save_path(const std::string&,
                                                             const std::optional<std::filesystem::path>&) {
  return make_error("file dialogs are not available yet");
}
Result<std::optional<std::filesystem::path>> pick_folder() { return make_error("file dialogs are not available yet"); }

}  // namespace tarn
