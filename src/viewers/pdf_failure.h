// Why a PDF cannot be opened, in the names the editor reports after "cannot parse PDF: ":
// "Invalid" for data that cannot be read as a PDF; for an encryption problem "Decryption"
// with its reason in parentheses: "PasswordProtected", "InvalidEncryption" or
// "UnsupportedAlgorithm" (a missing file ID poppler reports as a wrong password). Pure; the
// PDF helper feeds it what poppler said. No ImGui here.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tarn {

inline constexpr const char* PDF_INVALID = "Invalid";
inline constexpr const char* PDF_LOCKED_TEXT = "Decryption(PasswordProtected)";
inline constexpr const char* PDF_BAD_ENCRYPTION = "Decryption(InvalidEncryption)";
inline constexpr const char* PDF_UNSUPPORTED_ENCRYPTION = "Decryption(UnsupportedAlgorithm)";

// What poppler made of the bytes: whether it gave a document, whether that document is locked
// (encrypted, and the empty password does not open it), and the messages it reported meanwhile.
struct PdfLoadReport {
  bool loaded = false;
  bool locked = false;
  std::vector<std::string> messages;
};

// The failure's name, or none when the document can be read. poppler reads a document whose
// encryption it cannot use as if it were not encrypted (its pages would be noise), so such a
// document is refused by what poppler said about its encryption dictionary.
std::optional<std::string> pdf_failure_name(const PdfLoadReport& report);

}  // namespace tarn
