// Random edit sequences on a document, as the editor keys and the line commands make them,
// checked against a plain string as the reference text: typing and the line commands must give
// exactly the reference's result (the line operations' reference model, over characters), the
// byte forms the editor runs must agree with the model, and undo and redo must give back every
// byte of the text each undo step started from. At the end, undoing everything restores the
// first text exactly.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "core/utf8.h"
#include "document/document.h"
#include "document/document_edit.h"
#include "editor/active_edit.h"
#include "editor/editor_edit.h"
#include "editor/editor_keys.h"
#include "editor/editor_model.h"
#include "editor/editor_state.h"
#include "editor/line_commands.h"
#include "editor/line_ops.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "fuzz/fuzz_check.h"
#include "support/line_ops_model.h"

namespace tarn {
namespace {

using namespace line_model;

// Pieces texts are made of: line ends of both kinds, indentation, comment tokens, brackets and
// quotes, and characters of two, three and four bytes (one with a combining mark).
constexpr std::string_view TOKENS[] = {
    "a",  "b",  "word", " ",  "  ", "    ", "\t", "\n", "\r\n", "\n\n", "{",   "}",   "(",  ")",  "[",
    "]",  "\"", "'",    "`",  ":",  "// ", "#",  "# ", "-- ",  "<!--", "-->", "é",   "日本", "😀", "e\xCC\x81",
    "x;", "if (a) {", "}\n", "\n  ", "\n\t", "''", "()",
};
constexpr size_t TOKEN_COUNT = sizeof(TOKENS) / sizeof(TOKENS[0]);
constexpr std::string_view LANGUAGES[] = {"C++", "Python", "HTML", "Lua", "Plain Text"};

// A byte offset of `text` where the editor can put a caret: a character boundary, never
// between "\r" and "\n".
size_t caret_position(std::string_view text, size_t choice) {
  size_t chars = utf8_length(text);
  size_t pos = char_to_byte(text, choice % (chars + 1));
  if (pos > 0 && pos < text.size() && text[pos] == '\n' && text[pos - 1] == '\r') --pos;
  return pos;
}

// `pos` moved onto such a place.
size_t on_boundary(std::string_view text, size_t pos) {
  pos = floor_char_boundary(text, std::min(pos, text.size()));
  if (pos > 0 && pos < text.size() && text[pos] == '\n' && text[pos - 1] == '\r') --pos;
  return pos;
}

std::string replaced(std::string_view text, size_t from, size_t to, std::string_view with) {
  std::string out(text.substr(0, from));
  out.append(with);
  out.append(text.substr(to));
  return out;
}

void check_line_starts(const Document& doc) {
  std::vector<uint32_t> starts{0};
  for (size_t i = 0; i < doc.text.size(); ++i)
    if (doc.text[i] == '\n') starts.push_back(static_cast<uint32_t>(i + 1));
  FUZZ_CHECK(doc.line_starts == starts);
}

// The byte forms of the line operations against the model, on `text`.
void check_byte_forms(std::string_view text, size_t caret, size_t anchor, std::string_view language, size_t tab) {
  const size_t a = byte_to_char(text, caret), b = byte_to_char(text, anchor);
  {
    TextAndCursor r = duplicate_line(text, a);
    ByteEdit e = duplicate_line_bytes(text, caret);
    FUZZ_CHECK(apply_byte_edit(text, e) == r.text);
    FUZZ_CHECK(e.caret == char_to_byte(r.text, r.cursor));
  }
  for (bool up : {true, false}) {
    TextAndCursor r = move_line(text, a, up);
    ByteEdit e = move_line_bytes(text, caret, up);
    FUZZ_CHECK(apply_byte_edit(text, e) == r.text);
    FUZZ_CHECK(e.caret == char_to_byte(r.text, r.cursor));
  }
  {
    TextAndSelection r = toggle_line_comment(text, a, b, language);
    ByteEdit e = toggle_line_comment_bytes(text, caret, anchor, language);
    FUZZ_CHECK(apply_byte_edit(text, e) == r.text);
    FUZZ_CHECK(e.caret == char_to_byte(r.text, r.a) && e.anchor == char_to_byte(r.text, r.b));
  }
  for (bool outdent : {false, true}) {
    TextAndSelection r = indent_lines(text, a, b, outdent, tab);
    ByteEdit e = indent_lines_bytes(text, caret, anchor, outdent, tab);
    FUZZ_CHECK(apply_byte_edit(text, e) == r.text);
    FUZZ_CHECK(e.caret == char_to_byte(r.text, r.a) && e.anchor == char_to_byte(r.text, r.b));
  }
  for (char32_t typed : {U'(', U'"', U'\'', U'x'}) {
    std::optional<TextAndSelection> r = auto_close_pair(text, a, b, typed);
    std::optional<ByteEdit> e = auto_close_pair_bytes(text, caret, anchor, typed);
    FUZZ_CHECK(r.has_value() == e.has_value());
    if (r) FUZZ_CHECK(apply_byte_edit(text, *e) == r->text);
  }
  {
    std::optional<TextAndCursor> r = delete_empty_pair(text, a);
    std::optional<ByteEdit> e = delete_empty_pair_bytes(text, caret);
    FUZZ_CHECK(r.has_value() == e.has_value());
    if (r) FUZZ_CHECK(apply_byte_edit(text, *e) == r->text && e->caret == char_to_byte(r->text, r->cursor));
  }
}

}  // namespace
}  // namespace tarn

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  fuzz::InputReader in(data, size);
  const std::string_view language = LANGUAGES[in.byte() % 5];
  Settings settings;
  settings.tab_size = 1 + in.byte() % 8;
  std::string first;
  for (size_t n = in.byte() % 48; n > 0; --n) first.append(TOKENS[in.byte() % TOKEN_COUNT]);

  Document doc;
  doc.language = std::string(language);
  set_text_as_saved(doc, first);
  recompute_document_lines(doc);
  EditorState st;
  const EditTarget target{doc, &st, settings};
  // The text before each undo step and after the last: entry i is the text with i steps done.
  std::vector<std::string> texts{first};
  double now = 0.0;

  for (int ops = 0; !in.empty() && ops < 64; ++ops) {
    clamp_selection(doc, st);  // as the editor does before it takes a key
    const std::string before = doc.text;
    const size_t steps_before = st.history.undo.size();
    const size_t lo = std::min(st.cursor, st.anchor), hi = std::max(st.cursor, st.anchor);
    std::optional<std::string> expected;  // the reference text after the operation
    now += 0.25;
    switch (in.byte() % 10) {
      case 0: {  // select
        st.cursor = caret_position(doc.text, in.number());
        st.anchor = in.byte() % 2 ? st.cursor : caret_position(doc.text, in.number());
        break;
      }
      case 1:
      case 2: {  // type
        const std::string_view token = TOKENS[in.byte() % TOKEN_COUNT];
        editor_type(doc, st, token, now);
        recompute_document_lines(doc);
        expected = replaced(before, lo, hi, token);
        break;
      }
      case 3: {  // Backspace or Delete: a range around the caret goes, nothing else changes
        const uint8_t how = in.byte();
        const size_t caret = st.cursor;
        if (how & 1) editor_backspace(doc, st, how & 2, now);
        else editor_delete_forward(doc, st, how & 2, now);
        recompute_document_lines(doc);
        FUZZ_CHECK(doc.text.size() <= before.size());
        const size_t gone = before.size() - doc.text.size();
        const size_t from = st.cursor;
        FUZZ_CHECK(from + gone <= before.size());
        if (lo == hi) FUZZ_CHECK(from <= caret && caret <= from + gone);
        expected = replaced(before, from, from + gone, "");
        break;
      }
      case 4: {  // a line command (the palette's and the keys' one implementation)
        const uint8_t pick = in.byte();
        const LineCommand command = static_cast<LineCommand>(pick % 6);
        const size_t a = byte_to_char(before, st.cursor), b = byte_to_char(before, st.anchor);
        switch (command) {
          case LineCommand::ToggleComment: expected = toggle_line_comment(before, a, b, language).text; break;
          case LineCommand::Duplicate: expected = duplicate_line(before, a).text; break;
          case LineCommand::MoveUp: expected = move_line(before, a, true).text; break;
          case LineCommand::MoveDown: expected = move_line(before, a, false).text; break;
          case LineCommand::Indent:
          case LineCommand::Outdent:
            expected = indent_lines(before, a, b, command == LineCommand::Outdent, settings.tab_size).text;
            break;
        }
        run_line_command(target, command);
        break;
      }
      case 5: {  // the keys' in-place edits: Enter, a typed opener, Backspace inside a pair
        const uint8_t pick = in.byte() % 3;
        std::optional<ByteEdit> e;
        if (pick == 0) e = new_line_bytes(before, st.cursor, st.anchor, settings.tab_size);
        else if (pick == 1) e = auto_close_pair_bytes(before, st.cursor, st.anchor, U"([{\"'`"[in.byte() % 6]);
        else if (lo == hi) e = delete_empty_pair_bytes(before, st.cursor);
        if (!e) break;
        expected = apply_byte_edit(before, *e);
        commit_active_edit(target, e->pos, e->removed, e->inserted);
        st.cursor = e->caret;
        st.anchor = e->anchor;
        break;
      }
      case 6: {  // Tab and Shift+Tab, as the widget and the editor keys take them
        const bool outdent = in.byte() % 2;
        const size_t a = byte_to_char(before, st.cursor), b = byte_to_char(before, st.anchor);
        indent_or_outdent(target, outdent);
        expected = !outdent && lo == hi ? replaced(before, lo, lo, indent_string(settings.tab_size))
                                        : indent_lines(before, a, b, outdent, settings.tab_size).text;
        break;
      }
      case 7: {
        const bool had = !st.history.undo.empty();
        FUZZ_CHECK(editor_undo(doc, st) == had);
        recompute_document_lines(doc);
        if (had) FUZZ_CHECK(doc.text == texts[st.history.undo.size()]);
        continue;
      }
      case 8: {
        const bool had = !st.history.redo.empty();
        FUZZ_CHECK(editor_redo(doc, st) == had);
        recompute_document_lines(doc);
        if (had) FUZZ_CHECK(doc.text == texts[st.history.undo.size()]);
        continue;
      }
      case 9: now += 5.0; break;  // a pause ends a typing group
    }
    if (expected) FUZZ_CHECK(doc.text == *expected);
    FUZZ_CHECK(is_valid_utf8(doc.text));
    check_line_starts(doc);
    const size_t steps = st.history.undo.size();
    if (doc.text != before || steps != steps_before) {
      // A change is one new step or joins the last one (typing over a selection the same
      // text is a step too); either way nothing is left to redo.
      FUZZ_CHECK(steps >= 1 && (steps == steps_before || steps == steps_before + 1));
      FUZZ_CHECK(st.history.redo.empty());
      texts.resize(steps);
      texts.push_back(doc.text);
    }
    check_byte_forms(doc.text, on_boundary(doc.text, st.cursor), on_boundary(doc.text, st.anchor), language,
                     settings.tab_size);
  }

  const std::string last = texts.back();
  const size_t redo_target = texts.size() - 1;
  while (editor_undo(doc, st)) {
  }
  FUZZ_CHECK(st.history.undo.empty());
  FUZZ_CHECK(doc.text == first);
  FUZZ_CHECK(!is_modified(doc));
  while (editor_redo(doc, st)) {
  }
  FUZZ_CHECK(st.history.undo.size() == redo_target);
  FUZZ_CHECK(doc.text == last);
  return 0;
}
