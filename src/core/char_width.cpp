/*
 * Sorts characters by their ICU properties; both functions answer without a lookup below U+0300,
 * where no combining mark lies.
 */
#include "core/char_width.h"

#include <unicode/uchar.h>

namespace tarn {

uint32_t char_columns(char32_t cp) {
  if (cp < 0x300) return cp == 0xAD ? 0 : 1;  // Latin and the like; a soft hyphen shows nothing
  const auto c = static_cast<UChar32>(cp);
  const int8_t gc = u_charType(c);
  // Tested before the width: U+3099 is a mark and also East Asian wide, and must give 0, not 2.
  if (gc == U_NON_SPACING_MARK || gc == U_ENCLOSING_MARK || gc == U_FORMAT_CHAR) return 0;
  const int eaw = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  if (eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH) return 2;
  if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) return 2;
  return 1;
}

bool is_combining_mark(char32_t cp) {
  if (cp < 0x300) return false;
  const int8_t gc = u_charType(static_cast<UChar32>(cp));
  return gc == U_NON_SPACING_MARK || gc == U_ENCLOSING_MARK;
}

}  // namespace tarn
