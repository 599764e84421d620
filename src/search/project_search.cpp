#include "search/project_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/lower_case.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "search/relative_path.h"

namespace tarn {
namespace {

constexpr size_t READ_BLOCK = 256 * 1024;
// A line longer than this is matched literally a piece at a time, so the lowered copy and the
// list of ranges that matching builds stay this size whatever the line's length.
constexpr size_t LINE_PIECE = 1024 * 1024;
// What matching one line may take before the run stops (a pattern that backtracks badly): a
// few seconds, and more for a long line, so that only a pattern that backtracks without end
// runs into it, however busy the machine.
constexpr std::chrono::milliseconds LINE_MATCH_TIME{5000};
constexpr std::chrono::milliseconds LINE_MATCH_TIME_PER_MIB{1000};

std::chrono::milliseconds line_match_time(size_t line_bytes) {
  return LINE_MATCH_TIME + LINE_MATCH_TIME_PER_MIB * static_cast<long>(line_bytes >> 20);
}

bool is_cancelled(const std::atomic<bool>* c) { return c && c->load(std::memory_order_relaxed); }

bool all_ascii(std::string_view s) {
  const char* p = s.data();
  size_t n = s.size();
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if (w & 0x8080808080808080ull) return false;
    p += 8;
    n -= 8;
  }
  for (; n; --n, ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

// The offset of the first byte that is not part of well-formed UTF-8; npos when there is none.
size_t first_invalid_utf8(std::string_view s) {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, b + i, 8);
      if (!(w & 0x8080808080808080ull)) {
        i += 8;
        continue;
      }
    }
    unsigned char c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (i + len > n) return i;
    if (b[i + 1] < lo || b[i + 1] > hi) return i;
    for (size_t k = 2; k < len; ++k)
      if (b[i + k] < 0x80 || b[i + k] > 0xBF) return i;
    i += len;
  }
  return std::string_view::npos;
}

// Where the first line longer than `limit` bytes begins in `buf`, whose first `carried` bytes
// are the start of a line that had not ended yet and the rest was just read; npos when there is
// none. Lines that lie inside the fresh part are only looked at when it is longer than the limit.
size_t first_line_longer_than(std::string_view buf, size_t carried, size_t limit) {
  const std::string_view fresh = buf.substr(carried);
  const void* nl = std::memchr(fresh.data(), '\n', fresh.size());
  size_t start = nl ? static_cast<size_t>(static_cast<const char*>(nl) - fresh.data()) : fresh.size();
  if (carried + start > limit) return 0;
  if (!nl || fresh.size() <= limit) return std::string_view::npos;
  for (++start; start < fresh.size();) {
    const void* next = std::memchr(fresh.data() + start, '\n', fresh.size() - start);
    const size_t end = next ? static_cast<size_t>(static_cast<const char*>(next) - fresh.data()) : fresh.size();
    if (end - start > limit) return carried + start;
    start = end + 1;
  }
  return std::string_view::npos;
}

size_t count_newlines(const char* p, size_t n) {
  size_t count = 0;
  const char* end = p + n;
  while (p < end) {
    const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!nl) break;
    ++count;
    p = static_cast<const char*>(nl) + 1;
  }
  return count;
}

std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Searches the complete lines of one block; `line_no` is the first line's number and comes
// back as the number of the line after the block. False once the hit cap is reached.
class BlockSearch {
 public:
  BlockSearch(const std::shared_ptr<const SearchFile>& file, const LineMatcher& m, size_t max_hits,
              std::vector<SearchMatch>& out)
      : file_(file), m_(m), max_hits_(max_hits), out_(out) {}

  bool run(std::string_view block, size_t& line_no) {
    // A lowered copy of a block holding a long line would cost as much as the line: those go
    // line by line, a piece at a time.
    if (m_.literal() && (m_.case_sensitive() || (block.size() <= LINE_PIECE && all_ascii(m_.needle()) &&
                                                 all_ascii(block))))
      return whole_block(block, line_no);
    return line_by_line(block, line_no);
  }

 private:
  bool add(LineHits& line, size_t line_no, size_t column, size_t length) {
    out_.push_back(line.hit(file_, line_no, column, length));
    return out_.size() < max_hits_;
  }

  // A literal query over the whole block at once: only lines with a hit are looked at.
  bool whole_block(std::string_view block, size_t& line_no) {
    std::string_view hay = block;
    if (!m_.case_sensitive()) {
      lowered_.resize(block.size());
      std::transform(block.begin(), block.end(), lowered_.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; });
      hay = lowered_;
    }
    const std::string& needle = m_.needle();
    size_t counted = 0, pos = 0;
    size_t line_start = 0, line_end = 0, content_end = 0;
    std::optional<LineHits> line;
    while (pos + needle.size() <= hay.size()) {
      const void* found = memmem(hay.data() + pos, hay.size() - pos, needle.data(), needle.size());
      if (!found) break;
      const size_t at = static_cast<size_t>(static_cast<const char*>(found) - hay.data());
      if (!line || at >= line_end) {
        const size_t floor = line ? line_end : 0;
        const void* nl = at > floor ? memrchr(hay.data() + floor, '\n', at - floor) : nullptr;
        line_start = nl ? static_cast<size_t>(static_cast<const char*>(nl) - hay.data()) + 1 : floor;
        const void* next = std::memchr(hay.data() + at, '\n', hay.size() - at);
        line_end = next ? static_cast<size_t>(static_cast<const char*>(next) - hay.data()) : hay.size();
        content_end = line_start + without_cr(block.substr(line_start, line_end - line_start)).size();
        line_no += count_newlines(hay.data() + counted, line_start - counted);
        counted = line_start;
        line.emplace(block.substr(line_start, content_end - line_start));
      }
      if (at + needle.size() > content_end) {  // runs into the line's terminator
        pos = at + 1;
        continue;
      }
      if (!add(*line, line_no, at - line_start, needle.size())) return false;
      pos = at + needle.size();
    }
    line_no += count_newlines(hay.data() + counted, hay.size() - counted);
    return true;
  }

  bool line_by_line(std::string_view block, size_t& line_no) {
    size_t start = 0;
    while (start < block.size()) {
      const void* nl = std::memchr(block.data() + start, '\n', block.size() - start);
      const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - block.data()) : block.size();
      std::string_view text = without_cr(block.substr(start, end - start));
      LineHits line(text);
      if (m_.literal() && text.size() > LINE_PIECE) {
        if (!literal_in_pieces(text, line, line_no)) return false;
      } else {
        ranges_.clear();
        m_.matches(text, ranges_, max_hits_ - out_.size());
        for (const MatchRange& r : ranges_)
          if (!add(line, line_no, r.start, r.end - r.start)) return false;
      }
      ++line_no;
      start = end + 1;
    }
    return true;
  }

  // A literal query over a long line, a piece at a time. A hit covers at most as many
  // characters as the lowered query has bytes, so it is found whole in a piece when it starts
  // that many bytes (four per character) before the piece's end; the next piece starts there,
  // or after the last hit when that is later, as a search of the whole line would go on.
  bool literal_in_pieces(std::string_view text, LineHits& line, size_t line_no) {
    const size_t reach = (m_.case_sensitive() ? 1 : 4) * m_.needle().size();
    const size_t piece = std::max(LINE_PIECE, 4 * reach);
    size_t pos = 0;
    while (pos < text.size()) {
      const bool last = text.size() - pos <= piece;
      const size_t end = last ? text.size() : floor_char_boundary(text, pos + piece);
      const size_t taken_before = last ? text.size() + 1 : end - reach;  // hits starting later wait
      size_t next = last ? text.size() : floor_char_boundary(text, end - reach);
      ranges_.clear();
      m_.matches(text.substr(pos, end - pos), ranges_, max_hits_ - out_.size());
      for (const MatchRange& r : ranges_) {
        if (pos + r.start >= taken_before) break;
        if (!add(line, line_no, pos + r.start, r.end - r.start)) return false;
        next = std::max(next, pos + r.end);
      }
      pos = next;
    }
    return true;
  }

  const std::shared_ptr<const SearchFile>& file_;
  const LineMatcher& m_;
  size_t max_hits_;
  std::vector<SearchMatch>& out_;
  std::string lowered_;
  std::vector<MatchRange> ranges_;
};

// Where the line that holds byte `at` of `block` begins.
size_t line_start_before(std::string_view block, size_t at) {
  const void* nl = at ? memrchr(block.data(), '\n', at) : nullptr;
  return nl ? static_cast<size_t>(static_cast<const char*>(nl) - block.data()) + 1 : 0;
}

}  // namespace

bool search_ignored(std::string_view name) {
  if (!name.empty() && name[0] == '.' && name != ".env") return true;
  return std::find(std::begin(SEARCH_IGNORED_NAMES), std::end(SEARCH_IGNORED_NAMES), name) !=
         std::end(SEARCH_IGNORED_NAMES);
}

bool search_skipped_extension(const std::filesystem::path& path) {
  const std::string& full = path.native();
  const size_t slash = full.rfind('/');
  std::string_view name = std::string_view(full).substr(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
  std::string ext(name.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::find(std::begin(SEARCH_SKIPPED_EXTENSIONS), std::end(SEARCH_SKIPPED_EXTENSIONS), ext) !=
         std::end(SEARCH_SKIPPED_EXTENSIONS);
}

void collect_search_files(const std::filesystem::path& dir, std::vector<std::filesystem::path>& files, unsigned depth,
                          const SearchLimits& limits, const std::atomic<bool>* cancelled) {
  if (depth > limits.max_depth || files.size() > limits.max_files || is_cancelled(cancelled)) return;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || search_ignored(name)) continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::lstat((dir / name).c_str(), &st) != 0) continue;
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
    }
    if (type == DT_DIR) {
      collect_search_files(dir / name, files, depth + 1, limits, cancelled);
    } else if (type == DT_REG) {
      std::filesystem::path p = dir / name;
      if (!search_skipped_extension(p)) files.push_back(std::move(p));
    }
  }
  ::closedir(d);
}

LineMatcher::LineMatcher(std::string_view query, bool case_sensitive, bool regex, const std::atomic<bool>* cancelled)
    : case_sensitive_(case_sensitive), cancelled_(cancelled) {
  if (regex) {
    UserPattern pattern(query, case_sensitive);
    if (pattern.compiled()) pattern_ = std::move(pattern);
    else error_ = pattern.error();
    return;
  }
  needle_ = case_sensitive ? std::string(query) : lower_case(query);
}

LineMatcher::~LineMatcher() = default;
LineMatcher::LineMatcher(LineMatcher&&) noexcept = default;

void LineMatcher::matches(std::string_view line, std::vector<MatchRange>& out, size_t max) const {
  if (pattern_) {
    if (stop_ == PatternStop::None) stop_ = pattern_->find_all(line, out, MatchBudget{line_match_time(line.size()), cancelled_}, max);
    return;
  }
  if (error_) return;
  const size_t before = out.size();
  if (case_sensitive_) append_literal_matches(line, needle_, out);
  else append_caseless_matches(line, needle_, out);
  if (out.size() - before > max) out.resize(before + max);
}

std::optional<SearchSkip> search_file(const std::shared_ptr<const SearchFile>& file, const LineMatcher& matcher,
                                      size_t max_hits, std::vector<SearchMatch>& out,
                                      const std::atomic<bool>* cancelled, size_t max_line_bytes) {
  if (out.size() >= max_hits || matcher.error()) return std::nullopt;
  // Regular files only: never block on a FIFO or read a device.
  int fd = ::open(file->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  BlockSearch search(file, matcher, max_hits, out);
  // One buffer per worker thread, kept between files: most files are small, and growing a fresh
  // buffer by a whole block for each would cost more than searching it.
  thread_local std::string buf;
  buf.clear();
  size_t line_no = 1;
  std::optional<SearchSkip> skip;
  // The first read asks for the file's size (plus one byte to see its end), at most a block.
  size_t want = std::min<size_t>(static_cast<size_t>(st.st_size) + 1, READ_BLOCK);
  bool first = true;
  for (;;) {
    if (is_cancelled(cancelled)) break;
    // `buf` holds the unfinished line read so far, nothing else.
    const size_t old = buf.size();
    const size_t asked = want;
    // A long line grows the buffer by doubling, but never past what the longest line needs.
    if (old + asked > buf.capacity())
      buf.reserve(std::max(old + asked, std::min(2 * buf.capacity(), max_line_bytes + READ_BLOCK)));
    buf.resize(old + asked);
    ssize_t n = ::read(fd, buf.data() + old, asked);
    want = READ_BLOCK;
    if (n < 0 && errno == EINTR) {
      buf.resize(old);
      continue;
    }
    if (n < 0) n = 0;  // a read error ends the file like its end
    buf.resize(old + static_cast<size_t>(n));
    // A first read that got less than the size it had when opened plus one byte has the whole
    // file: no second read to learn of its end.
    const bool eof = n == 0 || (first && static_cast<size_t>(n) < asked);
    first = false;
    // The lines searched now end at `end`: the complete ones, all at the end of the file, and
    // none from a line that is too long or not UTF-8, where the file's search ends.
    std::optional<SearchSkipReason> stop;
    size_t end = buf.size();
    if (const size_t long_at = first_line_longer_than(buf, old, max_line_bytes); long_at != std::string_view::npos) {
      end = long_at;
      stop = SearchSkipReason::LongLine;
    } else if (!eof) {
      const void* nl = memrchr(buf.data() + old, '\n', buf.size() - old);
      if (!nl) continue;  // the line goes on
      end = static_cast<size_t>(static_cast<const char*>(nl) - buf.data()) + 1;
    }
    if (const size_t bad = first_invalid_utf8(std::string_view(buf.data(), end)); bad != std::string_view::npos) {
      end = line_start_before(buf, bad);
      stop = SearchSkipReason::NotUtf8;
    }
    if (!search.run(std::string_view(buf.data(), end), line_no)) break;  // the hit cap
    if (stop) {
      skip = SearchSkip{file->path, file->display_path, line_no, *stop, max_line_bytes};
      break;
    }
    if (eof) break;
    buf.erase(0, end);
  }
  ::close(fd);
  if (buf.capacity() > 4 * READ_BLOCK) {  // a long line is not kept for the next file
    buf.clear();
    buf.shrink_to_fit();
  }
  return skip;
}

SearchOutcome run_project_search(const std::optional<std::filesystem::path>& root, std::string_view query,
                                 bool case_sensitive, bool regex, const SearchLimits& limits,
                                 const std::function<void(std::vector<SearchMatch>)>& sink,
                                 const std::atomic<bool>* cancelled) {
  SearchOutcome outcome;
  std::string_view q = trim(query);
  if (q.empty()) return {"Type a query to search", {}};
  if (!root) return {"No folder open", {}};
  LineMatcher matcher(q, case_sensitive, regex, cancelled);
  if (matcher.error()) return {"Regex error: " + *matcher.error(), {}};
  std::vector<std::filesystem::path> files;
  collect_search_files(*root, files, 0, limits, cancelled);
  const std::string prefix = root_prefix(*root);
  size_t hits = 0, files_with_hits = 0;
  std::vector<SearchMatch> batch;
  for (auto& path : files) {
    if (hits >= limits.max_hits || is_cancelled(cancelled) || matcher.stop() != PatternStop::None) break;
    std::string shown = relative_text(path, *root, prefix);
    auto file = std::make_shared<const SearchFile>(SearchFile{std::move(path), std::move(shown)});
    batch.clear();
    if (auto skip = search_file(file, matcher, limits.max_hits - hits, batch, cancelled, limits.max_line_bytes))
      outcome.skipped.push_back(std::move(*skip));
    if (batch.empty()) continue;
    hits += batch.size();
    ++files_with_hits;
    sink(std::move(batch));
    batch = {};
  }
  outcome.status = std::to_string(hits) + " match(es) across " + std::to_string(files_with_hits) + " files";
  if (matcher.stop() != PatternStop::None) outcome.status += "; search stopped: " + std::string(describe(matcher.stop()));
  return outcome;
}

size_t line_start_offset(std::string_view text, size_t line_number) {
  size_t start = 0;
  for (size_t n = 1; n < line_number; ++n) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) return text.size();
    start = nl + 1;
  }
  return start;
}

}  // namespace tarn
