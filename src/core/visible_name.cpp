/*
 * Repairs a name with utf8_lossy first, so the byte walk meets only complete sequences, then swaps
 * control characters for visible ones and copies the rest.
 */
#include "core/visible_name.h"

#include "core/utf8.h"

namespace tarn {

std::string visible_name(std::string_view name) {
  std::string text = utf8_lossy(name);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20) {
      // The symbols follow the codes' order: 0x0A becomes U+240A.
      append_utf8(out, 0x2400 + c);
    } else if (c == 0x7F) {
      append_utf8(out, 0x2421);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      append_utf8(out, 0xFFFD);  // U+0080..U+009F: the second byte of a C2 pair is 80..BF
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace tarn
