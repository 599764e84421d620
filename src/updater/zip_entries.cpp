/*
 * Lists the entries of a zip archive from its central directory and decides whether that list is
 * acceptable as an update. read_zip_entries finds the end record in the tail of the file, loads
 * the directory it points at and passes the bytes to parse_zip_directory, which gives each record
 * a kind through kind_of. check_update_entries looks only at the finished list and reports the
 * first entry that breaks a rule. Nothing is unpacked here.
 */
#include "updater/zip_entries.h"

#include <sys/stat.h>

#include <fstream>

namespace tarn {
namespace {

constexpr uint32_t END_SIGNATURE = 0x06054b50;
constexpr uint32_t ENTRY_SIGNATURE = 0x02014b50;
constexpr size_t END_RECORD = 22;
constexpr size_t ENTRY_RECORD = 46;
constexpr size_t MAX_COMMENT = 0xFFFF;
// The archive's directory cannot be read: the unpacking step fails as any extraction would.
constexpr const char* UNREADABLE_ZIP = "Extraction failed: the archive is not a zip file, or it is damaged";
// Hosts whose external attributes carry a Unix mode in their upper half (Unix, macOS).
constexpr unsigned HOST_UNIX = 3;
constexpr unsigned HOST_MACOS = 19;

// The bytes go through unsigned char because a signed char of 0xFF would fill the upper bits when
// widened. There is no bounds check: callers make sure that at + 1 lies in the data.
uint32_t le16(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
uint32_t le32(std::string_view b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

ZipEntryKind kind_of(std::string_view name, unsigned host, uint32_t external) {
  if (host == HOST_UNIX || host == HOST_MACOS) {
    // An external value of 0xA1FF0000 gives mode 0xA1FF, whose type bits 0xA000 mean a symbolic
    // link.
    const uint32_t mode = external >> 16;
    switch (mode & S_IFMT) {
      case 0: break;  // no mode recorded: judged by the name below
      case S_IFREG: return ZipEntryKind::File;
      case S_IFDIR: return ZipEntryKind::Folder;
      case S_IFLNK: return ZipEntryKind::SymbolicLink;
      default: return ZipEntryKind::Special;
    }
  }
  return !name.empty() && name.back() == '/' ? ZipEntryKind::Folder : ZipEntryKind::File;
}

bool unsafe_name(std::string_view name) {
  if (name.empty() || name[0] == '/') return true;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
  size_t start = 0;
  // The name is compared piece by piece, so "a/../b" is caught while "a..b" passes. A trailing
  // slash leaves an empty last piece, and the step past it ends the loop.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

Result<std::vector<ZipEntry>> parse_zip_directory(std::string_view bytes, size_t count) {
  std::vector<ZipEntry> entries;
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    // The length is tested first, so the fixed fields below can be read. The subtraction cannot
    // wrap, since at only moves on by records that were found to fit.
    if (bytes.size() - at < ENTRY_RECORD || le32(bytes, at) != ENTRY_SIGNATURE)
      return make_error(UNREADABLE_ZIP);
    const unsigned host = le16(bytes, at + 4) >> 8;
    const size_t name_len = le16(bytes, at + 28);
    const size_t extra_len = le16(bytes, at + 30);
    const size_t comment_len = le16(bytes, at + 32);
    const uint32_t external = le32(bytes, at + 38);
    const size_t record = ENTRY_RECORD + name_len + extra_len + comment_len;
    // The three lengths come from the archive itself, so the whole record must fit before the name
    // is cut out.
    if (bytes.size() - at < record) return make_error(UNREADABLE_ZIP);
    std::string name(bytes.substr(at + ENTRY_RECORD, name_len));
    entries.push_back(ZipEntry{name, kind_of(name, host, external)});
    at += record;
  }
  return entries;
}

Result<std::vector<ZipEntry>> read_zip_entries(const std::filesystem::path& path) {
  const std::string unreadable = UNREADABLE_ZIP;
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  if (!in || ec || size < END_RECORD) return make_error(unreadable);
  // A comment has at most 65535 bytes, so the end record starts within the last 65557 bytes and no
  // more needs to be read.
  const uint64_t tail_size = std::min<uint64_t>(size, END_RECORD + MAX_COMMENT);
  std::string tail(tail_size, '\0');
  in.seekg(static_cast<std::streamoff>(size - tail_size));
  if (!in.read(tail.data(), static_cast<std::streamsize>(tail_size))) return make_error(unreadable);
  // The end record is the last signature whose comment length reaches the end of the file.
  for (size_t at = tail_size - END_RECORD + 1; at-- > 0;) {
    // The signature may also occur inside the comment, hence the second test. Without a comment, a
    // 22-byte archive matches at 0: 0 + 22 + 0 is the tail size.
    if (le32(tail, at) != END_SIGNATURE || at + END_RECORD + le16(tail, at + 20) != tail_size) continue;
    const size_t count = le16(tail, at + 10);
    const uint64_t dir_size = le32(tail, at + 12);
    const uint64_t dir_offset = le32(tail, at + 16);
    // All bits set in these fields is the mark that the real values stand in a Zip64 record.
    if (count == 0xFFFF || dir_offset == 0xFFFFFFFF) return make_error("Extraction failed: Zip64 archives are not supported");
    // Both numbers are 32-bit values held in 64 bits, so the sum cannot wrap. Testing before the
    // allocation keeps a damaged size from asking for more memory than the file is long.
    if (dir_offset + dir_size > size) return make_error(unreadable);
    std::string dir(dir_size, '\0');
    in.seekg(static_cast<std::streamoff>(dir_offset));
    if (!in.read(dir.data(), static_cast<std::streamsize>(dir_size))) return make_error(unreadable);
    return parse_zip_directory(dir, count);
  }
  return make_error(unreadable);
}

Status check_update_entries(const std::vector<ZipEntry>& entries) {
  bool bundle = false;
  for (const ZipEntry& e : entries) {
    if (unsafe_name(e.name)) return make_error("Update archive has an unsafe entry: " + e.name);
    if (e.kind == ZipEntryKind::SymbolicLink) return make_error("Update archive has a symbolic link: " + e.name);
    if (e.kind == ZipEntryKind::Special) return make_error("Update archive has a special file: " + e.name);
    std::string_view top(e.name);
    const size_t slash = top.find('/');
    const bool inside = slash != std::string_view::npos;
    // Without a slash the whole name is kept. An entry "Tarn.app/Contents" also proves the bundle,
    // so the archive need not list the folder itself.
    top = top.substr(0, slash);
    if (top == "Tarn.app") {
      // "Tarn.app" itself must be a folder: a file of that name, or one holding it, fails.
      if (!inside && e.kind != ZipEntryKind::Folder)
        return make_error("Tarn.app in the update archive is not a folder");
      bundle = true;
    }
  }
  if (!bundle) return make_error("Downloaded update archive was missing Tarn.app");
  return Ok{};
}

}  // namespace tarn
