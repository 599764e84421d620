/*
 * Fixes the key map at build time; nothing is probed.
 */
#include "platform/keys/keys.h"

namespace tarn {
KeyMapKind native_key_map() { return KeyMapKind::Linux; }
}  // namespace tarn
