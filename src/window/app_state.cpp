#include "window/app_state.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tarn {

EditorId editor_id(const AppState& app) {
  const Document& doc = app.documents[app.active_document];
  return make_editor_id(app.active_document, doc.path);
}

EditorState* active_editor_state(AppState& app) {
  if (app.documents.empty()) return nullptr;
  auto it = app.editors.find(editor_id(app));
  return it == app.editors.end() ? nullptr : &it->second;
}

void exit_process_now(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace tarn
