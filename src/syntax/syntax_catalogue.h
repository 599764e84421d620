// Our catalogue of syntax definitions over the highlighting engine (KSyntaxHighlighting):
// our language names, the file extensions and whole file names each one claims, a hidden flag
// and our own first-line rules (the engine has none). Built once per process on first use,
// thread-safely; read-only afterwards. No ImGui and no Qt in this header.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KSyntaxHighlighting {
class Repository;
}

namespace tarn {

// A first-line rule: a "#!" line naming one of `interpreters` (directly or through env, a
// version suffix allowed: python3.11), or a line starting with one of `prefixes`.
struct FirstLineRule {
  std::vector<std::string> interpreters;
  std::vector<std::string> prefixes;
  bool prefixes_ignore_case = false;
};

struct SyntaxDefinition {
  std::string name;         // our language name ("Bourne Again Shell (bash)")
  std::string engine_name;  // the engine's definition that colours it ("Bash"); empty: none
  // Extensions without the dot ("py") and whole file names ("Makefile", ".gitignore").
  std::vector<std::string> extensions;
  bool hidden = false;
  int priority = 0;  // the engine's; the catalogue is ordered by it, preferred last
  FirstLineRule first_line;
};

struct SyntaxAssets {
  SyntaxAssets();
  ~SyntaxAssets();
  SyntaxAssets(const SyntaxAssets&) = delete;
  SyntaxAssets& operator=(const SyntaxAssets&) = delete;

  // Ordered so that the look-ups below, which search from the last definition to the first,
  // find the engine's own preferred definition.
  std::vector<SyntaxDefinition> definitions;
  // The engine's collection and themes (main thread only once built; see highlighting.cpp).
  std::unique_ptr<KSyntaxHighlighting::Repository> repository;
  // The folder our theme files were loaded from (empty when none was found).
  std::string resource_dir;
};

// The process-wide catalogue, built on first use.
const SyntaxAssets& syntax_assets();

// Look-ups, each searching from the last definition to the first; null when none matches.
const SyntaxDefinition* find_syntax_by_name(std::string_view name);
// An exact-case hit wins over one that ignores ASCII case (".c" is C, ".C" may be C++).
const SyntaxDefinition* find_syntax_by_extension(std::string_view extension);
// A leading U+FEFF is removed first; an empty line matches nothing.
const SyntaxDefinition* find_syntax_by_first_line(std::string_view line);

// True when `line` matches `rule` (the byte-order mark already removed).
bool first_line_matches(const FirstLineRule& rule, std::string_view line);

// The folder holding our resources ("themes/…"): next to the executable
// (../Resources from Contents/MacOS/tarn), else the source tree's resources folder.
std::string find_resource_dir();

}  // namespace tarn
