#include "viewers/poppler_errors.h"

#include <poppler-global.h>

#include <mutex>

namespace tarn {
namespace {

thread_local PopplerErrors* current_scope = nullptr;
constexpr size_t KEPT_MESSAGES = 32;

}  // namespace

// Installed once for the process; messages outside any scope are dropped (poppler would
// otherwise print them on standard error).
void poppler_error_hook(const std::string& message, void*) {
  PopplerErrors* scope = current_scope;
  if (!scope || scope->messages_.size() >= KEPT_MESSAGES) return;
  // poppler-cpp puts its category in front ("error: Couldn't find trailer dictionary").
  const std::string prefix = "error: ";
  scope->messages_.push_back(message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message);
}

PopplerErrors::PopplerErrors() {
  static std::once_flag installed;
  std::call_once(installed, [] { poppler::set_debug_error_function(&poppler_error_hook, nullptr); });
  outer_ = current_scope;
  current_scope = this;
}

PopplerErrors::~PopplerErrors() { current_scope = outer_; }


}  // namespace tarn
