#include "platform/memory/memory.h"

#include <malloc.h>

namespace tarn {

// malloc_trim(0) also returns whole free pages from the middle of each arena, not only the top.
void release_free_memory() { malloc_trim(0); }

}  // namespace tarn
