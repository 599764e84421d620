// Small picture and PDF files made in the test itself: encoders where a library has one
// (gdk-pixbuf for PNG, JPEG, BMP, ICO and TIFF, libwebp for WebP), hand-written bytes where it
// has not (GIF, PDF) or where the file must lie about its size (decompression bombs).
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarn::test {

struct Rgb {
  uint8_t r, g, b;
};

// A width × height picture of one colour, encoded by gdk-pixbuf ("png", "jpeg", "bmp", "ico",
// "tiff").
inline std::string encode_picture(const char* type, int width, int height, Rgb colour = {200, 40, 40}) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  EXPECT_NE(pixbuf, nullptr);
  if (!pixbuf) return {};
  guint32 rgba = (guint32(colour.r) << 24) | (guint32(colour.g) << 16) | (guint32(colour.b) << 8) | 0xFF;
  gdk_pixbuf_fill(pixbuf, rgba);
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  gboolean ok = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr);
  g_object_unref(pixbuf);
  EXPECT_TRUE(ok) << (error ? error->message : type);
  if (error) g_error_free(error);
  std::string bytes(buffer ? buffer : "", buffer ? size : 0);
  g_free(buffer);
  return bytes;
}

// A noisy PNG (does not compress to almost nothing, so cutting it loses pixel data).
inline std::string noisy_png(int side) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, side, side);
  guchar* px = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  uint32_t x = 12345;
  for (int row = 0; row < side; ++row)
    for (int i = 0; i < side * 3; ++i) {
      x = x * 1103515245u + 12345u;
      px[row * stride + i] = static_cast<guchar>(x >> 16);
    }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

inline std::string encode_webp(int width, int height, Rgb colour) {
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = colour.r;
    rgba[i + 1] = colour.g;
    rgba[i + 2] = colour.b;
    rgba[i + 3] = 255;
  }
  uint8_t* out = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

// A lossless WebP of noise, `side` pixels square: large enough that cutting it loses pixel data.
inline std::string noisy_webp(int side) {
  std::vector<uint8_t> rgba(size_t(side) * side * 4);
  uint32_t x = 54321;
  for (size_t i = 0; i < rgba.size(); ++i) {
    x = x * 1103515245u + 12345u;
    rgba[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(x >> 16);
  }
  uint8_t* out = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba.data(), side, side, side * 4, &out);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

inline void put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
inline void put32be(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

struct GifFrame {
  uint16_t delay_cs;  // hundredths of a second
  uint8_t colour;     // index into the four-colour table: 0 red, 1 green, 2 blue, 3 white
};

// An animated GIF of `width` × `height` with one full-canvas frame per entry. Every pixel is
// its own LZW code with a clear code after every two, so the code width stays at 3 bits.
inline std::string make_gif(uint16_t width, uint16_t height, const std::vector<GifFrame>& frames,
                            uint16_t frame_width = 0, uint16_t frame_height = 0) {
  if (!frame_width) frame_width = width;
  if (!frame_height) frame_height = height;
  std::string g = "GIF89a";
  put16(g, width);
  put16(g, height);
  g += char(0x81);  // global colour table of 4 entries
  g += char(0);
  g += char(0);
  g += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
  // Loop forever (NETSCAPE2.0).
  g += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  for (const GifFrame& f : frames) {
    g += std::string("\x21\xF9\x04\x04", 4);  // graphic control block, frame left in place
    put16(g, f.delay_cs);
    g += char(0);
    g += char(0);
    g += char(0x2C);
    put16(g, 0);
    put16(g, 0);
    put16(g, frame_width);
    put16(g, frame_height);
    g += char(0);
    g += char(2);  // LZW minimum code size
    std::string data;
    uint32_t acc = 0;
    int bits = 0;
    auto emit = [&](uint32_t code) {
      acc |= code << bits;
      bits += 3;
      while (bits >= 8) {
        data += char(acc & 0xFF);
        acc >>= 8;
        bits -= 8;
      }
    };
    size_t pixels = size_t(frame_width) * frame_height;
    for (size_t i = 0; i < pixels; ++i) {
      if (i % 2 == 0) emit(4);  // clear
      emit(f.colour);
    }
    emit(5);  // end of information
    if (bits > 0) data += char(acc & 0xFF);
    for (size_t at = 0; at < data.size(); at += 255) {
      std::string part = data.substr(at, 255);
      g += char(part.size());
      g += part;
    }
    g += char(0);
  }
  g += char(0x3B);
  return g;
}

inline uint32_t crc32_of(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG signature and a valid IHDR chunk declaring the size, then nothing.
inline std::string png_header_only(uint32_t width, uint32_t height) {
  std::string chunk = "IHDR";
  put32be(chunk, width);
  put32be(chunk, height);
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  std::string png = "\x89PNG\r\n\x1a\n";
  put32be(png, 13);
  png += chunk;
  put32be(png, crc32_of(chunk));
  return png;
}

// A PDF with one page per entry; each page has a media box, an optional crop box and a
// rotation, and draws its content (a filled rectangle unless said). Offsets in the
// cross-reference table are exact.
struct PdfPageSpec {
  std::string media = "0 0 612 792";
  std::string crop;  // empty: none
  int rotate = 0;
  std::string content = "0 0 1 rg 10 10 100 100 re f";
};

inline std::string make_pdf(const std::vector<PdfPageSpec>& pages) {
  std::vector<std::string> objects;
  std::string kids;
  const size_t first_page = 3;
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(first_page + i * 2) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  for (size_t i = 0; i < pages.size(); ++i) {
    const PdfPageSpec& p = pages[i];
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [" + p.media + "]";
    if (!p.crop.empty()) page += " /CropBox [" + p.crop + "]";
    if (p.rotate) page += " /Rotate " + std::to_string(p.rotate);
    page += " /Contents " + std::to_string(first_page + i * 2 + 1) + " 0 R >>";
    objects.push_back(page);
    const std::string& content = p.content;
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// make_pdf with an encryption dictionary (its entries between "<<" and ">>") in the trailer,
// and a file ID.
inline std::string make_encrypted_pdf(const std::vector<PdfPageSpec>& pages, const std::string& encrypt) {
  std::string pdf = make_pdf(pages);
  const std::string root = "/Root 1 0 R >>";
  pdf.replace(pdf.rfind(root), root.size(),
              "/Root 1 0 R /Encrypt << " + encrypt +
                  " >> /ID [<0123456789ABCDEF0123456789ABCDEF> <0123456789ABCDEF0123456789ABCDEF>] >>");
  return pdf;
}

// The standard security handler with made-up owner and user keys: with a user password ("key")
// the empty password never matches and the document stays locked.
inline std::string standard_encryption(int version, int revision, const std::string& key = std::string(64, 'A')) {
  return "/Filter /Standard /V " + std::to_string(version) + " /R " + std::to_string(revision) + " /O <" + key +
         "> /U <" + key + "> /P -44";
}

inline std::string make_locked_pdf(const std::vector<PdfPageSpec>& pages) {
  return make_encrypted_pdf(pages, standard_encryption(1, 2));
}

}  // namespace tarn::test
