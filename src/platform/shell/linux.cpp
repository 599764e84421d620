#include <string>

#include "core/process.h"
#include "platform/shell/shell.h"

namespace tarn {
namespace {

// A file URI with every byte outside the unreserved set percent-encoded, so no quote or bracket
// of a file name can reach the D-Bus argument's syntax.
std::string file_uri(const std::filesystem::path& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : std::filesystem::absolute(path).native()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace

Status reveal_in_file_manager(const std::filesystem::path& path) {
  // Ask the desktop's file manager to select the item; fall back to opening its folder.
  std::string uri = file_uri(path);
  ProcessRequest dbus;
  dbus.argv = {"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1",
               "--object-path", "/org/freedesktop/FileManager1",
               "--method", "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", ""};
  dbus.timeout = std::chrono::milliseconds(2000);
  if (program_on_path("gdbus")) {
    auto r = run_process(dbus);
    if (r && r->success()) return Ok{};
  }
  ProcessRequest open;
  open.argv = {"xdg-open", path.parent_path().empty() ? std::string(".") : path.parent_path().string()};
  return spawn_detached(open);
}

Status open_url(const std::string& url) {
  ProcessRequest req;
  req.argv = {"xdg-open", url};
  return spawn_detached(req);
}

}  // namespace tarn
