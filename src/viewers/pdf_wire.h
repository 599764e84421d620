// The conversation between the editor and its PDF helper (`tarn-decode pdf`), over the
// helper's standard input and output. Numbers are little-endian.
//  editor -> helper: the file's byte count (64 bits) and its bytes; then requests of 9 bytes:
//    'R', a page index (32 bits) and the pixels per point to render it at (a 32-bit float),
//    or 'C', a page index and 4 zero bytes: drop the requests for that page not yet started.
//    Closing the pipe ends the helper.
//  helper -> editor: once, 'S', the page count and each page's width and height in points
//    (32-bit floats), or 'E', a 32-bit length and the error text; then one answer to each 'R',
//    in the order asked: 'P', its index, its width and height in pixels and width x height x 4
//    RGBA bytes, or 'X' and its index when a 'C' dropped it first.
// Pixels travel through the pipe in large writes and are read straight into the page image.
// The reader checks every count and size before it allocates. No ImGui here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pdf_page_message.h"
#include "core/result.h"
#include "viewers/pdf_page_size.h"

namespace tarn {

inline constexpr uint64_t PDF_HELPER_MAX_BYTES = 512ull * 1024 * 1024;
inline constexpr uint32_t PDF_HELPER_MAX_PAGES = 1u << 22;

inline constexpr size_t PDF_REQUEST_BYTES = 9;

std::string pdf_bytes_header(uint64_t size);
std::string pdf_page_request(uint32_t index, float scale);
std::string pdf_cancel_request(uint32_t index);
std::string pdf_sizes_reply(const Result<std::vector<PdfPageSize>>& sizes);
std::string pdf_page_reply_header(uint32_t index, uint32_t width, uint32_t height);
std::string pdf_dropped_reply(uint32_t index);

// One request as the helper reads it; none when the bytes are no request of ours.
struct PdfHelperRequest {
  bool cancel = false;
  uint32_t index = 0;
  float scale = 1.0f;
};
std::optional<PdfHelperRequest> parse_pdf_request(const char (&bytes)[PDF_REQUEST_BYTES]);

// Fills `out` with exactly `n` bytes from the helper, or says why it could not.
using PdfWireRead = std::function<Status(char* out, size_t n)>;

inline constexpr const char* PDF_REPLY_DAMAGED = "the PDF helper's reply is damaged";

// The page sizes, the helper's own error text, or the reader's error / PDF_REPLY_DAMAGED.
Result<std::vector<PdfPageSize>> read_pdf_sizes_reply(const PdfWireRead& read, uint64_t file_bytes);
// The answer about page `index`: its image, its pixels within the size a page is ever rendered
// at, or none when the helper dropped the request.
Result<std::optional<PdfPageRendered>> read_pdf_page_reply(const PdfWireRead& read, uint32_t index);

// Plain descriptor I/O for both sides. write_all fails on a closed reader (EPIPE: SIGPIPE is
// the caller's to block); read_exact gives "closed" at the end of the stream.
Status write_all(int fd, std::string_view bytes);
Status read_exact(int fd, char* out, size_t n);

}  // namespace tarn
