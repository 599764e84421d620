// Poppler reports parse errors through one process-wide hook, not through its return values.
// A PopplerErrors scope collects the messages poppler reports on this thread while it lives, so
// a failed load can say why ("cannot parse PDF: {}"). Any thread; no ImGui here.
#pragma once
#include <string>

namespace tarn {

class PopplerErrors {
 public:
  PopplerErrors();
  ~PopplerErrors();
  PopplerErrors(const PopplerErrors&) = delete;
  PopplerErrors& operator=(const PopplerErrors&) = delete;

  // The first message reported in this scope, or `fallback` when there was none.
  std::string first_or(const std::string& fallback) const;

 private:
  std::string first_;
  PopplerErrors* outer_ = nullptr;
  friend void poppler_error_hook(const std::string&, void*);
};

}  // namespace tarn
