/*
 * Builds and reads the messages that pass between the editor and its PDF helper. The document's
 * length goes first, then page and cancel requests of nine bytes each; back come one sizes or
 * error reply and a page or dropped reply per page. Integers travel low byte first and floats as
 * their bit patterns, so a layout change has to be made in both the building and the reading
 * function. Reply readers pull bytes through a callback, which lets the caller impose deadlines,
 * and check counts and dimensions before allocating for them.
 */
#include "viewers/pdf_wire.h"

#include <unistd.h>

#include <bit>
#include <cerrno>

#include "core/files.h"

namespace tarn {
namespace {

void put32(std::string& out, uint32_t v) {
  // Low byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t get32(const char* in) {
  uint32_t v = 0;
  // The step through uint8_t matters where char is signed: 0x80 would otherwise widen to
  // 0xFFFFFF80 and set every higher byte.
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(in[i])) << (8 * i);
  return v;
}

Status read32(const PdfWireRead& read, uint32_t& v) {
  char buf[4];
  if (Status s = read(buf, 4); !s) return s;
  v = get32(buf);
  return Ok{};
}

Error damaged() { return make_error(PDF_REPLY_DAMAGED); }

// The largest image a page is ever rendered at, with a little room for rounding.
bool plausible_page(uint32_t width, uint32_t height) {
  // The product is taken in double because 65536 * 65536 would wrap to 0 in 32 bits.
  return width > 0 && height > 0 && width <= PDF_MAX_SIDE && height <= PDF_MAX_SIDE &&
         double(width) * height <= PDF_PAGE_PIXELS * 1.01;
}

}  // namespace

std::string pdf_bytes_header(uint64_t size) {
  std::string out;
  put32(out, static_cast<uint32_t>(size));
  put32(out, static_cast<uint32_t>(size >> 32));
  return out;
}

std::string pdf_page_request(uint32_t index, float scale) {
  std::string out = "R";
  put32(out, index);
  put32(out, std::bit_cast<uint32_t>(scale));
  return out;
}

std::string pdf_cancel_request(uint32_t index) {
  std::string out = "C";
  put32(out, index);
  // Fills the place of the scale, so both kinds of request have the same length and can be read in
  // fixed-size pieces.
  put32(out, 0);
  return out;
}

std::optional<PdfHelperRequest> parse_pdf_request(const char (&bytes)[PDF_REQUEST_BYTES]) {
  PdfHelperRequest request;
  request.index = get32(bytes + 1);
  if (bytes[0] == 'C') {
    request.cancel = true;
    return request;
  }
  if (bytes[0] != 'R') return std::nullopt;
  request.scale = std::bit_cast<float>(get32(bytes + 5));
  return request;
}

std::string pdf_sizes_reply(const Result<std::vector<PdfPageSize>>& sizes) {
  std::string out;
  if (!sizes) {
    out = "E";
    put32(out, static_cast<uint32_t>(sizes.error().size()));
    return out + sizes.error();
  }
  out = "S";
  put32(out, static_cast<uint32_t>(sizes->size()));
  for (const PdfPageSize& s : *sizes) {
    put32(out, std::bit_cast<uint32_t>(s.width));
    put32(out, std::bit_cast<uint32_t>(s.height));
  }
  return out;
}

std::string pdf_page_reply_header(uint32_t index, uint32_t width, uint32_t height) {
  std::string out = "P";
  put32(out, index);
  put32(out, width);
  put32(out, height);
  return out;
}

std::string pdf_dropped_reply(uint32_t index) {
  std::string out = "X";
  put32(out, index);
  return out;
}

Result<std::vector<PdfPageSize>> read_pdf_sizes_reply(const PdfWireRead& read, uint64_t file_bytes) {
  char tag = 0;
  if (Status s = read(&tag, 1); !s) return make_error(s.error());
  uint32_t count = 0;
  // Both replies carry a 32-bit number after the tag: the text's length for 'E', the page count
  // for 'S'.
  if (Status s = read32(read, count); !s) return make_error(s.error());
  if (tag == 'E') {
    // An error text is short; a long one is no text of ours.
    if (count > 4096) return damaged();
    std::string text(count, '\0');
    if (Status s = read(text.data(), count); !s) return make_error(s.error());
    return make_error(text);
  }
  // Every page takes some bytes of the file, so the count cannot exceed them.
  if (tag != 'S' || count == 0 || count > PDF_HELPER_MAX_PAGES || count > file_bytes) return damaged();
  // In one read: a long document has hundreds of thousands of pages.
  std::string pairs(size_t(count) * 8, '\0');
  if (Status s = read(pairs.data(), pairs.size()); !s) return make_error(s.error());
  std::vector<PdfPageSize> sizes;
  sizes.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const char* pair = pairs.data() + size_t(i) * 8;
    PdfPageSize size{std::bit_cast<float>(get32(pair)), std::bit_cast<float>(get32(pair + 4))};
    // Written as a negated "all in range" so that NaN is refused too: every comparison with NaN is
    // false.
    if (!(size.width >= 1.0f && size.height >= 1.0f && size.width < 1e7f && size.height < 1e7f)) return damaged();
    sizes.push_back(size);
  }
  return sizes;
}

Result<std::optional<PdfPageRendered>> read_pdf_page_reply(const PdfWireRead& read, uint32_t index) {
  char head[13];
  // A dropped reply ends after these five bytes; asking for all thirteen at once would wait for
  // more or eat into the next reply.
  if (Status s = read(head, 5); !s) return make_error(s.error());
  if (get32(head + 1) != index || (head[0] != 'P' && head[0] != 'X')) return damaged();
  // An empty optional is a success without a page, distinct from an error.
  if (head[0] == 'X') return std::optional<PdfPageRendered>();
  if (Status s = read(head + 5, 8); !s) return make_error(s.error());
  const uint32_t width = get32(head + 5), height = get32(head + 9);
  if (!plausible_page(width, height)) return damaged();
  PdfPageRendered page;
  page.index = index;
  page.image.width = width;
  page.image.height = height;
  // Widened to size_t before multiplying; a 100 by 50 page takes 20000 bytes.
  page.image.pixels.resize(size_t(width) * height * 4);
  if (Status s = read(reinterpret_cast<char*>(page.image.pixels.data()), page.image.pixels.size()); !s)
    return make_error(s.error());
  return std::optional<PdfPageRendered>(std::move(page));
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 sets no errno, so EPIPE stands in for it, and the loop cannot spin without
    // progress.
    if (n <= 0) return make_error(system_error_text(n < 0 ? errno : EPIPE));
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok{};
}

Status read_exact(int fd, char* out, size_t n) {
  while (n > 0) {
    ssize_t got = ::read(fd, out, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return make_error(system_error_text(errno));
    // End of input before all n bytes came is an error, even if part of `out` is already filled.
    if (got == 0) return make_error("closed");
    out += got;
    n -= static_cast<size_t>(got);
  }
  return Ok{};
}

}  // namespace tarn
