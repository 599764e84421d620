// Project search: the walk over the project folder with its ignore lists and limits, and the
// line-by-line search of each file, streamed in blocks so that a huge file is never held whole
// beyond its current lines. Hits of one short line share one copy of it (search_hit.h), hits of
// one file one copy of its paths; a file whose search stops early is reported (search_skip.h).
// Runs on the task runner (window/search_jobs.h); everything here is plain data and free
// functions. No ImGui here.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_hit.h"
#include "search/search_skip.h"
#include "search/text_match.h"
#include "search/user_pattern.h"

namespace tarn {

// Entry names the walker never enters or lists (exact, case-sensitive); besides these every
// name that begins with "." except ".env".
inline constexpr std::string_view SEARCH_IGNORED_NAMES[] = {"dist",   "build",   "Music",    "target",
                                                            "Movies", "Library", "Pictures", "node_modules"};
// Extensions (compared lower-cased) whose files are never read.
inline constexpr std::string_view SEARCH_SKIPPED_EXTENSIONS[] = {"gz",  "so",  "png", "jpg",  "gif",  "pdf",
                                                                 "zip", "tar", "exe", "jpeg", "webp", "dylib"};

// A line is held whole while it is searched, so a pattern sees all of it; this bounds what one
// line may cost. It is over three times the largest file the editor opens as text.
inline constexpr size_t SEARCH_MAX_LINE_BYTES = 64 * 1024 * 1024;

struct SearchLimits {
  unsigned max_depth = 10;   // folders deeper below the root are not read
  size_t max_files = 3000;   // no folder is entered once more files than this are listed
  size_t max_hits = 1000;    // the search stops at this many hits
  // A longer line (a dump, a disk image, a sparse file of zeros) ends its file's search there,
  // and reading it stops at the limit; the file is reported as skipped from that line.
  size_t max_line_bytes = SEARCH_MAX_LINE_BYTES;
};

struct ProjectSearch {
  std::string query;  // as typed (untrimmed)
  std::vector<SearchMatch> results;
  std::string status;
  std::vector<SearchSkip> skipped;  // files of the last finished search not searched to their end
  uint64_t counter = 0;  // searches started; the running one's results carry it
  bool running = false;
  bool case_sensitive = false;
  bool use_regex = false;
  bool open = false;
};

bool search_ignored(std::string_view name);
bool search_skipped_extension(const std::filesystem::path& path);

// Appends the searchable regular files under `dir` (depth first, in the directory's order;
// links neither listed nor followed).
void collect_search_files(const std::filesystem::path& dir, std::vector<std::filesystem::path>& files, unsigned depth,
                          const SearchLimits& limits = {}, const std::atomic<bool>* cancelled = nullptr);

// The query compiled once for a whole run, used by one thread.
class LineMatcher {
 public:
  // `query` is already trimmed. A pattern that does not compile leaves error() set. Raising
  // `cancelled` ends a regular expression's search inside a line too.
  LineMatcher(std::string_view query, bool case_sensitive, bool regex, const std::atomic<bool>* cancelled = nullptr);
  ~LineMatcher();
  LineMatcher(LineMatcher&&) noexcept;
  const std::optional<std::string>& error() const { return error_; }
  // Every hit in one line (no line terminator inside), in order, at most `max`. Once a regular
  // expression's search of a line stops early (past its limits of backtracking or time, see
  // search/user_pattern.h), no line gives a hit any more and stop() tells why.
  void matches(std::string_view line, std::vector<MatchRange>& out, size_t max = SIZE_MAX) const;
  PatternStop stop() const { return stop_; }
  // The literal query's bytes and whether a whole ASCII block can be searched at once.
  bool literal() const { return !pattern_; }
  bool case_sensitive() const { return case_sensitive_; }
  const std::string& needle() const { return needle_; }

 private:
  std::string needle_;  // the query, lowered when matching ignores case
  bool case_sensitive_ = true;
  std::optional<UserPattern> pattern_;
  const std::atomic<bool>* cancelled_ = nullptr;
  mutable PatternStop stop_ = PatternStop::None;  // the matcher's one thread writes it
  std::optional<std::string> error_;
};

// Searches one file line by line, read in blocks; lines split at "\n", a "\r" before it
// dropped. The search ends at the first line that holds a byte that is not well-formed UTF-8,
// or that is longer than `max_line_bytes` (read no further than that): the hits before it are
// kept and the returned skip names that line. It ends without a skip once `out` holds
// `max_hits`, at the end of the file, or when cancelled (with the hits found so far).
std::optional<SearchSkip> search_file(const std::shared_ptr<const SearchFile>& file, const LineMatcher& matcher,
                                      size_t max_hits, std::vector<SearchMatch>& out,
                                      const std::atomic<bool>* cancelled = nullptr,
                                      size_t max_line_bytes = SEARCH_MAX_LINE_BYTES);

struct SearchOutcome {
  std::string status;                // "{} match(es) across {} files", or why nothing ran
  std::vector<SearchSkip> skipped;   // in walk order
};

// A whole run: trims the query, walks the root, searches each file in walk order and hands
// each file's hits to `sink` as soon as the file is done.
SearchOutcome run_project_search(const std::optional<std::filesystem::path>& root, std::string_view query,
                                 bool case_sensitive, bool regex, const SearchLimits& limits,
                                 const std::function<void(std::vector<SearchMatch>)>& sink,
                                 const std::atomic<bool>* cancelled = nullptr);

// The offset at which line `line_number` (1-based) of `text` begins: the lines before it with
// their terminators ("\n", or "\r\n" as two bytes). Past the last line: the text's length.
size_t line_start_offset(std::string_view text, size_t line_number);

}  // namespace tarn
