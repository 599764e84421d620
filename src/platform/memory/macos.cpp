/*
 * Relieves malloc's zones; the large-page calls do nothing here.
 */
#include "platform/memory/memory.h"

#include <malloc/malloc.h>

namespace tarn {

// Null means every zone, 0 as much as possible.
void release_free_memory() { malloc_zone_pressure_relief(nullptr, 0); }

void prefer_large_pages(void*, size_t) {}

std::vector<std::pair<std::string, std::string>> large_pages_environment() { return {}; }

}  // namespace tarn
