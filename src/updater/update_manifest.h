// The version manifest reader: strict JSON, one object (or the positional array form) with
// the six fields of UpdateInfo. A pure function over the body, so any bytes can be fed to it.
// No ImGui here.
#pragma once
#include <string_view>

#include "core/result.h"
#include "updater/update_state.h"

namespace tarn {

// The manifest, or the reader's error text ending in " at line {} column {}" (1-based line;
// the column counts the bytes read on that line, so an empty body stops at column 0):
// "missing field `notes`", "duplicate field `version`", "invalid length 4, expected struct
// UpdateInfo with 6 elements", "invalid type: null, expected struct UpdateInfo",
// "invalid type: integer `5`, expected a string", "trailing characters",
// "EOF while parsing a value", and the other syntax errors. Unknown keys are skipped; a
// missing or null "sha256" means no digest. Bytes are taken as they are (UTF-8 is the
// caller's check).
Result<UpdateInfo> parse_update_manifest(std::string_view body);

}  // namespace tarn
