// Leak checking in the sanitizer builds. The editor ends through std::_Exit (nothing after the
// last frame may run, no destructor included), which skips the check LeakSanitizer makes at a
// normal exit; the exit hook asks for it first. Nothing happens in other builds. No ImGui here.
#pragma once

namespace tarn {

// The exit status LeakSanitizer itself uses when it finds leaks.
inline constexpr int LEAKS_FOUND_STATUS = 23;

// Runs LeakSanitizer's check now, in a build that has it (and while its detect_leaks option is
// on); what it finds is reported on standard error. The status to end with: `status`, or
// LEAKS_FOUND_STATUS when leaks were found and `status` was 0.
int status_after_leak_check(int status);

}  // namespace tarn
