#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/threads/threads.h"

namespace tarn {

void name_current_thread(const char* name) {
  // The kernel keeps 15 bytes; a longer name is refused whole, so it is cut here.
  const std::string kept(name, std::min<size_t>(std::strlen(name), 15));
  pthread_setname_np(pthread_self(), kept.c_str());
}

}  // namespace tarn
