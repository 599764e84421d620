// The strict session.json reader. The file is hand-editable, so anything that is not exactly
// one session object (a byte-order mark, a duplicate member, a wrong type, trailing text) is
// refused as a whole: the caller then starts from the defaults. No ImGui here.
#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/utf8.h"
#include "core/json_text.h"
#include "window/session.h"

namespace tarn {
namespace {

using json = nlohmann::json;

// A double narrowed to the nearest finite 32-bit float: beyond the float range it stays at the
// largest float of its sign (a plain cast would be undefined there, and an infinity could not
// be written back).
float to_f32(double d) {
  if (std::fabs(d) <= static_cast<double>(FLT_MAX)) return static_cast<float>(d);
  return d > 0 ? FLT_MAX : -FLT_MAX;
}

// Any JSON number. Integers are narrowed directly so that large values round once.
bool read_float(const json& v, float& out) {
  if (v.is_number_unsigned()) out = static_cast<float>(v.get<uint64_t>());
  else if (v.is_number_integer()) out = static_cast<float>(v.get<int64_t>());
  else if (v.is_number_float()) out = to_f32(v.get<double>());
  else return false;
  return true;
}

// The lexer classifies a number by its text: "unsigned" means digits only (no sign, fraction
// or exponent) that fit 64 bits. "4.0", "4e0", "-0" and "-4" are therefore refused.
bool read_whole(const json& v, uint64_t& out) {
  if (!v.is_number_unsigned()) return false;
  out = v.get<uint64_t>();
  return true;
}

bool read_bool(const json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

bool read_path(const json& v, std::filesystem::path& out) {
  if (!v.is_string()) return false;
  out = std::filesystem::path(v.get_ref<const std::string&>());
  return true;
}

bool read_optional_path(const json& v, std::optional<std::filesystem::path>& out) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  std::filesystem::path p;
  if (!read_path(v, p)) return false;
  out = std::move(p);
  return true;
}

bool read_path_list(const json& v, std::vector<std::filesystem::path>& out) {
  if (!v.is_array()) return false;
  out.clear();
  for (const json& item : v) {
    std::filesystem::path p;
    if (!read_path(item, p)) return false;
    out.push_back(std::move(p));
  }
  return true;
}

bool read_settings(const json& v, Settings& s) {
  if (!v.is_object()) return false;
  bool theme = false, font = false, tab = false, wrap = false, numbers = false;
  for (const auto& [key, value] : v.items()) {
    bool ok = true;
    if (key == "theme") {
      auto t = value.is_string() ? theme_from_file_name(value.get_ref<const std::string&>()) : std::nullopt;
      ok = t.has_value();
      if (t) s.theme = *t;
      theme = true;
    } else if (key == "font_size") {
      ok = read_float(value, s.font_size);
      font = true;
    } else if (key == "tab_size") {
      ok = read_whole(value, s.tab_size);
      tab = true;
    } else if (key == "word_wrap") {
      ok = read_bool(value, s.word_wrap);
      wrap = true;
    } else if (key == "show_line_numbers") {
      ok = read_bool(value, s.show_line_numbers);
      numbers = true;
    } else if (key == "auto_close_pairs") {
      ok = read_bool(value, s.auto_close_pairs);
    } else if (key == "auto_check_updates") {
      ok = read_bool(value, s.auto_check_updates);
    } else if (key == "code_folding") {
      ok = read_bool(value, s.code_folding);
    }
    if (!ok) return false;
  }
  return theme && font && tab && wrap && numbers;
}

bool read_session(const json& v, SessionState& s) {
  if (!v.is_object()) return false;
  bool open = false, sidebar = false, window = false, settings = false;
  for (const auto& [key, value] : v.items()) {
    bool ok = true;
    if (key == "root") {
      ok = read_optional_path(value, s.root);
    } else if (key == "open_files") {
      ok = read_path_list(value, s.open_files);
      open = true;
    } else if (key == "active_file") {
      ok = read_optional_path(value, s.active_file);
    } else if (key == "sidebar_width") {
      ok = read_float(value, s.sidebar_width);
      sidebar = true;
    } else if (key == "window_size") {
      ok = value.is_array() && value.size() == 2 && read_float(value[0], s.window_size[0]) &&
           read_float(value[1], s.window_size[1]);
      window = true;
    } else if (key == "settings") {
      ok = read_settings(value, s.settings);
      settings = true;
    } else if (key == "recent_files") {
      ok = read_path_list(value, s.recent_files);
    } else if (key == "recent_projects") {
      ok = read_path_list(value, s.recent_projects);
    }
    if (!ok) return false;
  }
  return open && sidebar && window && settings;
}

}  // namespace

std::optional<SessionState> parse_session(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  // The JSON library would skip a byte-order mark silently, and it takes a NUL byte for the end
  // of the text; neither can stand in a valid file (a NUL inside a string must be escaped).
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  if (text.find('\0') != std::string_view::npos) return std::nullopt;

  // The library keeps the last of two equal member names; we refuse the file instead, at any
  // depth (also inside members we skip).
  bool duplicate = false;
  std::vector<std::unordered_set<std::string>> open_objects;
  json::parser_callback_t on_event = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: open_objects.emplace_back(); break;
      case json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case json::parse_event_t::key:
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second) duplicate = true;
        break;
      default: break;
    }
    return true;
  };
  // The library refuses numbers beyond the double range; they are any JSON number all the same
  // and are read clamped.
  std::optional<std::string> clamped = clamp_huge_json_numbers(text);
  if (clamped) text = *clamped;
  // Exceptions off; only JSON white space around the one value; no comments.
  json doc = json::parse(text.begin(), text.end(), on_event, /*allow_exceptions=*/false,
                         /*ignore_comments=*/false);
  if (doc.is_discarded() || duplicate) return std::nullopt;

  SessionState session;
  if (!read_session(doc, session)) return std::nullopt;
  return session;
}

}  // namespace tarn
