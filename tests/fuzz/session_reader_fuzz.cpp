// session.json as read at start-up: any bytes are refused or read, never crash; a session that
// is read writes back to a text that reads as the same session, written the same way again.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "window/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  std::optional<SessionState> session = parse_session(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!session) return 0;
  const std::string written = session_to_json(*session);
  std::optional<SessionState> again = parse_session(written);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(session_to_json(*again) == written);
  return 0;
}
