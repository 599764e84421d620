// Builds the catalogue from the engine's collection: our names for the engine's definitions,
// extensions from its file patterns, our additions, our first-line rules, and the order.
#include "syntax/syntax_catalogue.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "platform/paths/paths.h"

namespace tarn {
namespace {

// Where the engine spells a language otherwise than we do.
const std::map<std::string, std::string, std::less<>>& engine_to_ours() {
  static const std::map<std::string, std::string, std::less<>> names{
      {"Bash", "Bourne Again Shell (bash)"},
      {"TypeScript React (TSX)", "TypeScriptReact"},
      {"FSharp", "F#"},
      {"INI Files", "INI"},
      {"R Script", "R"},
      {"LESSCSS", "LESS"},
      {"None", "Plain Text"},
  };
  return names;
}

struct NamedRule {
  const char* language;
  FirstLineRule rule;
};

// The engine recognises no file by its first line; these are ours.
std::vector<NamedRule> first_line_rules() {
  return {
      {"Bourne Again Shell (bash)", {{"sh", "bash"}, {}, false}},
      {"Zsh", {{"zsh"}, {}, false}},
      {"Python", {{"python"}, {}, false}},
      {"Ruby", {{"ruby"}, {}, false}},
      {"Perl", {{"perl"}, {}, false}},
      {"JavaScript", {{"node", "nodejs"}, {}, false}},
      {"XML", {{}, {"<?xml"}, false}},
      {"HTML", {{}, {"<!DOCTYPE html"}, true}},
      {"PHP (HTML)", {{}, {"<?php"}, false}},
  };
}

std::string to_std(const QString& s) { return s.toStdString(); }

bool has_wildcard(std::string_view s) { return s.find_first_of("*?[") != std::string_view::npos; }

// "*.py" gives "py"; a literal pattern is a whole file name; ".gitignore*" gives the whole
// name ".gitignore". Other wildcard patterns ("*patch", "QRPG*.*") cannot be expressed as a
// name or an extension and are left out, rather than matched loosely against every file.
std::optional<std::string> pattern_to_extension(std::string_view pattern) {
  if (pattern.empty()) return std::nullopt;
  if (pattern.starts_with("*.") && !has_wildcard(pattern.substr(2)) && pattern.size() > 2)
    return std::string(pattern.substr(2));
  if (!has_wildcard(pattern)) return std::string(pattern);
  if (pattern.back() == '*') {
    std::string_view stem = pattern.substr(0, pattern.size() - 1);
    if (!stem.empty() && !has_wildcard(stem)) return std::string(stem);
  }
  return std::nullopt;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

bool istarts_with_ascii(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && iequals_ascii(s.substr(0, prefix.size()), prefix);
}

void build(SyntaxAssets& assets) {
  assets.repository = std::make_unique<KSyntaxHighlighting::Repository>();
  assets.resource_dir = find_resource_dir();
  if (!assets.resource_dir.empty())
    assets.repository->addCustomSearchPath(QString::fromStdString(assets.resource_dir));

  struct Staged {
    SyntaxDefinition def;
    std::string order_key;  // the engine breaks priority ties by its own name order
  };
  std::vector<Staged> staged;
  for (const auto& d : assets.repository->definitions()) {
    SyntaxDefinition def;
    def.engine_name = to_std(d.name());
    auto renamed = engine_to_ours().find(def.engine_name);
    def.name = renamed != engine_to_ours().end() ? renamed->second : def.engine_name;
    for (const QString& pattern : d.extensions()) {
      if (auto ext = pattern_to_extension(to_std(pattern))) def.extensions.push_back(*ext);
    }
    if (def.name == "Plain Text") def.extensions.push_back("txt");
    def.hidden = d.isHidden();
    def.priority = d.priority();
    staged.push_back({std::move(def), to_std(d.name())});
  }
  // Languages the engine lacks, coloured by its nearest definition.
  auto add = [&](std::string name, std::string engine, std::vector<std::string> exts, int priority) {
    SyntaxDefinition def;
    def.name = std::move(name);
    def.engine_name = std::move(engine);
    def.extensions = std::move(exts);
    def.priority = priority;
    std::string key = def.name;
    staged.push_back({std::move(def), std::move(key)});
  };
  add("DotENV", "Bash", {"env", ".env"}, 0);
  // Above "INI Files", which also lists ".gitconfig" and ".gitmodules".
  add("Git Config", "INI Files", {"gitconfig", ".gitconfig", ".gitmodules"}, 1);

  for (auto& rule : first_line_rules()) {
    for (auto& s : staged)
      if (s.def.name == rule.language) s.def.first_line = rule.rule;
  }

  // Preferred last: higher priority later; among equals the engine prefers the name that
  // sorts first, so that one goes later too.
  std::stable_sort(staged.begin(), staged.end(), [](const Staged& a, const Staged& b) {
    if (a.def.priority != b.def.priority) return a.def.priority < b.def.priority;
    return QString::fromStdString(a.order_key) > QString::fromStdString(b.order_key);
  });
  assets.definitions.reserve(staged.size());
  for (auto& s : staged) assets.definitions.push_back(std::move(s.def));
}

std::string_view strip_bom(std::string_view line) {
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  return line;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view next_token(std::string_view& s) {
  size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  size_t j = i;
  while (j < s.size() && !is_blank(s[j])) ++j;
  std::string_view token = s.substr(i, j - i);
  s.remove_prefix(j);
  return token;
}

std::string_view base_name(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The interpreter a "#!" line names: "#!/usr/bin/env -S python3 -u" gives "python3".
std::string_view shebang_interpreter(std::string_view line) {
  if (!line.starts_with("#!")) return {};
  std::string_view rest = line.substr(2);
  std::string_view program = base_name(next_token(rest));
  if (program != "env") return program;
  for (;;) {
    std::string_view token = next_token(rest);
    if (token.empty()) return {};
    if (token.starts_with("-") || token.find('=') != std::string_view::npos) continue;
    return base_name(token);
  }
}

}  // namespace

SyntaxAssets::SyntaxAssets() = default;
SyntaxAssets::~SyntaxAssets() = default;

const SyntaxAssets& syntax_assets() {
  // Built once, even when two threads ask together; never destroyed, so nothing of the
  // engine runs during static destruction at exit.
  static const SyntaxAssets* assets = [] {
    auto* a = new SyntaxAssets();
    build(*a);
    return a;
  }();
  return *assets;
}

const SyntaxDefinition* find_syntax_by_name(std::string_view name) {
  const auto& defs = syntax_assets().definitions;
  for (auto it = defs.rbegin(); it != defs.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

const SyntaxDefinition* find_syntax_by_extension(std::string_view extension) {
  if (extension.empty()) return nullptr;
  const auto& defs = syntax_assets().definitions;
  for (auto it = defs.rbegin(); it != defs.rend(); ++it)
    for (const auto& e : it->extensions)
      if (e == extension) return &*it;
  for (auto it = defs.rbegin(); it != defs.rend(); ++it)
    for (const auto& e : it->extensions)
      if (iequals_ascii(e, extension)) return &*it;
  return nullptr;
}

bool first_line_matches(const FirstLineRule& rule, std::string_view line) {
  if (line.empty()) return false;
  for (const auto& prefix : rule.prefixes) {
    if (rule.prefixes_ignore_case ? istarts_with_ascii(line, prefix) : line.starts_with(prefix)) return true;
  }
  if (rule.interpreters.empty()) return false;
  std::string_view program = shebang_interpreter(line);
  if (program.empty()) return false;
  for (const auto& name : rule.interpreters) {
    if (!program.starts_with(name)) continue;
    // A version may follow: python3, python3.11, perl5.36.
    std::string_view suffix = program.substr(name.size());
    if (std::all_of(suffix.begin(), suffix.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
      return true;
  }
  return false;
}

const SyntaxDefinition* find_syntax_by_first_line(std::string_view line) {
  line = strip_bom(line);
  if (line.empty()) return nullptr;
  const auto& defs = syntax_assets().definitions;
  for (auto it = defs.rbegin(); it != defs.rend(); ++it)
    if (first_line_matches(it->first_line, line)) return &*it;
  return nullptr;
}

std::string find_resource_dir() {
  namespace fs = std::filesystem;
  auto exe = executable_path();
  if (!exe) return {};
  std::error_code ec;
  // Installed: Tarn.app/Contents/MacOS/tarn beside Tarn.app/Contents/Resources. A program in the
  // build tree (tests, benchmarks) finds the bundle the build made next to its own folder.
  for (const fs::path& candidate : {exe->parent_path().parent_path() / "Resources",
                                    exe->parent_path().parent_path() / "Tarn.app" / "Contents" / "Resources"})
    if (fs::is_directory(candidate / "themes", ec)) return candidate.string();
  return {};
}

}  // namespace tarn
