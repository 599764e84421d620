/*
 * Turns a load report into at most one failure name: the two flags are tested first, then the
 * messages are searched for fixed phrases.
 */
#include "viewers/pdf_failure.h"

namespace tarn {
namespace {

bool said(const PdfLoadReport& report, const char* words) {
  for (const std::string& m : report.messages)
    if (m.find(words) != std::string::npos) return true;
  return false;
}

}  // namespace

std::optional<std::string> pdf_failure_name(const PdfLoadReport& report) {
  if (!report.loaded) return std::string(PDF_INVALID);
  // "Couldn't find the 'X' security handler": an encryption poppler does not know.
  const bool unknown_handler = said(report, "security handler");
  // A locked document is always named here, so the checks below see only one that opened without a
  // password.
  if (report.locked) return std::string(unknown_handler ? PDF_UNSUPPORTED_ENCRYPTION : PDF_LOCKED_TEXT);
  if (said(report, "Unsupported version/revision")) return std::string(PDF_UNSUPPORTED_ENCRYPTION);
  if (said(report, "Invalid encryption key length") || said(report, "Weird encryption info"))
    return std::string(PDF_BAD_ENCRYPTION);
  // Any other message leaves the document readable.
  return std::nullopt;
}

}  // namespace tarn
