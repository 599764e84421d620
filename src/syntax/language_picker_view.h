// The language picker: the body of the menu the status bar's language button opens. A filter
// field, "Auto-detect", and every offered language name; a pick is handed back for the caller
// to set as the document's language. Main thread, inside an open popup or menu.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "ui/input/input.h"

namespace tarn {

// Draws the menu body over the filter's text; `document` (none without one) is what
// "Auto-detect" looks at. On a pick closes the popup and returns the language, which the caller
// applies after the drawing. An Escape press in `input` closes it too (taken, so nothing else
// acts on it).
std::optional<std::string> language_picker(std::string& filter, const std::string& current_language,
                                           const Document* document, FrameInput& input);

// The names whose lower-cased form contains the lower-cased filter, in language_names() order
// (every name for an empty filter).
std::vector<const std::string*> filter_language_names(std::string_view filter);

}  // namespace tarn
