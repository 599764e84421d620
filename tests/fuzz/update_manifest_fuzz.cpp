// The update manifest as a server may send it, and the zip directory of a downloaded archive:
// any bytes are refused with a positioned message or read. A manifest that is read writes back
// (as JSON, when its texts are UTF-8) to one that reads as the same manifest.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/utf8.h"
#include "fuzz/fuzz_check.h"
#include "updater/update_manifest.h"
#include "updater/version.h"
#include "updater/zip_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  (void)parse_zip_directory(body, size > 0 ? data[0] : 0);
  Result<UpdateInfo> info = parse_update_manifest(body);
  if (!info) {
    FUZZ_CHECK(info.error().find(" at line ") != std::string::npos);
    return 0;
  }
  (void)parse_version(info->version);
  for (const std::string* text : {&info->version, &info->pub_date, &info->notes, &info->macos_dmg, &info->macos_zip})
    if (!is_valid_utf8(*text)) return 0;
  if (info->sha256 && !is_valid_utf8(*info->sha256)) return 0;
  nlohmann::json json = {{"version", info->version},     {"pub_date", info->pub_date},
                         {"notes", info->notes},         {"macos_dmg", info->macos_dmg},
                         {"macos_zip", info->macos_zip}, {"sha256", nullptr}};
  if (info->sha256) json["sha256"] = *info->sha256;
  Result<UpdateInfo> again = parse_update_manifest(json.dump());
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(*again == *info);
  return 0;
}
