#include "platform/memory/memory.h"

#include <malloc/malloc.h>

namespace tarn {

void release_free_memory() { malloc_zone_pressure_relief(nullptr, 0); }

}  // namespace tarn
