// Language detection: special names, the whole name, ".env" and Dockerfile rules, extensions,
// then the first line.
#include "syntax/language.h"

#include <algorithm>
#include <array>

#include "core/lower_case.h"
#include "syntax/syntax_catalogue.h"

namespace tarn {
namespace {

// Keys have to be lower-case, because they are compared byte for byte with the lowered file name.
// A key stands for the whole name: "README" gives Markdown here, while "readme.md" passes on to
// the later rules. The array size must equal the number of entries, since spare slots would hold
// empty keys.
constexpr std::array<LanguageKey, 13> SPECIAL_FILE_NAMES{{
    {".dockerignore", "Git Ignore"},
    {".npmignore", "Git Ignore"},
    {".prettierignore", "Git Ignore"},
    {".eslintignore", "Git Ignore"},
    {".babelrc", "JSON"},
    {".eslintrc", "JSON"},
    {".prettierrc", "JSON"},
    {".swcrc", "JSON"},
    {"tsconfig.json", "JSON"},
    {"justfile", "Makefile"},
    {"containerfile", "Dockerfile"},
    {"license", "Plain Text"},
    {"readme", "Markdown"},
}};

// These are tried before the catalogue's extensions, but after its whole-name match. The key
// carries no dot and is lower-case, so "Foo.H" and "foo.h" both give C++.
constexpr std::array<LanguageKey, 84> EXTENSION_LANGUAGES{{
    {"mjs", "JavaScript"}, {"cjs", "JavaScript"},
    {"jsx", "TypeScriptReact"},
    {"es6", "JavaScript"},
    {"jsonc", "JSON"}, {"json5", "JSON"}, {"jsonl", "JSON"}, {"ndjson", "JSON"},
    {"webmanifest", "JSON"}, {"har", "JSON"}, {"geojson", "JSON"}, {"map", "JSON"},
    {"cshtml", "HTML"}, {"razor", "HTML"}, {"vbhtml", "HTML"}, {"hbs", "HTML"},
    {"handlebars", "HTML"}, {"mustache", "HTML"}, {"ejs", "HTML"}, {"njk", "HTML"},
    {"liquid", "HTML"}, {"astro", "HTML"}, {"xht", "HTML"},
    {"mdx", "Markdown"}, {"mkd", "Markdown"}, {"rmd", "Markdown"},
    {"csproj", "XML"}, {"fsproj", "XML"}, {"vbproj", "XML"}, {"vcxproj", "XML"},
    {"proj", "XML"}, {"props", "XML"}, {"targets", "XML"}, {"nuspec", "XML"},
    {"resx", "XML"}, {"config", "XML"}, {"manifest", "XML"}, {"plist", "XML"},
    {"xib", "XML"}, {"storyboard", "XML"}, {"wsdl", "XML"}, {"xsl", "XML"},
    {"xlf", "XML"}, {"kml", "XML"}, {"gpx", "XML"}, {"axml", "XML"},
    {"uxml", "XML"}, {"xul", "XML"},
    {"unity", "YAML"}, {"prefab", "YAML"}, {"asset", "YAML"}, {"meta", "YAML"},
    {"mat", "YAML"}, {"anim", "YAML"}, {"controller", "YAML"},
    {"asmdef", "JSON"}, {"asmref", "JSON"},
    {"uss", "CSS"},
    {"shader", "GLSL"}, {"hlsl", "GLSL"}, {"cginc", "GLSL"}, {"compute", "GLSL"}, {"fx", "GLSL"},
    {"metal", "C++"}, {"h", "C++"}, {"ino", "C++"}, {"cu", "C++"}, {"cuh", "C++"},
    {"fs", "F#"},
    {"sln", "INI"}, {"editorconfig", "INI"},
    {"gitconfig", "Git Config"},
    {"ps1", "Bourne Again Shell (bash)"}, {"psm1", "Bourne Again Shell (bash)"},
    {"command", "Bourne Again Shell (bash)"},
    {"pyi", "Python"},
    {"gemspec", "Ruby"},
    {"kts", "Kotlin"},
    {"gradle", "Groovy"},
    {"sbt", "Scala"},
    {"vb", "ASP"}, {"bas", "ASP"},
    {"srt", "Plain Text"}, {"text", "Plain Text"},
}};

// The result views the table's own literals and not `key`, so a caller may pass a temporary string
// as the key.
std::optional<std::string_view> lookup(std::span<const LanguageKey> table, std::string_view key) {
  for (const auto& entry : table)
    if (entry.key == key) return entry.language;
  return std::nullopt;
}

// The text up to its first line feed, without a carriage return just before that line feed.
std::string_view first_line(std::string_view text) {
  size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return text;
  std::string_view line = text.substr(0, nl);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// An empty result means the name decides nothing and the first line is tried next. "Plain Text" is
// a decision: for "LICENSE" the first line is never looked at.
std::optional<std::string> detect_by_name(const std::filesystem::path& path) {
  // u8string keeps bytes that are not UTF-8 on POSIX; the look-ups only compare bytes.
  std::u8string raw = path.filename().u8string();
  std::string name(raw.begin(), raw.end());
  std::string lower = ascii_lower(name);

  if (auto lang = lookup(SPECIAL_FILE_NAMES, lower)) return std::string(*lang);
  // The catalogue's extension lists also hold whole file names such as ".gitmodules", hence the
  // look-up with the full name.
  if (const SyntaxDefinition* def = find_syntax_by_extension(name)) return def->name;
  // This has to precede the extension step: ".env.jsonl" is DotENV here but would be JSON by its
  // ending. The same holds for "Dockerfile.config" and XML in the next rule.
  if (lower.starts_with(".env")) return "DotENV";
  if (lower.starts_with("dockerfile") || lower.ends_with(".dockerfile")) return "Dockerfile";

  size_t dot = name.rfind('.');
  // A leading dot marks a hidden file, not an extension, and a trailing dot leaves nothing after
  // it; both skip this step. The position is found in `name` but also cuts `lower`, so the two
  // must keep the same byte positions.
  if (dot != std::string::npos && dot != 0 && dot + 1 < name.size()) {
    if (auto lang = lookup(EXTENSION_LANGUAGES, lower.substr(dot + 1))) return std::string(*lang);
    // The catalogue gets the extension as written: an exact-case hit wins over a caseless one,
    // so ".C" finds C++ where ".c" finds C.
    if (const SyntaxDefinition* def = find_syntax_by_extension(std::string_view(name).substr(dot + 1)))
      return def->name;
  }
  return std::nullopt;
}

}  // namespace

std::span<const LanguageKey> special_file_names() { return SPECIAL_FILE_NAMES; }
std::span<const LanguageKey> extension_languages() { return EXTENSION_LANGUAGES; }

std::string detect_language(const std::optional<std::filesystem::path>& path, std::string_view text) {
  // The first call builds the catalogue here, even when a fixed name then settles the language
  // without it.
  syntax_assets();
  if (path) {
    if (auto lang = detect_by_name(*path)) return *lang;
  }
  // Reached for untitled documents and undecided names: an extensionless script starting
  // "#!/usr/bin/env python3" gives Python.
  if (const SyntaxDefinition* def = find_syntax_by_first_line(first_line(text))) return def->name;
  return "Plain Text";
}

// The vector is not changed after it is built, so pointers to its elements stay valid; the picker
// relies on this.
const std::vector<std::string>& language_names() {
  static const std::vector<std::string> names = [] {
    struct Named {
      std::string lower;
      std::string name;
    };
    std::vector<Named> list;
    for (const auto& def : syntax_assets().definitions) {
      if (def.hidden || def.extensions.empty()) continue;
      list.push_back({lower_case(def.name), def.name});
    }
    std::stable_sort(list.begin(), list.end(), [](const Named& a, const Named& b) { return a.lower < b.lower; });
    std::vector<std::string> out;
    out.reserve(list.size());
    // Each name is compared only with the last one kept, which relies on the sort having put equal
    // names side by side.
    for (auto& n : list)
      if (out.empty() || out.back() != n.name) out.push_back(std::move(n.name));
    return out;
  }();
  return names;
}

}  // namespace tarn
