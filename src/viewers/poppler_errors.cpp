#include "viewers/poppler_errors.h"

#include <poppler-global.h>

#include <mutex>

namespace tarn {
namespace {

thread_local PopplerErrors* current_scope = nullptr;

}  // namespace

// Installed once for the process; messages outside any scope are dropped (poppler would
// otherwise print them on standard error).
void poppler_error_hook(const std::string& message, void*) {
  PopplerErrors* scope = current_scope;
  if (!scope || !scope->first_.empty()) return;
  // poppler-cpp puts its category in front ("error: Couldn't find trailer dictionary").
  const std::string prefix = "error: ";
  scope->first_ = message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

PopplerErrors::PopplerErrors() {
  static std::once_flag installed;
  std::call_once(installed, [] { poppler::set_debug_error_function(&poppler_error_hook, nullptr); });
  outer_ = current_scope;
  current_scope = this;
}

PopplerErrors::~PopplerErrors() { current_scope = outer_; }

std::string PopplerErrors::first_or(const std::string& fallback) const { return first_.empty() ? fallback : first_; }

}  // namespace tarn
