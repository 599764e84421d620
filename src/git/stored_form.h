// What git stores for a work-tree file as far as its built-in conversions go, in git's order:
// `working-tree-encoding` (re-encoded into UTF-8), line endings (line_endings.h), then `ident`
// ("$Id: … $" back to "$Id$"). The change bars compare the saved file in this form with its index
// entry, so a file git calls unmodified has no bars. The rules are read with `git check-attr`
// and `git config`, which run nothing; a filter is a program of the repository's and is never
// run, so a filtered file compares as it is. No ImGui here.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "git/line_endings.h"

namespace tarn {

// The path's attributes that choose the conversions (as check-attr prints them).
struct StoredFormRules {
  std::optional<std::string> encoding;  // the work tree's encoding; none: UTF-8, stored as it is
  std::string text = "unspecified";
  std::string crlf = "unspecified";
  std::string eol = "unspecified";
  bool ident = false;
};

// The value `git check-attr -z <names> -- <path>` printed for the attribute `name` ("set",
// "unset", "unspecified" or the value); "unspecified" when it printed none.
std::string check_attr_value(std::string_view check_attr_output, std::string_view name);

// The encoding a `working-tree-encoding` value asks for; none for UTF-8 (any spelling git takes
// for it), unset, unspecified or a value-less attribute.
std::optional<std::string> working_tree_encoding(std::string_view value);

// Every "$Id: … $" closed on its own line turned back into "$Id$", as git does for `ident`.
std::string ident_to_git(std::string_view worktree);

// The bytes re-encoded from `encoding` into UTF-8; none where git stores them as they are: a
// byte-order mark where the encoding names its order (UTF-16LE...), none where it must tell it
// (UTF-16, UTF-32), bytes that do not decode, an encoding unknown here.
std::optional<std::string> encoding_to_git(std::string_view worktree, std::string_view encoding);

// `worktree` as git would store it under `rules`; `index` (the entry's bytes) decides the
// line-ending guess as it does for git. `autocrlf` is asked only when a CR LF is left for the
// setting to decide.
std::string to_stored_form(std::string_view worktree, const StoredFormRules& rules, std::string_view index,
                           const std::function<AutoCrlf()>& autocrlf);

// False when no conversion can change the bytes whatever the rules: plain ASCII without a NUL, a
// CR LF or "$Id:" (every ASCII-based encoding reads it as it is, and a UTF-16 or UTF-32 file has a
// NUL beside each ASCII character, its line feeds included), so git need not be asked.
bool may_convert(std::string_view worktree);

// The rules for `relative` (a path below `root`) in that repository, from one check-attr run;
// none of them when git cannot tell.
StoredFormRules read_stored_form_rules(const std::filesystem::path& root, const std::filesystem::path& relative);
// core.autocrlf in that repository, as git reads it.
AutoCrlf read_autocrlf(const std::filesystem::path& root);

// The saved file `worktree` of `relative` as git would store it (asking git for the rules only
// when may_convert).
std::string read_stored_form(const std::filesystem::path& root, const std::filesystem::path& relative,
                             std::string worktree, std::string_view index);

}  // namespace tarn
