// Poppler reports parse errors through one process-wide hook, not through its return values.
// A PopplerErrors scope collects the messages poppler reports on this thread while it lives, so
// a load can tell why it failed (viewers/pdf_failure.h). Any thread; no ImGui here.
#pragma once
#include <string>
#include <vector>

namespace tarn {

class PopplerErrors {
 public:
  PopplerErrors();
  ~PopplerErrors();
  PopplerErrors(const PopplerErrors&) = delete;
  PopplerErrors& operator=(const PopplerErrors&) = delete;

  // The first messages reported in this scope (a damaged file may report thousands; the
  // first ones say what went wrong), without poppler's "error: " in front.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
  PopplerErrors* outer_ = nullptr;
  friend void poppler_error_hook(const std::string&, void*);
};

}  // namespace tarn
