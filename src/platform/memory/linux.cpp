#include "platform/memory/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>

namespace tarn {

// malloc_trim(0) also returns whole free pages from the middle of each arena, not only the top.
void release_free_memory() { malloc_trim(0); }

void prefer_large_pages(void* data, size_t bytes) {
  // Whole 2 MiB pages inside the buffer; the ragged ends keep small pages.
  constexpr uintptr_t LARGE = 2u << 20;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + LARGE - 1) & ~(LARGE - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(LARGE - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::vector<std::pair<std::string, std::string>> large_pages_environment() {
  return {{"GLIBC_TUNABLES", "glibc.malloc.hugetlb=1"}};
}

}  // namespace tarn
