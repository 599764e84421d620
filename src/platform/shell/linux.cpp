// Linux: the file manager over D-Bus (gdbus), xdg-open otherwise. Argument vectors only, so no
// character of a file name or address can change what runs.
#include <string>
#include <system_error>

#include "core/process.h"
#include "platform/shell/shell.h"

namespace tarn {
namespace {

std::filesystem::path absolute_or_same(const std::filesystem::path& path) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs;
}

// A file URI with every byte outside the unreserved set percent-encoded, so no quote or bracket
// of a file name can reach the D-Bus argument's syntax.
std::string file_uri(const std::filesystem::path& absolute) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : absolute.native()) {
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
  std::filesystem::path abs = absolute_or_same(path);
  if (program_on_path("gdbus")) {
    ProcessRequest dbus;
    dbus.argv = {"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1",
                 "--object-path", "/org/freedesktop/FileManager1",
                 "--method", "org.freedesktop.FileManager1.ShowItems", "['" + file_uri(abs) + "']", "''"};
    dbus.timeout = std::chrono::milliseconds(2000);
    auto r = run_process(dbus);
    if (r && r->success()) return Ok{};
  }
  // An absolute folder: a relative one could start with "-" and read as an option.
  std::filesystem::path folder = abs.parent_path();
  if (folder.empty()) folder = absolute_or_same(".");
  ProcessRequest open;
  open.argv = {"xdg-open", folder.string()};
  return spawn_detached(open);
}

Status open_url(const std::string& url) {
  // xdg-open takes a leading "-" as an option; an address never starts with one.
  if (url.empty() || url[0] == '-') return make_error("not an address: " + url);
  ProcessRequest req;
  req.argv = {"xdg-open", url};
  return spawn_detached(req);
}

}  // namespace tarn
