// Version texts as numbers, and which of two versions is newer. No ImGui here.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarn {

// Leading lower-case "v" letters dropped, the rest split at "."; each piece read as an
// unsigned 32-bit decimal with one optional leading "+". Pieces that do not read (empty, a
// "-", a letter, too large) are dropped: "1.2.3-beta" gives [1, 2], "beta" gives [].
std::vector<uint32_t> parse_version(std::string_view text);

// True when `remote` is greater: the first differing number decides, else the longer list.
bool version_newer(const std::vector<uint32_t>& remote, const std::vector<uint32_t>& current);

}  // namespace tarn
