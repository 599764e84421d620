/*
 * Runs the find bar's searches and replacements on the active document. Each step searches the
 * whole text afresh and picks a match relative to the stored selection. The cursor is not moved
 * here: a pending jump is left for the editor's next draw, while replacements are committed to the
 * text at once.
 */
#include "window/find.h"

#include <algorithm>
#include <string>

#include "window/editor_actions.h"
#include "search/match_count.h"
#include "window/app_state.h"

namespace tarn {
namespace {

// The start of the active editor's selection in bytes; 0 before the editor was drawn.
size_t selection_start(AppState& app) {
  // The stored selection can lie beyond a text that has since become shorter: start 120 in a text
  // of 100 bytes gives 100.
  return std::min(stored_selection(active_edit_target(app)).lo(), app.active().text.size());
}

// A regular expression's search that ended early, for the status line.
std::string stopped(const std::string& query, PatternStop stop) {
  return "\"" + query + "\": search stopped, " + std::string(describe(stop));
}

}  // namespace

void find_next(AppState& app, bool backwards) {
  if (app.find.query.empty()) return;
  const Document& doc = app.active();
  FoundMatches found = search_text(doc.text, app.find.query, app.find.case_sensitive, app.find.regex);
  auto chosen = pick_next_match(found.ranges, selection_start(app), backwards);
  if (chosen) app.pending_jump = PendingJump{doc.id, found.ranges[*chosen].start};
  // A stopped search is reported even when a match was chosen, because the list may be incomplete.
  // A plain success clears an older message.
  if (found.stop != PatternStop::None) app.status_message = stopped(app.find.query, found.stop);
  else if (!chosen) app.status_message = "\"" + app.find.query + "\" not found";
  else app.status_message.clear();
}

void replace_next(AppState& app) {
  const Document& doc = app.active();
  FoundMatches found = search_text(doc.text, app.find.query, app.find.case_sensitive, app.find.regex);
  if (found.stop != PatternStop::None) app.status_message = stopped(app.find.query, found.stop);
  // Matches found before a stop are still used here.
  auto r = replace_one(found.ranges, selection_start(app), app.find.replacement);
  if (!r) return;
  // The edit takes a start and a length: a match from 10 to 13 is passed as 10 and 3.
  commit_active_edit(active_edit_target(app), r->replaced.start, r->replaced.end - r->replaced.start,
                     app.find.replacement);
  // Jumping past the inserted text keeps the next step from matching inside it, as when "a" is
  // replaced by "aa".
  app.pending_jump = PendingJump{doc.id, r->after};
}

void replace_all_matches(AppState& app) {
  const Document& doc = app.active();
  ReplacedAll r = replace_all(doc.text, app.find.query, app.find.case_sensitive, app.find.regex, app.find.replacement);
  // Without a replacement nothing is committed, so the document is left untouched.
  if (r.count > 0) commit_active_text(active_edit_target(app), std::move(r.text));
  app.status_message = "Replaced " + std::to_string(r.count) + " occurrence(s)";
  if (r.stop != PatternStop::None) app.status_message += ": search stopped, " + std::string(describe(r.stop));
}

FindBarTarget find_bar_target(const AppState& app) {
  const Document& doc = app.active();
  return FindBarTarget{doc.id, doc.revision, doc.text};
}

size_t find_match_count(AppState& app) { return find_bar_match_count(app.find, find_bar_target(app)); }

}  // namespace tarn

namespace tarn {

// Requests run in this fixed order. A later jump overwrites an earlier one, and stepping does not
// move the stored selection, so a replacement in the same frame still measures from the old place.
void act_on_find_bar(AppState& app, const FindBarRequests& r) {
  if (r.next) find_next(app, false);
  if (r.previous) find_next(app, true);
  if (r.refocus) app.find.focus_request = true;
  if (r.replace) replace_next(app);
  if (r.replace_all) replace_all_matches(app);
  if (r.close) app.find.bar_visible = false;
}

}  // namespace tarn
