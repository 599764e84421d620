// Loading and saving session.json, and the exact text of the file. The strict reader lives in
// session_reader.cpp. No ImGui here.
#include "window/session.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "core/atomic_save.h"
#include "core/files.h"
#include "core/utf8.h"
#include "git/git_ops.h"
#include "window/app_state.h"
#include "window/json_text.h"
#include "platform/paths/paths.h"

namespace tarn {
namespace {

// The file is a few hundred bytes; anything far larger is not ours.
constexpr uint64_t SESSION_FILE_LIMIT = 8ull * 1024 * 1024;

std::string indent(int level) { return std::string(static_cast<size_t>(level) * 2, ' '); }

std::string key(int level, std::string_view name) {
  std::string out = indent(level);
  append_json_string(out, name);
  out += ": ";
  return out;
}

bool writable(const std::filesystem::path& p) { return is_valid_utf8(p.native()); }

std::string optional_path(const std::optional<std::filesystem::path>& p) {
  if (!p || !writable(*p)) return "null";
  std::string out;
  append_json_string(out, p->native());
  return out;
}

// `items` already formatted; a list opens on the member's line and closes at its indentation.
std::string list(int level, const std::vector<std::string>& items) {
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (size_t i = 0; i < items.size(); ++i) {
    out += indent(level + 1) + items[i];
    if (i + 1 < items.size()) out += ',';
    out += '\n';
  }
  return out + indent(level) + "]";
}

std::string path_list(int level, const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> items;
  for (const auto& p : paths) {
    if (!writable(p)) continue;
    std::string s;
    append_json_string(s, p.native());
    items.push_back(std::move(s));
  }
  return list(level, items);
}

std::string object(int level, const std::vector<std::string>& members) {
  std::string out = "{\n";
  for (size_t i = 0; i < members.size(); ++i) {
    out += members[i];
    if (i + 1 < members.size()) out += ',';
    out += '\n';
  }
  return out + indent(level) + "}";
}

std::string settings_object(const Settings& s) {
  const int l = 2;
  std::string theme;
  append_json_string(theme, theme_file_name(s.theme));
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  return object(1, {
                       key(l, "theme") + theme,
                       key(l, "font_size") + json_float(s.font_size),
                       key(l, "tab_size") + std::to_string(s.tab_size),
                       key(l, "word_wrap") + flag(s.word_wrap),
                       key(l, "show_line_numbers") + flag(s.show_line_numbers),
                       key(l, "auto_close_pairs") + flag(s.auto_close_pairs),
                       key(l, "auto_check_updates") + flag(s.auto_check_updates),
                       key(l, "code_folding") + flag(s.code_folding),
                   });
}

}  // namespace

std::optional<std::filesystem::path> session_file_path() {
  auto dir = settings_folder();
  if (!dir) return std::nullopt;
  return *dir / "session.json";
}

std::string session_to_json(const SessionState& s) {
  const int l = 1;
  return object(0, {
                       key(l, "root") + optional_path(s.root),
                       key(l, "open_files") + path_list(l, s.open_files),
                       key(l, "active_file") + optional_path(s.active_file),
                       key(l, "sidebar_width") + json_float(s.sidebar_width),
                       key(l, "window_size") + list(l, {json_float(s.window_size[0]), json_float(s.window_size[1])}),
                       key(l, "settings") + settings_object(s.settings),
                       key(l, "recent_files") + path_list(l, s.recent_files),
                       key(l, "recent_projects") + path_list(l, s.recent_projects),
                   });
}

LoadedSession read_session_file(const std::filesystem::path& file) {
  auto bytes = read_regular_file(file, SESSION_FILE_LIMIT);
  if (!bytes) {
    // Missing, or a folder or device: nothing of the user's to keep. A regular file that could
    // not be read (too large, no permission) is theirs.
    auto info = file_info(file);
    return {SessionState{}, info && info->is_regular};
  }
  auto session = parse_session(*bytes);
  if (!session) return {SessionState{}, true};
  return {std::move(*session), false};
}

LoadedSession read_session() {
  auto file = session_file_path();
  if (!file) return {};
  // A run killed between naming its temporary and the rename left it beside the file.
  remove_stale_temporaries(*file);
  return read_session_file(*file);
}

SessionState load_session_from(const std::filesystem::path& file) { return read_session_file(file).session; }

SessionState load_session() { return read_session().session; }

std::filesystem::path rejected_session_path(const std::filesystem::path& file) {
  std::filesystem::path out = file;
  out += ".rejected";
  return out;
}

Status keep_rejected_session(const std::filesystem::path& file) {
  // rename(2) replaces an older kept file in one step; a link is moved as the link it is, so
  // the file it points to stays untouched too.
  if (std::rename(file.c_str(), rejected_session_path(file).c_str()) == 0 || errno == ENOENT) return Ok{};
  return make_error(system_error_text(errno));
}

SessionState session_from_app(const AppState& app) {
  SessionState s;
  s.root = app.root;
  for (const Document& doc : app.documents)
    if (doc.path) s.open_files.push_back(*doc.path);
  if (!app.documents.empty()) s.active_file = app.active().path;
  s.sidebar_width = app.layout.sidebar_width;
  if (app.repaint_handle) {
    if (auto size = app.repaint_handle->inner_size()) s.window_size = {size->width, size->height};
  }
  s.settings = app.settings;
  s.recent_files = app.recent.files;
  s.recent_projects = app.recent.projects;
  return s;
}

bool save_session_to(const SessionState& session, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // A session.json that is a link (kept with the user's dotfiles) is updated where it points,
  // as a plain write would; the atomic rename would otherwise replace the link itself.
  std::filesystem::path target = file;
  if (std::filesystem::is_symlink(file, ec)) target = canonical_or_same(file);
  return save_file_atomic(target, session_to_json(session)).ok();
}

namespace {

// One line in the program's log and on standard error (read where no window is left to show
// the log, as when the first save is the one made at quitting).
void log_session_note(AppState& app, LogLevel level, const std::string& message) {
  LogEntry entry = git_log_entry(level, message);
  entry.source = "Session";
  app.git_panel.logs.push_back(std::move(entry));
  std::fprintf(stderr, "tarn: %s\n", message.c_str());
}

// False while the refused file is still in place and could not be moved: it must not be
// written over.
bool rejected_file_kept(AppState& app, const std::filesystem::path& file) {
  RejectedSession& rejected = app.rejected_session;
  if (!rejected.pending) return true;
  if (Status kept = keep_rejected_session(file); !kept) {
    if (!rejected.told)
      log_session_note(app, LogLevel::Error,
                       "The settings file " + file.string() + " could not be read, nor moved aside (" + kept.error() +
                           "); it is left as it is and settings are not saved");
    rejected.told = true;
    return false;
  }
  rejected.pending = false;
  log_session_note(app, LogLevel::Warning,
                   "The settings file " + file.string() + " could not be read; it was kept as " +
                       rejected_session_path(file).string() + " and the settings start from the defaults");
  rejected.told = true;
  return true;
}

}  // namespace

void save_session(AppState& app) {
  auto file = session_file_path();
  if (!file) return;
  if (!rejected_file_kept(app, *file)) return;
  (void)save_session_to(session_from_app(app), *file);
}

}  // namespace tarn
