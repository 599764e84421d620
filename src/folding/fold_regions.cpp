// Fold region finders (braces, indentation, Markdown headings) and the line-number gutter width.
#include "folding/fold_regions.h"

#include <algorithm>
#include <cstring>

#include "core/lower_case.h"
#include "core/white_space.h"

namespace tarn {
namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

enum class Finder { Braces, Indentation, Headings };

Finder finder_for(std::string_view language) {
  std::string lower = ascii_lower(language);
  if (lower == "nim" || lower == "yaml" || lower == "python" || lower == "dockerfile") return Finder::Indentation;
  if (lower == "markdown") return Finder::Headings;
  return Finder::Braces;
}

}  // namespace

std::vector<std::string_view> split_fold_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  const char* base = text.data();
  size_t pos = 0, n = text.size();
  while (pos < n) {
    const void* hit = std::memchr(base + pos, '\n', n - pos);
    if (!hit) {
      lines.push_back(text.substr(pos));
      break;
    }
    size_t nl = static_cast<size_t>(static_cast<const char*>(hit) - base);
    size_t end = (nl > pos && text[nl - 1] == '\r') ? nl - 1 : nl;
    lines.push_back(text.substr(pos, end - pos));
    pos = nl + 1;
  }
  return lines;
}

FoldLines::FoldLines(std::string_view text, std::span<const uint32_t> starts) : text_(text), starts_(starts) {
  // A final line feed leaves no empty last line here; an empty text has no line.
  count_ = starts_.size();
  if (count_ > 0 && starts_.back() >= text_.size()) --count_;
}

FoldLines::FoldLines(const std::vector<std::string_view>& lines) : cut_(&lines), count_(lines.size()) {}

std::string_view FoldLines::operator[](size_t i) const {
  if (cut_) return (*cut_)[i];
  size_t begin = std::min<size_t>(starts_[i], text_.size());
  if (i + 1 >= starts_.size()) return text_.substr(begin);
  size_t end = std::max<size_t>(starts_[i + 1], begin + 1) - 1;  // the line feed
  if (end > begin && text_[end - 1] == '\r') --end;
  return text_.substr(begin, end - begin);
}

std::vector<FoldRegion> brace_fold_regions(const FoldLines& lines) {
  struct Open {
    size_t line;
    size_t indent;
    size_t label;  // index into labels: one label per line, shared by its brackets
  };
  std::vector<FoldRegion> regions;
  std::vector<Open> stack;
  std::vector<std::string> labels;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    size_t indent = 0;
    size_t ws = white_space_prefix(line, &indent);
    std::string_view rest = line.substr(ws);
    if (starts_with(rest, "//") || starts_with(rest, "#")) continue;
    size_t line_no = i + 1;
    size_t label = static_cast<size_t>(-1);
    char quote = 0;
    char prev = 0;
    for (size_t j = ws; j < line.size(); prev = line[j], ++j) {
      char c = line[j];
      if (quote) {
        if (c == quote && prev != '\\') quote = 0;
        continue;
      }
      if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '{') {
        if (label == static_cast<size_t>(-1)) {
          std::string_view before = trim(line.substr(0, line.find('{')));
          labels.emplace_back(before.empty() ? std::string_view("block") : before);
          label = labels.size() - 1;
        }
        stack.push_back(Open{line_no, indent, label});
      } else if (c == '}') {
        if (stack.empty()) continue;
        Open open = stack.back();
        stack.pop_back();
        if (open.line < line_no) regions.push_back(FoldRegion{labels[open.label], open.line, line_no, open.indent});
      }
    }
  }
  return regions;
}

std::vector<FoldRegion> indentation_fold_regions(const FoldLines& lines) {
  // A header's block ends before the first later line (blank and "#" lines aside) that is not
  // indented deeper; a stack of open headers finds every end in one pass.
  struct Open {
    size_t line;
    size_t indent;
  };
  std::vector<FoldRegion> regions;
  std::vector<Open> stack;
  size_t last_counted = 0;  // the latest line that was neither blank nor a "#" line
  auto close = [&](const Open& open) {
    if (last_counted > open.line)
      regions.push_back(FoldRegion{std::string(trim(lines[open.line - 1])), open.line, last_counted, open.indent});
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t indent = 0;
    size_t ws = white_space_prefix(lines[i], &indent);
    std::string_view rest = lines[i].substr(ws);
    if (rest.empty() || rest[0] == '#') continue;
    while (!stack.empty() && stack.back().indent >= indent) {
      close(stack.back());
      stack.pop_back();
    }
    stack.push_back(Open{i + 1, indent});
    last_counted = i + 1;
  }
  while (!stack.empty()) {
    close(stack.back());
    stack.pop_back();
  }
  std::sort(regions.begin(), regions.end(),
            [](const FoldRegion& a, const FoldRegion& b) { return a.start_line < b.start_line; });
  return regions;
}

std::vector<FoldRegion> heading_fold_regions(const FoldLines& lines) {
  // A heading's section ends before the next heading of the same or a higher level (fewer or as
  // many "#"); a stack of open headings finds every end in one pass.
  struct Open {
    size_t line;
    size_t level;
  };
  std::vector<FoldRegion> regions;
  std::vector<Open> stack;
  auto close = [&](const Open& open, size_t end) {
    if (end > open.line)
      regions.push_back(FoldRegion{std::string(trim_start(lines[open.line - 1])), open.line, end, open.level});
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view rest = trim_start(lines[i]);
    if (rest.empty() || rest[0] != '#') continue;
    size_t level = 0;
    while (level < rest.size() && rest[level] == '#') ++level;
    while (!stack.empty() && stack.back().level >= level) {
      close(stack.back(), i);
      stack.pop_back();
    }
    if (level <= 6) stack.push_back(Open{i + 1, level});
  }
  while (!stack.empty()) {
    close(stack.back(), lines.size());
    stack.pop_back();
  }
  std::sort(regions.begin(), regions.end(),
            [](const FoldRegion& a, const FoldRegion& b) { return a.start_line < b.start_line; });
  return regions;
}

std::vector<FoldRegion> find_fold_regions(const FoldLines& lines, std::string_view language) {
  if (lines.size() < 2) return {};
  std::vector<FoldRegion> regions;
  switch (finder_for(language)) {
    case Finder::Indentation: regions = indentation_fold_regions(lines); break;
    case Finder::Headings: regions = heading_fold_regions(lines); break;
    case Finder::Braces:
      regions = brace_fold_regions(lines);
      if (regions.empty()) regions = indentation_fold_regions(lines);
      break;
  }
  std::stable_sort(regions.begin(), regions.end(),
                   [](const FoldRegion& a, const FoldRegion& b) { return a.start_line < b.start_line; });
  return regions;
}

namespace {

bool defer_regions(const Document& doc) { return doc.text.size() > FOLD_DEFER_BYTES && doc.lines_revision != 0; }

void find_regions_now(Document& doc) {
  doc.fold_regions = find_fold_regions(FoldLines(doc.text, doc.line_starts), doc.language);
  doc.fold_regions_due.reset();
}

}  // namespace

size_t line_number_width(size_t line_count) {
  size_t digits = 1;
  for (; line_count >= 10; line_count /= 10) ++digits;
  return std::max<size_t>(digits, 3);
}

void recompute_document_lines(Document& doc, std::chrono::steady_clock::time_point now) {
  const bool deferring = defer_regions(doc);
  const bool text_changed = doc.lines_revision != doc.revision;
  doc.lines_revision = doc.revision;
  size_t count = doc.line_starts.size();  // one more than the line feeds in the text
  if (count != doc.line_count) {
    doc.line_count = count;
    if (deferring) doc.fold_regions_due = now + FOLD_SETTLE;
    else find_regions_now(doc);
    return;
  }
  if (!doc.fold_regions_due) return;
  // Waiting: every change starts the wait again; a wait that is over, or a text that shrank
  // below the limit, finds the regions now.
  if (!deferring) find_regions_now(doc);
  else if (text_changed) doc.fold_regions_due = now + FOLD_SETTLE;
  else if (now >= *doc.fold_regions_due) find_regions_now(doc);
}

void recompute_document_lines(Document& doc) { recompute_document_lines(doc, std::chrono::steady_clock::now()); }

void ensure_fold_regions(Document& doc) {
  recompute_document_lines(doc);
  if (doc.fold_regions_due) find_regions_now(doc);
}

}  // namespace tarn
