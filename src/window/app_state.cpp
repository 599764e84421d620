#include "window/app_state.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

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
  std::_Exit(status);
}

}  // namespace tarn
