// Linux: unzip for archives, std::filesystem for copies, the bundle's program started directly.
#include "platform/bundle/bundle.h"

namespace tarn {

const char* unzip_program() { return "unzip"; }

Result<ProcessOutput> unpack_zip(const std::filesystem::path& archive, const std::filesystem::path& folder) {
  ProcessRequest req;
  // -o: never ask (standard input is empty); the folder is new, so nothing is overwritten.
  req.argv = {"unzip", "-q", "-o", std::filesystem::absolute(archive).string(), "-d",
              std::filesystem::absolute(folder).string()};
  return run_process(req);
}

Status copy_bundle(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
  if (ec) return make_error(ec.message());
  return Ok{};
}

Status open_bundle(const std::filesystem::path& bundle, const std::string& executable) {
  ProcessRequest req;
  req.argv = {(std::filesystem::absolute(bundle) / "Contents" / "MacOS" / executable).string()};
  return spawn_detached(req);
}

}  // namespace tarn
