// Lower-casing for everything that ignores case: every filter (quick open, the palette, the
// language picker, the branch filter, find and project search) and every look-up by a
// lower-cased key. No ImGui here; any thread.
#pragma once
#include <string>
#include <string_view>

namespace tarn {

// The one rule for filters: each character is mapped on its own to its full lower-case form
// (Unicode's unconditional mappings in the root locale, so "I" is "i" and "İ" is "i̇" whatever
// the user's locale says), ASCII byte by byte. No mapping looks at the characters around it, so
// the lowered form of a piece of a text is that piece of the lowered text: a query lowered
// alone finds what it finds in the lowered whole. Bytes that are not UTF-8 are kept as they are.
std::string lower_case(std::string_view utf8);
// Appends lower_case(utf8) to `out` (a character at a time, for callers that map offsets).
void append_lower_case(std::string& out, std::string_view utf8);

// Only A-Z lowered, every other byte kept: for keys compared with ASCII tables (language names,
// file extensions) whose bytes must stay in step with the text they came from.
std::string ascii_lower(std::string_view s);
// Equal once A-Z are lowered: names a program compares without regard to case ("UTF-8", "utf-8").
bool same_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace tarn
