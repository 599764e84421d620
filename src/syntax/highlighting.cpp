// Incremental highlighting over the engine. Sections:
//  1. themes and colours          2. LineHighlighter: one line through the engine
//  3. HighlightCache: per-line states and spans, catching up with the document's edit log
//  4. the public entry points
#include "syntax/highlighting.h"

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>
#include <QColor>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <unordered_map>

#include "syntax/syntax_catalogue.h"
#include "syntax/syntax_utf16.h"

namespace KSH = KSyntaxHighlighting;

namespace tarn {

// ---- 1. themes and colours ------------------------------------------------------------------

bool code_theme_is_dark(int theme_index) {
  return theme_index == 0 || theme_index == 1 || theme_index == 2 || theme_index == 5;
}

std::string code_theme_name(int theme_index) {
  switch (theme_index) {
    case 5: return "Solarized Dark";
    case 6: return "Solarized Light";
    case 3:
    case 4: return "Solarized Light";  // the light themes we do not ship
    default: return "base16-mocha.dark";
  }
}

namespace {

constexpr Rgba UNKNOWN_ON_DARK{220, 220, 220, 255};
constexpr Rgba UNKNOWN_ON_LIGHT{96, 96, 96, 255};

Rgba to_rgba(QRgb c) {
  return Rgba{static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c)), 255};
}

KSH::Theme code_theme(int theme_index) {
  const KSH::Repository& repo = *syntax_assets().repository;
  KSH::Theme theme = repo.theme(QString::fromStdString(code_theme_name(theme_index)));
  if (theme.isValid()) return theme;
  return repo.defaultTheme(code_theme_is_dark(theme_index) ? KSH::Repository::DarkTheme
                                                           : KSH::Repository::LightTheme);
}

enum class Colouring : uint8_t {
  Unknown,  // no definition by name or extension: grey
  Flat,     // known, but the engine adds nothing ("Plain Text"): the theme's text colour
  Engine,   // highlighted line by line
};

struct Resolved {
  Colouring colouring = Colouring::Unknown;
  KSH::Definition definition;
};

// By name, else by a file extension equal to the name (as the engine's own look-up does).
Resolved resolve_language(const std::string& language) {
  const SyntaxDefinition* def = find_syntax_by_name(language);
  if (!def) def = find_syntax_by_extension(language);
  if (!def || def->engine_name.empty()) return {};
  // The engine's empty definition colours nothing: every line in the theme's text colour.
  if (def->engine_name == "None") return {Colouring::Flat, {}};
  KSH::Definition engine = syntax_assets().repository->definitionForName(QString::fromStdString(def->engine_name));
  if (!engine.isValid()) return {};
  return {Colouring::Engine, engine};
}

// ---- 2. LineHighlighter ---------------------------------------------------------------------

class LineHighlighter final : public KSH::AbstractHighlighter {
 public:
  void configure(const KSH::Definition& definition, const KSH::Theme& theme) {
    setDefinition(definition);
    setTheme(theme);
    colors_.clear();
    normal_ = to_rgba(theme.textColor(KSH::Theme::Normal));
  }
  Rgba normal() const { return normal_; }

  // Highlights one line (its bytes without the line feed) from `start`; fills `spans` so that
  // they cover every byte, and returns the state at the next line's start.
  KSH::State run(std::string_view line, const KSH::State& start, std::vector<ColorSpan>& spans) {
    std::string_view content = line;
    // The engine sees lines without their terminator; the carriage return is coloured as text.
    if (content.ends_with('\r')) content.remove_suffix(1);
    utf8_to_utf16(content, utf16_);
    pieces_.clear();
    QStringView view(utf16_.units.data(), static_cast<qsizetype>(utf16_.units.size()));
    KSH::State end = highlightLine(view, start);
    to_spans(static_cast<uint32_t>(line.size()), spans);
    return end;
  }

 protected:
  void applyFormat(int offset, int length, const KSH::Format& format) override {
    if (length <= 0) return;
    pieces_.push_back(Piece{offset, length, color_of(format)});
  }

 private:
  struct Piece {
    int offset;
    int length;
    Rgba color;
  };

  Rgba color_of(const KSH::Format& format) {
    if (!format.isValid()) return normal_;
    auto it = colors_.find(format.id());
    if (it != colors_.end()) return it->second;
    QColor c = format.textColor(theme());
    Rgba rgba = c.isValid() ? to_rgba(c.rgb()) : normal_;
    colors_.emplace(format.id(), rgba);
    return rgba;
  }

  void to_spans(uint32_t line_bytes, std::vector<ColorSpan>& spans) const {
    spans.clear();
    auto push = [&](uint32_t b, uint32_t e, Rgba c) {
      if (e <= b) return;
      if (!spans.empty() && spans.back().end == b && spans.back().color == c)
        spans.back().end = e;
      else
        spans.push_back(ColorSpan{b, e, c});
    };
    const auto n16 = static_cast<long long>(utf16_.units.size());
    uint32_t cursor = 0;
    for (const Piece& p : pieces_) {
      long long from = std::clamp<long long>(p.offset, 0, n16);
      long long to = std::clamp<long long>(static_cast<long long>(p.offset) + p.length, from, n16);
      uint32_t b = std::max(utf16_.byte_of[static_cast<size_t>(from)], cursor);
      uint32_t e = utf16_.byte_of[static_cast<size_t>(to)];
      if (e <= b) continue;  // overlaps what an earlier piece coloured
      push(cursor, b, normal_);
      push(b, e, p.color);
      cursor = e;
    }
    push(cursor, line_bytes, normal_);
  }

  std::vector<Piece> pieces_;
  Utf16Line utf16_;
  std::unordered_map<quint16, Rgba> colors_;
  Rgba normal_;
};

// A line's bytes without its line feed (clamped, so line starts that lag the text cannot
// reach past it).
std::string_view line_text(const Document& doc, size_t line) {
  const size_t size = doc.text.size();
  size_t begin = std::min<size_t>(doc.line_starts[line], size);
  size_t end = line + 1 < doc.line_starts.size() ? doc.line_starts[line + 1] - 1 : size;
  end = std::clamp(end, begin, size);
  return std::string_view(doc.text).substr(begin, end - begin);
}

}  // namespace

// ---- 3. HighlightCache ----------------------------------------------------------------------

class HighlightCache {
 public:
  struct Line {
    KSH::State start;  // the engine's state where this line starts
    std::vector<ColorSpan> spans;
    bool valid = false;  // spans and the next line's start follow from `start` and the text
  };

  // What the cache was built for; any change starts over.
  std::string language;
  int theme_index = -1;
  bool plain = false;
  bool keyed = false;

  Colouring colouring = Colouring::Unknown;
  Rgba fallback;
  LineHighlighter highlighter;
  std::vector<Line> lines;
  size_t first_invalid = 0;  // every line before it is valid
  uint64_t revision = 0;     // the document revision the lines describe
  size_t text_size = 0;
  uint64_t work = 0;         // lines run through the engine

  void rekey(const Document& doc, const LayoutInputs& inputs, bool is_plain) {
    language = inputs.language;
    theme_index = inputs.theme_index;
    plain = is_plain;
    keyed = true;
    lines.clear();
    lines.shrink_to_fit();
    colouring = Colouring::Unknown;
    if (is_plain) {
      fallback = inputs.text_color;
      return;
    }
    Resolved resolved = resolve_language(language);
    colouring = resolved.colouring;
    KSH::Theme theme = code_theme(theme_index);
    if (colouring == Colouring::Unknown) {
      fallback = code_theme_is_dark(theme_index) ? UNKNOWN_ON_DARK : UNKNOWN_ON_LIGHT;
      return;
    }
    fallback = to_rgba(theme.textColor(KSH::Theme::Normal));
    if (colouring == Colouring::Engine) {
      highlighter.configure(resolved.definition, theme);
      reset(doc);
    }
  }

  void reset(const Document& doc) {
    lines.clear();
    lines.resize(doc.line_starts.size());
    first_invalid = 0;
    revision = doc.revision;
    text_size = doc.text.size();
  }

  // Replays the document's edits since `revision`, invalidating the lines they touched.
  void sync(const Document& doc) {
    if (revision == doc.revision) {
      if (text_size != doc.text.size() || lines.size() != doc.line_starts.size()) reset(doc);
      return;
    }
    const auto& changes = doc.changes;
    auto it = std::find_if(changes.begin(), changes.end(), [&](const TextChange& c) { return c.revision > revision; });
    // An older entry still present, or a log never trimmed, means nothing we need was dropped.
    bool reaches = it != changes.begin() || changes.size() < TEXT_CHANGE_LOG ||
                   (it != changes.end() && it->revision == revision + 1);
    if (!reaches || !replay(doc, it, changes.end())) reset(doc);
  }

  // Highlights invalid lines in order up to `last_line` until `deadline`.
  bool run(const Document& doc, size_t last_line, std::chrono::steady_clock::time_point deadline) {
    const size_t n = lines.size();
    if (n == 0) return true;
    const size_t last = std::min(last_line, n - 1);
    size_t i = first_invalid;
    while (i < n && lines[i].valid) ++i;
    bool first = true;
    while (i <= last) {
      if (!first && std::chrono::steady_clock::now() >= deadline) {
        first_invalid = i;
        return false;
      }
      first = false;
      Line& line = lines[i];
      KSH::State end = highlighter.run(line_text(doc, i), line.start, line.spans);
      line.valid = true;
      ++work;
      ++i;
      if (i == n) break;
      Line& next = lines[i];
      if (next.valid && next.start == end) {
        // The state is where it was: the lines after are still right up to the next edit.
        while (i < n && lines[i].valid) ++i;
        continue;
      }
      next.start = std::move(end);
      next.valid = false;
      next.spans.clear();
    }
    first_invalid = i;
    return true;
  }

 private:
  template <typename It>
  bool replay(const Document& doc, It it, It end) {
    // Fold every change into one edited byte range: [lo, new_hi) of the current text replaced
    // a range of the text we knew; everything before lo and after new_hi is unchanged.
    bool any = false;
    size_t lo = 0, new_hi = 0;
    size_t size = text_size;
    for (; it != end; ++it) {
      const TextChange& c = *it;
      if (c.pos > size || c.removed > size - c.pos) return false;
      if (!any) {
        lo = c.pos;
        new_hi = c.pos + c.inserted;
        any = true;
      } else {
        size_t e = std::max(new_hi, c.pos + c.removed);
        new_hi = e - c.removed + c.inserted;
        lo = std::min(lo, c.pos);
      }
      size = size - c.removed + c.inserted;
    }
    if (size != doc.text.size()) return false;
    revision = doc.revision;
    if (!any) return lines.size() == doc.line_starts.size();

    // Lines starting at or before lo are the same; so are lines starting after the edited end.
    const auto& ls = doc.line_starts;
    const size_t n_new = ls.size();
    const size_t n_old = lines.size();
    const size_t a = static_cast<size_t>(std::upper_bound(ls.begin(), ls.end(), lo) - ls.begin()) - 1;
    const size_t b_new = static_cast<size_t>(std::upper_bound(ls.begin(), ls.end(), new_hi) - ls.begin()) - 1;
    const size_t after = n_new - 1 - b_new;
    if (n_old == 0 || after > n_old - 1) return false;
    const size_t b_old = n_old - 1 - after;
    if (b_old < a || a >= n_old) return false;
    const size_t old_count = b_old - a + 1;
    const size_t new_count = b_new - a + 1;
    if (new_count > old_count)
      lines.insert(lines.begin() + static_cast<long>(a + old_count), new_count - old_count, Line{});
    else if (new_count < old_count)
      lines.erase(lines.begin() + static_cast<long>(a + new_count), lines.begin() + static_cast<long>(a + old_count));
    // Line a keeps its start state: nothing before it changed.
    for (size_t i = a; i < a + new_count; ++i) {
      lines[i].valid = false;
      lines[i].spans.clear();
    }
    first_invalid = std::min(first_invalid, a);
    text_size = size;
    return lines.size() == n_new;
  }
};

// ---- 4. entry points ------------------------------------------------------------------------

bool update_highlighting(Document& doc, const LayoutInputs& inputs, size_t last_line,
                         std::chrono::microseconds budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  if (!doc.highlight) doc.highlight = std::make_shared<HighlightCache>();
  HighlightCache& cache = *doc.highlight;
  const bool plain = inputs.plain || is_plain_size(doc.text.size());
  if (!cache.keyed || cache.language != inputs.language || cache.theme_index != inputs.theme_index ||
      cache.plain != plain) {
    cache.rekey(doc, inputs, plain);
  }
  if (cache.plain) cache.fallback = inputs.text_color;
  if (cache.colouring != Colouring::Engine || cache.plain) return true;
  cache.sync(doc);
  return cache.run(doc, last_line, deadline);
}

std::span<const ColorSpan> highlighted_line(const Document& doc, size_t line, bool* ready) {
  const HighlightCache* cache = doc.highlight.get();
  bool ok = cache && cache->keyed && !cache->plain && cache->colouring == Colouring::Engine &&
            cache->revision == doc.revision && line < cache->lines.size() && cache->lines[line].valid &&
            line < cache->first_invalid;  // past it a line's start state is not confirmed yet
  if (ready) *ready = ok;
  if (!ok) return {};
  return cache->lines[line].spans;
}

uint64_t lines_highlighted(const Document& doc) { return doc.highlight ? doc.highlight->work : 0; }

Rgba fallback_color(const Document& doc, const LayoutInputs& inputs) {
  if (inputs.plain || is_plain_size(doc.text.size())) return inputs.text_color;
  const HighlightCache* cache = doc.highlight.get();
  if (cache && cache->keyed && !cache->plain && cache->language == inputs.language &&
      cache->theme_index == inputs.theme_index)
    return cache->fallback;
  if (resolve_language(inputs.language).colouring == Colouring::Unknown)
    return code_theme_is_dark(inputs.theme_index) ? UNKNOWN_ON_DARK : UNKNOWN_ON_LIGHT;
  return to_rgba(code_theme(inputs.theme_index).textColor(KSH::Theme::Normal));
}

std::vector<std::vector<ColorSpan>> highlight_whole_text(std::string_view text, const std::string& language,
                                                         int theme_index) {
  std::vector<std::vector<ColorSpan>> out;
  if (is_plain_size(text.size())) return out;
  Resolved resolved = resolve_language(language);
  if (resolved.colouring != Colouring::Engine) return out;
  LineHighlighter highlighter;
  highlighter.configure(resolved.definition, code_theme(theme_index));
  KSH::State state;
  size_t begin = 0;
  for (;;) {
    size_t nl = text.find('\n', begin);
    std::string_view line = text.substr(begin, nl == std::string_view::npos ? std::string_view::npos : nl - begin);
    out.emplace_back();
    state = highlighter.run(line, state, out.back());
    if (nl == std::string_view::npos) break;
    begin = nl + 1;
  }
  return out;
}

}  // namespace tarn
