// The SHA-256 digest of a file, and matching it against a published digest. No ImGui here.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tarn {

// Lower-case hexadecimal digest of the whole file, read in pieces.
Result<std::string> sha256_file(const std::filesystem::path& path);
// True when `published` (surrounding white space and upper-case letters allowed) names the
// digest `actual`.
bool digest_matches(std::string_view published, std::string_view actual);

}  // namespace tarn
