// Shared by the fuzz targets: a broken property aborts with its text, so libFuzzer keeps the
// input as a crash; and a small reader that cuts the fuzz input into the values a target needs.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(cond)                                                             \
  do {                                                                               \
    if (!(cond)) {                                                                   \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

namespace tarn::fuzz {

// Takes values from the front of the input; past its end every value is zero or empty.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(reinterpret_cast<const char*>(data), size) {}
  bool empty() const { return data_.empty(); }
  uint8_t byte() {
    if (data_.empty()) return 0;
    uint8_t b = static_cast<uint8_t>(data_[0]);
    data_.remove_prefix(1);
    return b;
  }
  // A 16-bit value, for offsets into texts of a few kilobytes.
  size_t number() { return byte() | static_cast<size_t>(byte()) << 8; }
  // Bytes up to the next `separator` (dropped) or the end.
  std::string_view until(char separator) {
    size_t end = data_.find(separator);
    std::string_view part = data_.substr(0, end);
    data_.remove_prefix(end == std::string_view::npos ? data_.size() : end + 1);
    return part;
  }
  std::string_view rest() {
    std::string_view r = data_;
    data_ = {};
    return r;
  }

 private:
  std::string_view data_;
};

}  // namespace tarn::fuzz
