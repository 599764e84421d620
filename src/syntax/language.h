// Language detection and the list of language names the picker offers, over the syntax
// catalogue (syntax/syntax_catalogue.h). No ImGui here.
#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// A fixed key (lower-cased file name or extension) and its language.
struct LanguageKey {
  std::string_view key;
  std::string_view language;
};

// Whole file names (lower-cased) with fixed languages, consulted first.
std::span<const LanguageKey> special_file_names();
// Lower-case extensions with fixed languages, consulted before the catalogue's own; the first
// equal key wins.
std::span<const LanguageKey> extension_languages();

// The language of a document from its path (none for an untitled one) and its text; the
// first line decides when the name does not. Never fails: "Plain Text" when nothing matches.
std::string detect_language(const std::optional<std::filesystem::path>& path, std::string_view text);

// Every language the picker offers: catalogue entries that are not hidden and list at least one
// extension, sorted by their lower-cased names (lower_case, core/lower_case.h; stable), exact
// duplicates removed. Built once.
const std::vector<std::string>& language_names();

}  // namespace tarn
