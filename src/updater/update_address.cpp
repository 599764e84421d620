/*
 * Chooses the manifest address, decides which addresses are acceptable and derives matching curl
 * options. The check and the options share one loopback test, so plain HTTP is opened in curl for
 * just those addresses the check lets through.
 */
#include "updater/update_address.h"

#include <cctype>
#include <cstdlib>

#ifndef TARN_UPDATE_MANIFEST_URL
#define TARN_UPDATE_MANIFEST_URL "https://tarn-editor.org/version.json"
#endif

namespace tarn {
namespace {

// `prefix` must be given in lower case, since only `text` is lowered.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The host part of an address after its scheme ("127.0.0.1", "[::1]", "example.org").
std::string_view host_of(std::string_view address) {
  const size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = address.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  // The colons inside an IPv6 address are not a port separator. Without a "]", npos + 1 wraps to 0
  // and the host is empty.
  if (!rest.empty() && rest[0] == '[') return rest.substr(0, rest.find(']') + 1);
  return rest.substr(0, rest.find(':'));
}

bool is_loopback_http(std::string_view address) {
  if (!starts_with_nocase(address, "http://")) return false;
  const std::string_view host = host_of(address);
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

std::string update_manifest_address() {
  const char* set = std::getenv(UPDATE_ADDRESS_VARIABLE);
  if (set && set[0]) return set;
  return TARN_UPDATE_MANIFEST_URL;
}

// Built from the compiled-in address, so the environment variable does not change this name.
std::string update_host() { return std::string(host_of(TARN_UPDATE_MANIFEST_URL)); }

Status check_update_address(std::string_view address) {
  if (address.empty() || address[0] == '-') return make_error("Update address is invalid");
  // Refuses spaces and control characters; the unsigned cast lets UTF-8 bytes from 0x80 up pass
  // instead of comparing as negative.
  for (char c : address)
    if (static_cast<unsigned char>(c) <= ' ') return make_error("Update address is invalid");
  if (starts_with_nocase(address, "https://") || is_loopback_http(address)) {
    if (host_of(address).empty()) return make_error("Update address is invalid");
    return Ok{};
  }
  return make_error("Update address is not HTTPS: " + std::string(address));
}

std::vector<std::string> curl_protocol_options(std::string_view address) {
  return {"--proto", is_loopback_http(address) ? "=http,https" : "=https", "--proto-redir", "=https"};
}

}  // namespace tarn
