#include "window/app_state.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

// LeakSanitizer's check, which a normal exit runs and _Exit skips. Only sanitized builds
// define it; elsewhere the weak reference stays null.
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace tarn {

EditorId editor_id(const AppState& app) {
  return make_editor_id(app.documents[app.active_document].id);
}

EditorState* active_editor_state(AppState& app) {
  if (app.documents.empty()) return nullptr;
  auto it = app.editors.find(app.active().id);
  return it == app.editors.end() ? nullptr : &it->second;
}

void exit_process_now(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // Under the sanitizers the app's own heap is still checked: what the running program can no
  // longer reach is a leak (a finding ends the process with LeakSanitizer's exit code).
  if (__lsan_do_leak_check) __lsan_do_leak_check();
  std::_Exit(status);
}

}  // namespace tarn
