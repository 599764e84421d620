/*
 * Words the reveal action by the map passed in, whatever the build.
 */
#include "platform/keys/keys.h"

namespace tarn {

std::string_view reveal_label(KeyMapKind map) {
  return map == KeyMapKind::Linux ? "Reveal in File Manager" : "Reveal in Finder";
}

}  // namespace tarn
