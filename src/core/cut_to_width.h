// Cutting a one-line text to a width with "…", for names drawn in a place of fixed size. The
// width comes from the caller's measure (a font's, in the views), so no ImGui here.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tarn {

// `text` when `measure(text)` is at most `width`; else its longest start that fits followed by
// "…" (U+2026), and "…" alone when nothing more fits. A cut falls only where a character
// starts, and never before a mark or format character that rides on the one before it (an
// invalid byte counts as a character). `measure` must not shrink as a text grows.
std::string cut_to_width(std::string_view text, float width, const std::function<float(std::string_view)>& measure);

}  // namespace tarn
