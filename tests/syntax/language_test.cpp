/*
 * Checks how a path and a text lead to a language name, and that the tables behind that choice
 * agree with the syntax catalogue. Sample pairs go through detect_language as a whole, while the
 * other tests walk the special names, the extension table and the catalogue's definitions entry by
 * entry, so a bad entry is reported by name even when no sample reaches it. Tables and catalogue
 * are joined only by the language's name, which makes the spelling of a name part of the contract.
 * The tests read shared data without changing it, so they can run in any order.
 */
#include "syntax/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/lower_case.h"
#include "syntax/syntax_catalogue.h"

namespace tarn {
namespace {

struct Case {
  const char* path;  // nullptr: untitled
  const char* text;
  const char* language;
};

// Rows are grouped by the rule that should decide them, and some pin which rule wins. LICENSE with
// a python3 first line stays Plain Text, so a known name beats the first line. README alone is
// Markdown but docs/README.rst is reStructuredText, so that name counts only when it is the whole
// file name. Interpreter names may carry a version (python3.11) but not further letters
// (pythonista), and a "#!" on the second line is ignored.
TEST(DetectLanguage, Table) {
  const Case cases[] = {
      // special names, whole names
      {"README", "", "Markdown"},
      {"/p/Readme", "#!/bin/bash\n", "Markdown"},
      {"README.md", "", "Markdown"},
      {"docs/README.rst", "", "reStructuredText"},
      {"LICENSE", "#!/usr/bin/env python3\n", "Plain Text"},
      {"tsconfig.json", "", "JSON"},
      {"JustFile", "", "Makefile"},
      {"Containerfile", "", "Dockerfile"},
      {".dockerignore", "", "Git Ignore"},
      {".prettierrc", "", "JSON"},
      {"Makefile", "", "Makefile"},
      {"CMakeLists.txt", "", "CMake"},
      {".gitignore", "", "Git Ignore"},
      {".gitconfig", "", "Git Config"},
      {".bashrc", "", "Bourne Again Shell (bash)"},
      // .env and Dockerfile rules
      {".env", "", "DotENV"},
      {".env.local", "", "DotENV"},
      {".env.production", "", "DotENV"},
      {"Dockerfile.dev", "", "Dockerfile"},
      {"dockerfile", "", "Dockerfile"},
      {"api.dockerfile", "", "Dockerfile"},
      // extension table, then the catalogue's extensions
      {"src/App.JSX", "", "TypeScriptReact"},
      {"main.h", "", "C++"},
      {"notes.text", "", "Plain Text"},
      {"notes.txt", "", "Plain Text"},
      {"a.mjs", "", "JavaScript"},
      {"Program.fs", "", "F#"},
      {"setup.ps1", "", "Bourne Again Shell (bash)"},
      {"x.sln", "", "INI"},
      {"build.gradle", "", "Groovy"},
      {"main.py", "", "Python"},
      {"main.c", "", "C"},
      {"main.C", "", "C++"},       // exact case first: "*.C" is C++'s
      {"MAIN.PY", "", "Python"},   // then ASCII case ignored
      {"script.sh", "", "Bourne Again Shell (bash)"},
      {"style.less", "", "LESS"},
      {"plot.R", "", "R"},
      {"conf.ini", "", "INI"},
      {"a.tsx", "", "TypeScriptReact"},
      {"page.html", "", "HTML"},
      // first line, with or without a path
      {"run", "#!/bin/bash\r\necho hi\r\n", "Bourne Again Shell (bash)"},
      {"run", "#!/bin/sh", "Bourne Again Shell (bash)"},
      {"tool", "#!/usr/bin/env python3\nprint(1)\n", "Python"},
      {"tool", "#!/usr/bin/env -S python3.11 -u\n", "Python"},
      {"tool", "#!/usr/bin/ruby -w\n", "Ruby"},
      {"tool", "#!/usr/bin/perl\n", "Perl"},
      {"tool", "#!/usr/bin/env node\n", "JavaScript"},
      {"tool", "#!/bin/zsh\n", "Zsh"},
      {"tool", "#!/usr/bin/pythonista\n", "Plain Text"},
      {"data", "<?xml version=\"1.0\"?>\n<a/>", "XML"},
      {"page", "<!doctype HTML>\n<html>", "HTML"},
      {"index", "<?php echo 1;", "PHP (HTML)"},
      {"index", "\xEF\xBB\xBF<?xml version=\"1.0\"?>", "XML"},
      {"notes", "just words\n", "Plain Text"},
      {"dir/", "", "Plain Text"},
      {nullptr, "#!/usr/bin/env bash\n", "Bourne Again Shell (bash)"},
      {nullptr, "<?xml version=\"1.0\"?>", "XML"},
      {nullptr, "", "Plain Text"},
      {nullptr, "\n#!/bin/sh\n", "Plain Text"},
      {nullptr, "\xEF\xBB\xBF", "Plain Text"},
  };
  for (const Case& c : cases) {
    // Stays empty for a nullptr row, which keeps an untitled document distinct from one with an
    // empty path.
    std::optional<std::filesystem::path> path;
    if (c.path) path = std::filesystem::path(c.path);
    // The message carries the text as well as the path, because several rows share a path such as
    // "tool".
    EXPECT_EQ(detect_language(path, c.text), c.language) << (c.path ? c.path : "(untitled)") << " / " << c.text;
  }
}

// A pattern that matches nothing at all would claim every empty document, which has to come out as
// Plain Text.
TEST(DetectLanguage, NoFirstLineRuleMatchesAnEmptyLine) {
  for (const auto& def : syntax_assets().definitions) {
    EXPECT_FALSE(first_line_matches(def.first_line, "")) << def.name;
  }
  EXPECT_EQ(find_syntax_by_first_line(""), nullptr);
  // These three bytes are the UTF-8 byte order mark; a text holding nothing else counts as having
  // an empty first line.
  EXPECT_EQ(find_syntax_by_first_line("\xEF\xBB\xBF"), nullptr);
}

TEST(DetectLanguage, TablesHaveTheirSizesAndNoDuplicateKeys) {
  // Exact sizes make an entry added or lost by accident fail here, so a deliberate change to
  // either table must update its number.
  EXPECT_EQ(extension_languages().size(), 84u);
  EXPECT_EQ(special_file_names().size(), 13u);
  std::set<std::string_view> keys;
  // insert() reports false in second when the key is already in the set. The comparison is exact,
  // so keys differing only in case would pass as two.
  for (const auto& e : extension_languages()) EXPECT_TRUE(keys.insert(e.key).second) << e.key;
}

TEST(DetectLanguage, EveryTableLanguageIsInTheCatalogue) {
  // Both calls must return the same type for this braced list to compile.
  for (auto table : {special_file_names(), extension_languages()}) {
    for (const auto& e : table) {
      EXPECT_NE(find_syntax_by_name(e.language), nullptr) << e.language;
    }
  }
  // The names the fold finder and comment tables key on.
  for (const char* name : {"Nim", "YAML", "Python", "Dockerfile", "Markdown", "R", "Ruby", "TOML", "Perl",
                           "Elixir", "Crystal", "Makefile", "Bourne Again Shell (bash)", "SQL", "Lua", "Ada",
                           "VHDL", "Haskell", "INI", "Git Config", "CSS", "SCSS", "LESS", "XML", "HTML",
                           "DotENV", "Plain Text"})
    EXPECT_NE(find_syntax_by_name(name), nullptr) << name;
}

TEST(DetectLanguage, CatalogueKeepsOnlyUsableExtensions) {
  for (const auto& def : syntax_assets().definitions) {
    for (const auto& e : def.extensions) {
      EXPECT_FALSE(e.empty()) << def.name;
      // npos means that none of the three wildcard characters occurs anywhere in the entry.
      EXPECT_EQ(e.find_first_of("*?["), std::string::npos) << def.name << ": " << e;
    }
  }
  // "*.py" became "py"; a literal pattern stays a whole name.
  const SyntaxDefinition* python = find_syntax_by_name("Python");
  // Stops the test here on a null result, since the next lines dereference the pointer.
  ASSERT_NE(python, nullptr);
  EXPECT_NE(std::find(python->extensions.begin(), python->extensions.end(), "py"), python->extensions.end());
  EXPECT_NE(std::find(python->extensions.begin(), python->extensions.end(), "SConstruct"), python->extensions.end());
}

TEST(LanguageNames, SortedByLowerCaseWithoutHiddenOrExtensionless) {
  const auto& names = language_names();
  ASSERT_FALSE(names.empty());
  for (size_t i = 1; i < names.size(); ++i) {
    // Equality is allowed because two names may differ only in case and so share a lower-case
    // form; the check after it rejects identical neighbours.
    EXPECT_LE(lower_case(names[i - 1]), lower_case(names[i])) << names[i - 1] << " / " << names[i];
    EXPECT_NE(names[i - 1], names[i]);
  }
  std::set<std::string> listed(names.begin(), names.end());
  for (const auto& def : syntax_assets().definitions) {
    // The condition for being listed: not hidden, and at least one extension left. The loop checks
    // it in both directions, so a listed name needs an offered definition and an offered
    // definition must be listed.
    bool offered = !def.hidden && !def.extensions.empty();
    if (!offered && listed.count(def.name)) {
      // Only allowed when another, offered entry has the same name.
      bool twin = std::any_of(syntax_assets().definitions.begin(), syntax_assets().definitions.end(),
                              [&](const SyntaxDefinition& d) { return d.name == def.name && !d.hidden && !d.extensions.empty(); });
      EXPECT_TRUE(twin) << def.name;
    }
    if (offered) {
      EXPECT_TRUE(listed.count(def.name)) << def.name;
    }
  }
  for (const char* name : {"Plain Text", "DotENV", "Git Config", "Bourne Again Shell (bash)", "TypeScriptReact"}) {
    EXPECT_TRUE(listed.count(name)) << name;
  }
  // Absence is all that is checked here, whatever the reason a name is left out.
  for (const char* name : {"Alerts", "Comments", "None", "Bash", "Javadoc"}) {
    EXPECT_FALSE(listed.count(name)) << name;
  }
  // Same object every time: built once.
  EXPECT_EQ(&language_names(), &names);
}

}  // namespace
}  // namespace tarn
