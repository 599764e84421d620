/*
 * Turns what a drawn window reports back (a pick, a submit, a close flag, an answer) into changes
 * of AppState. The open flags and the pending prompt live there too, so a reply is carried out and
 * the state that keeps its window up is cleared in the same call. Prompts name their document by
 * id and look it up again when needed, because it can be closed while the question waits.
 */
#include "window/modal_actions.h"

#include <vector>

#include "core/visible_name.h"

#include "window/run_command.h"
#include "tabs/goto_line.h"
#include "window/open_path.h"
#include "document/save_close.h"
#include "window/session.h"
#include "folding/folding.h"
#include "window/document_actions.h"
#include "window/update_actions.h"

namespace tarn {

void act_on_quick_open(AppState& app, const std::optional<std::filesystem::path>& picked, bool close) {
  if (picked) open_path(app, *picked);
  if (picked || close) {
    app.quick_open.open = false;
    app.quick_open.query.clear();
  }
}

void act_on_palette(AppState& app, const std::optional<std::string>& picked, bool close) {
  // Closed before the command runs, so whatever the command does to the palette's state is not
  // overwritten here.
  if (picked || close) {
    app.palette.open = false;
    app.palette.query.clear();
  }
  if (picked) run_command(app, *picked);
}

void act_on_go_to_line(AppState& app, bool submit, bool close) {
  if (submit) {
    const Document& doc = app.active();
    // The jump is only recorded here, with the document's id beside the offset; the typed text
    // stays in goto_line_input.
    app.pending_jump = PendingJump{doc.id, go_to_line_offset(app.windows.goto_line_input, doc.text)};
    app.windows.goto_line_open = false;
  } else if (close) {
    app.windows.goto_line_open = false;
  }
}

void act_on_file_dialog(AppState& app, std::optional<DeferredAction>& action, bool close) {
  if (action) {
    // Taken out of the caller's slot before it runs, so the slot is already empty during the call;
    // an empty action is dropped unrun.
    DeferredAction run = std::move(*action);
    action.reset();
    if (run) run(app);
  }
  if (close) app.windows.file_dialog.reset();
}

std::string prompt_text(const AppState& app) {
  const bool quit = std::holds_alternative<PromptQuit>(app.windows.pending_prompt);
  if (quit || std::holds_alternative<PromptInstallUpdate>(app.windows.pending_prompt)) {
    size_t count = 0;
    for (const auto& doc : app.documents) count += is_modified(doc) ? 1 : 0;
    return std::to_string(count) + " file(s) have unsaved changes. Save before " + (quit ? "quitting?" : "updating?");
  }
  if (const auto* close = std::get_if<PromptCloseDocument>(&app.windows.pending_prompt)) {
    const Document* doc = find_document(app, close->document);
    if (!doc) return {};
    return "Save changes to \"" + visible_name(document_title(*doc)) + "\"?";
  }
  return {};
}

namespace {

constexpr const char* ALREADY_CLOSED = "Nothing to close: the tab was already closed";

}  // namespace

bool drop_prompt_for_closed_document(AppState& app) {
  const auto* close = std::get_if<PromptCloseDocument>(&app.windows.pending_prompt);
  if (!close || find_document(app, close->document)) return false;
  app.windows.pending_prompt = PromptNone{};
  app.status_message = ALREADY_CLOSED;
  return true;
}

namespace {

bool quit_now(AppState& app) {
  app.windows.quit_confirmed = true;
  save_session(app);
  app.exit_process(0);
  return true;
}

}  // namespace

bool act_on_prompt_answer(AppState& app, PromptAnswer answer) {
  // A copy, because the pending prompt is reset next and `close` below must point at a value that
  // outlives the reset.
  PendingPrompt prompt = app.windows.pending_prompt;
  app.windows.pending_prompt = PromptNone{};
  if (answer == PromptAnswer::Cancel) return false;
  if (const auto* close = std::get_if<PromptCloseDocument>(&prompt)) {
    // The document closed meanwhile: the answer goes to no other document.
    if (!find_document(app, close->document)) {
      app.status_message = ALREADY_CLOSED;
      return false;
    }
    // Don't Save skips the save by short circuit; a failed save leaves the document open.
    if (answer == PromptAnswer::DontSave || save_document(app, close->document, false, true))
      close_document(app, close->document);
    return false;
  }
  const bool quit = std::holds_alternative<PromptQuit>(prompt);
  if (quit || std::holds_alternative<PromptInstallUpdate>(prompt)) {
    if (answer == PromptAnswer::Save) {
      // Ids are gathered first so that no save runs while app.documents is being walked. With A, B
      // and C modified and B failing to save, A stays saved, C is not tried and nothing quits.
      std::vector<DocumentId> modified;
      for (const Document& doc : app.documents)
        if (is_modified(doc)) modified.push_back(doc.id);
      for (DocumentId id : modified)
        if (!save_document(app, id, false)) return false;  // Tarn keeps running, no prompt pending
    }
    return quit ? quit_now(app) : apply_update(app);
  }
  return false;
}

}  // namespace tarn
