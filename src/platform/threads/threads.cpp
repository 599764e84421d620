/*
 * Starts a detached pthread with a chosen stack size, passing the callable through a heap object
 * that the new thread deletes after running it.
 */
#include "platform/threads/threads.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace tarn {
namespace {

void* run_body(void* arg) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
  (*body)();
  return nullptr;
}

}  // namespace

std::optional<std::string> start_detached_thread(size_t stack_bytes, std::function<void()> body) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return std::string(std::strerror(rc));
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // On the heap because this function may return before the new thread reads it.
  auto* job = new std::function<void()>(std::move(body));
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, &run_body, job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // No thread took ownership, so it is freed here.
    delete job;
    return std::string(std::strerror(rc));
  }
  return std::nullopt;
}

}  // namespace tarn
