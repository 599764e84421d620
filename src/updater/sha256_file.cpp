/*
 * Hashes a file through OpenSSL's EVP interface into hexadecimal text, and compares such text with
 * a digest from elsewhere.
 */
#include "updater/sha256_file.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <vector>

namespace tarn {

Result<std::string> sha256_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return make_error("cannot open " + path.string());
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return make_error("SHA-256 unavailable");
  std::vector<char> buf(1 << 16);
  // The last, short read sets the stream's fail state yet still delivers bytes, so gcount decides
  // what is hashed, not the state after the read.
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(in.gcount()));
  }
  // Reaching the end also sets failbit, so only badbit tells a read error here.
  if (in.bad()) return make_error("cannot read " + path.string());
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) return make_error("SHA-256 failed");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < len; ++i) {
    // High half first: the byte 0xA3 becomes "a3".
    out.push_back(hex[md[i] >> 4]);
    out.push_back(hex[md[i] & 15]);
  }
  return out;
}

bool digest_matches(std::string_view published, std::string_view actual) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!published.empty() && blank(published.front())) published.remove_prefix(1);
  while (!published.empty() && blank(published.back())) published.remove_suffix(1);
  // Two empty strings would otherwise count as a match.
  if (published.size() != actual.size() || actual.empty()) return false;
  // Only the published side is lowered, so `actual` must already be lower-case, as sha256_file
  // returns it.
  for (size_t i = 0; i < actual.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(published[i])) != actual[i]) return false;
  return true;
}

}  // namespace tarn
