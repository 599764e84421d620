#include "git/stored_form.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/lower_case.h"
#include "git/git_runner.h"

namespace tarn {
namespace {

// Git's comparison of two "UTF…" names: "UTF-16LE", "utf16le" and "Utf-16le" are one.
bool same_utf_encoding(std::string_view a, std::string_view b) {
  auto rest = [](std::string_view s) -> std::optional<std::string_view> {
    if (s.size() < 3 || !same_ignoring_ascii_case(s.substr(0, 3), "utf")) return std::nullopt;
    s.remove_prefix(3);
    if (s.starts_with('-')) s.remove_prefix(1);
    return s;
  };
  const auto ra = rest(a), rb = rest(b);
  return ra && rb && same_ignoring_ascii_case(*ra, *rb);
}

bool starts_with_any(std::string_view s, std::initializer_list<std::string_view> marks) {
  return std::any_of(marks.begin(), marks.end(), [&](std::string_view m) { return s.starts_with(m); });
}

constexpr std::string_view UTF16_BE_BOM("\xFE\xFF", 2), UTF16_LE_BOM("\xFF\xFE", 2);
constexpr std::string_view UTF32_BE_BOM("\0\0\xFE\xFF", 4), UTF32_LE_BOM("\xFF\xFE\0\0", 4);

// Git refuses to convert a UTF encoding whose byte-order mark contradicts its name.
bool refused_byte_order_mark(std::string_view bytes, std::string_view encoding) {
  const bool utf16 = starts_with_any(bytes, {UTF16_BE_BOM, UTF16_LE_BOM});
  const bool utf32 = starts_with_any(bytes, {UTF32_BE_BOM, UTF32_LE_BOM});
  if ((same_utf_encoding(encoding, "UTF-16BE") || same_utf_encoding(encoding, "UTF-16LE")) && utf16) return true;
  if ((same_utf_encoding(encoding, "UTF-32BE") || same_utf_encoding(encoding, "UTF-32LE")) && utf32) return true;
  if (same_utf_encoding(encoding, "UTF-16") && !utf16) return true;
  if (same_utf_encoding(encoding, "UTF-32") && !utf32) return true;
  return false;
}

struct ConverterClose {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// The bytes decoded as `encoding` into UTF-8; none on the first byte that does not decode.
// Each step asks ICU for the size first, so nothing is allocated beyond what the text needs.
std::optional<std::string> decode_to_utf8(std::string_view bytes, const std::string& encoding) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterClose> conv(ucnv_open(encoding.c_str(), &err));
  if (U_FAILURE(err)) return std::nullopt;
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  if (U_FAILURE(err)) return std::nullopt;
  const int32_t size = static_cast<int32_t>(bytes.size());
  const int32_t units_needed = ucnv_toUChars(conv.get(), nullptr, 0, bytes.data(), size, &err);
  if (U_FAILURE(err) && err != U_BUFFER_OVERFLOW_ERROR) return std::nullopt;  // a byte that does not decode
  if (units_needed == 0) return std::string();  // a byte-order mark alone
  err = U_ZERO_ERROR;
  std::vector<UChar> units(static_cast<size_t>(units_needed));
  ucnv_toUChars(conv.get(), units.data(), units_needed, bytes.data(), size, &err);
  if (U_FAILURE(err)) return std::nullopt;
  int32_t length = 0;
  u_strToUTF8(nullptr, 0, &length, units.data(), units_needed, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR) return std::nullopt;
  err = U_ZERO_ERROR;
  std::string out(static_cast<size_t>(length), '\0');
  u_strToUTF8(out.data(), length, &length, units.data(), units_needed, &err);
  if (U_FAILURE(err)) return std::nullopt;
  return out;
}

}  // namespace

std::string check_attr_value(std::string_view out, std::string_view name) {
  // Triples of path, attribute and value, each ended by a NUL.
  std::vector<std::string_view> fields;
  for (size_t start = 0; start < out.size();) {
    size_t end = out.find('\0', start);
    if (end == std::string_view::npos) end = out.size();
    fields.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i + 2 < fields.size(); i += 3)
    if (fields[i + 1] == name) return std::string(fields[i + 2]);
  return "unspecified";
}

std::optional<std::string> working_tree_encoding(std::string_view value) {
  if (value.empty() || value == "set" || value == "unset" || value == "unspecified") return std::nullopt;
  if (same_utf_encoding(value, "UTF-8")) return std::nullopt;
  return std::string(value);
}

std::string ident_to_git(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (true) {
    const size_t dollar = s.find('$', i);
    if (dollar == std::string_view::npos) break;
    out.append(s.substr(i, dollar + 1 - i));
    i = dollar + 1;
    if (s.size() - i <= 3 || s.substr(i, 3) != "Id:") continue;
    const size_t close = s.find('$', i + 3);
    if (close == std::string_view::npos) break;
    // Git keeps a "$Id:" whose closing "$" lies on a later line.
    if (s.substr(i + 3, close - i - 3).find('\n') != std::string_view::npos) continue;
    out += "Id$";
    i = close + 1;
  }
  out.append(s.substr(i));
  return out;
}

std::optional<std::string> encoding_to_git(std::string_view worktree, std::string_view encoding) {
  if (worktree.empty()) return std::string();
  if (refused_byte_order_mark(worktree, encoding)) return std::nullopt;
  // Git reads "UTF-16LE-BOM" as UTF-16, whose mark tells the order.
  const std::string name = same_utf_encoding(encoding, "UTF-16LE-BOM") ? "UTF-16" : std::string(encoding);
  return decode_to_utf8(worktree, name);
}

std::string to_stored_form(std::string_view worktree, const StoredFormRules& rules, std::string_view index,
                           const std::function<AutoCrlf()>& autocrlf) {
  std::string text(worktree);
  if (rules.encoding) {
    if (auto decoded = encoding_to_git(text, *rules.encoding)) text = std::move(*decoded);
  }
  if (text.find("\r\n") != std::string::npos) {
    // The setting counts only where the attributes leave the line endings to it.
    const bool undecided = line_ending_conversion(rules.text, rules.crlf, rules.eol, AutoCrlf::False) !=
                           line_ending_conversion(rules.text, rules.crlf, rules.eol, AutoCrlf::True);
    const AutoCrlf setting = undecided ? autocrlf() : AutoCrlf::False;
    text = to_git_line_endings(text, line_ending_conversion(rules.text, rules.crlf, rules.eol, setting), index);
  }
  if (rules.ident) text = ident_to_git(text);
  return text;
}

bool may_convert(std::string_view worktree) {
  const bool plain_ascii = std::all_of(worktree.begin(), worktree.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b != 0 && b < 0x80;
  });
  return !plain_ascii || worktree.find("\r\n") != std::string_view::npos ||
         worktree.find("$Id:") != std::string_view::npos;
}

StoredFormRules read_stored_form_rules(const std::filesystem::path& root, const std::filesystem::path& relative) {
  // check-attr reads its argument as a plain path name: no character of it works as a pattern.
  auto attrs = run_git(root,
                       {"check-attr", "-z", "text", "crlf", "eol", "ident", "working-tree-encoding", "--",
                        relative.native()},
                       GitMode::Background);
  if (!attrs) return {};
  const std::string& out = attrs->out;
  StoredFormRules rules;
  rules.encoding = working_tree_encoding(check_attr_value(out, "working-tree-encoding"));
  rules.text = check_attr_value(out, "text");
  rules.crlf = check_attr_value(out, "crlf");
  rules.eol = check_attr_value(out, "eol");
  rules.ident = check_attr_value(out, "ident") == "set";
  return rules;
}

AutoCrlf read_autocrlf(const std::filesystem::path& root) {
  // Exit status 1: the setting is absent, which is false.
  auto setting = run_git(root, {"config", "--get", "core.autocrlf"}, GitMode::Background);
  if (!setting) return AutoCrlf::False;
  std::string value = setting->out;
  if (!value.empty() && value.back() == '\n') value.pop_back();
  // A key written without a value is true, one with an empty value false: only git tells them
  // apart.
  if (value.empty()) {
    auto as_bool = run_git(root, {"config", "--type=bool", "--get", "core.autocrlf"}, GitMode::Background);
    if (as_bool && as_bool->out.starts_with("true")) value = "true";
  }
  return parse_autocrlf(value);
}

std::string read_stored_form(const std::filesystem::path& root, const std::filesystem::path& relative,
                             std::string worktree, std::string_view index) {
  if (!may_convert(worktree)) return worktree;
  return to_stored_form(worktree, read_stored_form_rules(root, relative), index, [&] { return read_autocrlf(root); });
}

}  // namespace tarn
