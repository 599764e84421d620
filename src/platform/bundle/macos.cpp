// macOS: ditto unpacks and copies (keeping resource forks and modes), open -n starts a bundle.
#include "platform/bundle/bundle.h"

namespace tarn {

const char* unzip_program() { return "ditto"; }

Result<ProcessOutput> unpack_zip(const std::filesystem::path& archive, const std::filesystem::path& folder) {
  ProcessRequest req;
  // An absolute path begins with "/", so a name starting with "-" cannot be taken for an option.
  req.argv = {"ditto", "-xk", std::filesystem::absolute(archive).string(), std::filesystem::absolute(folder).string()};
  return run_process(req);
}

Status copy_bundle(const std::filesystem::path& from, const std::filesystem::path& to) {
  ProcessRequest req;
  req.argv = {"ditto", std::filesystem::absolute(from).string(), std::filesystem::absolute(to).string()};
  Result<ProcessOutput> out = run_process(req);
  if (!out) return make_error(out.error());
  // ditto may start and still fail; its error text then becomes the error, unlike unpack_zip,
  // which leaves the exit status to the caller.
  if (!out->success()) return make_error(out->err);
  return Ok{};
}

// The executable name is not needed here, since open finds the program through the bundle itself.
Status open_bundle(const std::filesystem::path& bundle, const std::string&) {
  ProcessRequest req;
  req.argv = {"open", "-n", std::filesystem::absolute(bundle).string()};
  return spawn_detached(req);
}

}  // namespace tarn
