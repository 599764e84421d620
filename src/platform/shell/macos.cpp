// macOS: Finder through `open -R`, addresses through `open`. Argument vectors only.
#include <string>
#include <system_error>

#include "core/process.h"
#include "platform/shell/shell.h"

namespace tarn {

Status reveal_in_file_manager(const std::filesystem::path& path) {
  // Absolute, so a name starting with "-" cannot read as an option.
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(path, ec);
  if (ec) abs = path;
  ProcessRequest req;
  req.argv = {"open", "-R", abs.string()};
  return spawn_detached(req);
}

Status open_url(const std::string& url) {
  if (url.empty() || url[0] == '-') return make_error("not an address: " + url);
  ProcessRequest req;
  req.argv = {"open", url};
  return spawn_detached(req);
}

}  // namespace tarn
