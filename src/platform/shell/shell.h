// Handing things to the desktop: reveal a file in the file manager, open a web address.
// Linux: ShowItems over D-Bus (gdbus), else xdg-open on the parent folder; xdg-open for URLs.
// Nothing waits for the program; a failure to start it is returned, and callers may drop it.
#pragma once
#include <filesystem>
#include <string>

#include "core/result.h"

namespace tarn {

Status reveal_in_file_manager(const std::filesystem::path& path);
Status open_url(const std::string& url);

}  // namespace tarn
