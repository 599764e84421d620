#include "ui/widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>

#include "core/cut_to_width.h"
#include "core/hook_file.h"
#include "core/utf8.h"
#include "ui/glyphs/glyphs.h"
#include "ui/style.h"

namespace tarn::ui {
namespace {

// ImGui drops typed private-use characters (U+E000..U+F8FF), and every slot lives there.
// When the active field's queue holds one, the field takes the whole queue (keeping the
// order) and inserts it itself from its callback.
struct FieldCallbackData {
  std::string* buf = nullptr;
  std::u32string typed;
  bool read_only = false;
};

int field_callback(ImGuiInputTextCallbackData* data) {
  auto* d = static_cast<FieldCallbackData*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    d->buf->resize(static_cast<size_t>(data->BufTextLen));
    data->Buf = d->buf->data();
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways && !d->typed.empty() && !d->read_only) {
    std::string text;
    for (char32_t c : d->typed)
      if (c >= 0x20 && c != 0x7F) append_utf8(text, c);
    d->typed.clear();
    if (text.empty()) return 0;
    if (data->HasSelection()) {
      int from = std::min(data->SelectionStart, data->SelectionEnd);
      data->DeleteChars(from, std::abs(data->SelectionEnd - data->SelectionStart));
      data->CursorPos = from;
    }
    data->InsertChars(data->CursorPos, text.data(), text.data() + text.size());
    data->SelectionStart = data->SelectionEnd = data->CursorPos;
  }
  return 0;
}

// Takes the typed characters away from ImGui when the field `id` is active and one of them
// is a private-use character.
std::u32string take_private_use_typing(ImGuiID id) {
  ImGuiIO& io = ImGui::GetIO();
  if (ImGui::GetActiveID() != id) return {};
  bool any = false;
  for (ImWchar c : io.InputQueueCharacters) any = any || (c >= 0xE000 && c <= 0xF8FF);
  if (!any) return {};
  std::u32string typed(io.InputQueueCharacters.begin(), io.InputQueueCharacters.end());
  io.InputQueueCharacters.resize(0);
  return typed;
}

// Test hook: with TARN_FIELD_TEXT_FILE set, the id and text of the text field that has the
// keyboard ("<id>\n<text>") are written to that file whenever they change, so a test outside
// the process can read exactly what reached a field.
void publish_field_text(const std::string& label, const std::string& value) {
  static HookFile hook("TARN_FIELD_TEXT_FILE");
  if (hook.enabled() && ImGui::IsItemActive()) hook.publish(label + "\n" + value);
}

// Runs an ImGui text field over a display copy of `value` and writes changes back.
template <class Field>
bool edit_display_copy(const std::string& label, std::string& value, ImGuiInputTextFlags flags, Field&& field) {
  std::string buf = display(value);
  bool lossless = is_valid_utf8(value) && buf.find('\0') == std::string::npos && from_display(buf) == value;
  if (!lossless) flags |= ImGuiInputTextFlags_ReadOnly;
  FieldCallbackData data;
  data.buf = &buf;
  data.read_only = (flags & ImGuiInputTextFlags_ReadOnly) != 0;
  data.typed = take_private_use_typing(ImGui::GetID(label.c_str()));
  flags |= ImGuiInputTextFlags_CallbackResize;
  if (!data.typed.empty()) flags |= ImGuiInputTextFlags_CallbackAlways;
  bool result = field(buf, flags, &data);
  buf.resize(strnlen(buf.data(), buf.size()));  // ImGui may shorten the text inside the buffer
  if (lossless) {
    std::string back = from_display(buf);
    if (back != value) value = std::move(back);
  }
  publish_field_text(label, value);
  return result;
}

}  // namespace

ImVec4 to_imvec4(Rgba c) {
  if (c.a == 0) return ImVec4(0, 0, 0, 0);
  float a = c.a / 255.0f;
  auto ch = [&](uint8_t v) { return std::min(1.0f, v / 255.0f / a); };
  return ImVec4(ch(c.r), ch(c.g), ch(c.b), a);
}

ImU32 to_imu32(Rgba c) { return ImGui::ColorConvertFloat4ToU32(to_imvec4(c)); }

void text(std::string_view s) {
  std::string d = display(s);
  ImGui::TextUnformatted(d.data(), d.data() + d.size());
}

void text_colored(Rgba color, std::string_view s) {
  ImGui::PushStyleColor(ImGuiCol_Text, to_imvec4(color));
  text(s);
  ImGui::PopStyleColor();
}

void text_weak(std::string_view s) { text_colored(style().weak_text, s); }

ImVec2 text_size(std::string_view s) {
  std::string d = display(s);
  return ImGui::CalcTextSize(d.data(), d.data() + d.size());
}

namespace {

std::string elide_line(std::string_view line, float width) {
  return cut_to_width(line, width, [](std::string_view s) { return text_size(s).x; });
}

}  // namespace

std::string elide_to_width(std::string_view s, float width) {
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = s.find('\n', start);
    out += elide_line(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), width);
    if (end == std::string_view::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

void tooltip(std::string_view s) {
  ImGui::BeginTooltip();
  // A long text (a release note, an error) wraps at spaces, or inside a word longer than a
  // line, so that the box fits the window: at most 40 em wide, never wider than the window
  // less the padding ImGui keeps around a tooltip it moves back inside.
  const ImGuiStyle& st = ImGui::GetStyle();
  const float room = ImGui::GetIO().DisplaySize.x - 2.0f * (st.WindowPadding.x + st.DisplaySafeAreaPadding.x);
  const float width = std::max(ImGui::GetFontSize(), std::min(ImGui::GetFontSize() * 40.0f, room));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  text(s);
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

bool button(std::string_view label, ImVec2 size) { return ImGui::Button(display(label).c_str(), size); }

bool small_button(std::string_view label) { return ImGui::SmallButton(display(label).c_str()); }

bool selectable(std::string_view label, bool selected, ImGuiSelectableFlags flags, ImVec2 size) {
  return ImGui::Selectable(display(label).c_str(), selected, flags, size);
}

bool checkbox(std::string_view label, bool* value) { return ImGui::Checkbox(display(label).c_str(), value); }

bool input_text(const char* id, std::string& value, const char* hint, float width, ImGuiInputTextFlags flags) {
  std::string label = display(id ? id : "");
  std::string hint_text = hint ? display(hint) : std::string();
  if (width != 0) ImGui::SetNextItemWidth(width);
  return edit_display_copy(label, value, flags, [&](std::string& buf, ImGuiInputTextFlags f, void* data) {
    if (hint)
      return ImGui::InputTextWithHint(label.c_str(), hint_text.c_str(), buf.data(), buf.capacity() + 1, f,
                                      field_callback, data);
    return ImGui::InputText(label.c_str(), buf.data(), buf.capacity() + 1, f, field_callback, data);
  });
}

bool input_text_multiline(const char* id, std::string& value, ImVec2 size, ImGuiInputTextFlags flags) {
  std::string label = display(id ? id : "");
  return edit_display_copy(label, value, flags, [&](std::string& buf, ImGuiInputTextFlags f, void* data) {
    return ImGui::InputTextMultiline(label.c_str(), buf.data(), buf.capacity() + 1, size, f, field_callback, data);
  });
}

void set_clipboard_text(std::string_view text) { ImGui::SetClipboardText(display(text).c_str()); }

std::string clipboard_text() {
  const char* t = ImGui::GetClipboardText();
  return t ? from_display(t) : std::string();
}

ImFont* ui_font() {
  GlyphLayer* g = GlyphLayer::current();
  return g && g->ui_font() ? g->ui_font() : ImGui::GetFont();
}

ImFont* mono_font() {
  GlyphLayer* g = GlyphLayer::current();
  return g && g->mono_font() ? g->mono_font() : ImGui::GetFont();
}

ImFont* heading_font() {
  GlyphLayer* g = GlyphLayer::current();
  return g && g->heading_font() ? g->heading_font() : ImGui::GetFont();
}

void heading(std::string_view s) {
  ImGui::PushFont(heading_font());
  text(s);
  ImGui::PopFont();
}

ImVec2 heading_size(std::string_view s) {
  ImGui::PushFont(heading_font());
  const ImVec2 size = text_size(s);
  ImGui::PopFont();
  return size;
}

void add_text_in_pieces(ImDrawList* dl, ImFont* font, float size, ImVec2 pos, ImU32 col, std::string_view text) {
  constexpr size_t PIECE = 4096;
  while (!text.empty()) {
    size_t n = std::min(PIECE, text.size());
    // Back to a character's first byte (never past the piece's start).
    while (n < text.size() && n > 1 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    const char* begin = text.data();
    dl->AddText(font, size, pos, col, begin, begin + n);
    if (n < text.size()) pos.x += font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, begin + n).x;
    text.remove_prefix(n);
  }
}

}  // namespace tarn::ui
