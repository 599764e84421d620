// The PDF helper's body (`tarn-decode pdf`): limits its own address space, reads the document
// from standard input, answers with the page sizes and then renders each page the editor asks
// for (viewers/pdf_wire.h) until its input closes. Runs in the helper process only.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tarn {

// The helper's address space: the document, poppler's caches and two images of the largest
// page fit with room to spare.
inline constexpr uint64_t PDF_HELPER_MEMORY = 3ull * 1024 * 1024 * 1024;
// CPU time one page (or the parse) may take; the limit is raised again before every page.
inline constexpr std::chrono::seconds PDF_HELPER_CPU_PER_PAGE{60};
// poppler recurses deeply on nested content: its work runs on a stack of this size.
inline constexpr size_t PDF_RENDER_STACK = 8u * 1024 * 1024;

// Returns the process's exit status: 0 when the input closed after a complete conversation
// (an error reply included).
int run_pdf_helper(int in_fd, int out_fd);

}  // namespace tarn
