// The unsaved-changes prompt slot and its answer.
#pragma once
#include <cstdint>
#include <variant>

#include "document/document_id.h"

namespace tarn {

struct PromptNone {};
struct PromptQuit {};
struct PromptCloseDocument {
  DocumentId document;  // by id: tabs may open or move while the prompt waits
};
// Applying a downloaded update ends the process: modified documents are asked about first.
struct PromptInstallUpdate {};
using PendingPrompt = std::variant<PromptNone, PromptCloseDocument, PromptQuit, PromptInstallUpdate>;

enum class PromptAnswer : uint8_t { Save, DontSave, Cancel };

inline bool prompt_pending(const PendingPrompt& p) { return !std::holds_alternative<PromptNone>(p); }

}  // namespace tarn
