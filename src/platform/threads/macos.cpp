#include <pthread.h>

#include "platform/threads/threads.h"

namespace tarn {

// macOS names only the calling thread, and keeps up to 63 bytes.
void name_current_thread(const char* name) { pthread_setname_np(name); }

}  // namespace tarn
