/*
 * Finds the active document and its editor by id, and ends the process. The lookups go through
 * active_position, which answers 0 for an id that is not open and also for an empty list, so
 * active() may only be called while a document is open.
 */
#include "window/app_state.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/leak_check.h"

namespace tarn {

Document& AppState::active() { return documents[active_position(*this)]; }
const Document& AppState::active() const { return documents[active_position(*this)]; }

Document* find_document(AppState& app, DocumentId id) { return find_document(app.documents, id); }
const Document* find_document(const AppState& app, DocumentId id) { return find_document(app.documents, id); }

size_t active_position(const AppState& app) {
  return document_position(app.documents, app.active_document).value_or(0);
}

void activate_position(AppState& app, size_t position) {
  if (position < app.documents.size()) app.active_document = app.documents[position].id;
}

EditorId editor_id(const AppState& app) { return make_editor_id(app.active().id); }

EditorState* active_editor_state(AppState& app) {
  // active() would index an empty vector here.
  if (app.documents.empty()) return nullptr;
  auto it = app.editors.find(app.active().id);
  return it == app.editors.end() ? nullptr : &it->second;
}

void exit_process_now(int status) {
  // std::_Exit runs no destructors and need not flush, so buffered output could be lost without
  // these calls.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // Everything still held is reachable from here (AppState lives on main's stack), so what the
  // check reports was lost by the code.
  std::_Exit(status_after_leak_check(status));
}

}  // namespace tarn
