/*
 * Brings a document's Markdown preview up to date in bounded steps: text is parsed into a model,
 * the model is laid out, and pictures are loaded beside both. The parse also fills `image_keys`,
 * which tie the model's image indexes to entries in `images`; the layout asks those entries for
 * sizes. Starting a load puts its key in `loading`, and settling takes the result and bumps
 * `images_ready`, so a layout key carrying the new count leads to another layout. Restarting a
 * parse or layout resets its progress, but pictures and code colours outlive it until the new run
 * shows which are still used.
 */
#include "viewers/markdown_cache.h"

#include <algorithm>

#include "core/lower_case.h"
#include "syntax/language.h"
#include "syntax/syntax_catalogue.h"
#include "viewers/markdown_links.h"
#include "viewers/picture_load.h"

namespace tarn {
namespace {

// Passed as the deleter next to the `new` in markdown_cache_of, so allocation and release stay
// together.
void destroy_cache(MarkdownCache* cache) { delete cache; }

bool is_svg_path(const std::filesystem::path& p) {
  std::string ext = lower_case(p.extension().string());
  return ext == ".svg" || ext == ".svgz";
}

}  // namespace

MarkdownCache& markdown_cache_of(Document& doc) {
  if (!doc.markdown_cache) doc.markdown_cache = MarkdownCacheRef(new MarkdownCache(), MarkdownCacheDeleter{destroy_cache});
  return *doc.markdown_cache;
}

std::optional<std::chrono::milliseconds> markdown_parse_wait(MarkdownCache& cache, const Document& doc,
                                                             std::chrono::steady_clock::time_point now) {
  // The first parse does not wait, since there is no earlier page to show meanwhile.
  if (cache.parses == 0 || cache.revision == doc.revision || doc.text.size() <= MARKDOWN_SETTLE_BYTES) return std::nullopt;
  // Each newly seen revision restarts the clock: revisions seen at 0 and 200 ms make the parse due
  // at 450 ms, not 250.
  if (cache.seen_revision != doc.revision) {
    cache.seen_revision = doc.revision;
    cache.seen_at = now;
  }
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - cache.seen_at);
  if (waited >= MARKDOWN_SETTLE) return std::nullopt;
  return MARKDOWN_SETTLE - waited;
}

std::optional<std::chrono::milliseconds> markdown_layout_wait(MarkdownCache& cache, const MarkdownLayoutKey& key,
                                                              size_t text_bytes,
                                                              std::chrono::steady_clock::time_point now) {
  if (!cache.layout_key || text_bytes <= MARKDOWN_SETTLE_BYTES) return std::nullopt;
  // Gives the new key the old width: if the two still differ, something other than the width
  // changed and the layout is due at once.
  MarkdownLayoutKey same_width = key;
  same_width.width = cache.layout_key->width;
  if (same_width != *cache.layout_key || key.width == cache.layout_key->width) return std::nullopt;
  if (cache.seen_width != key.width) {
    cache.seen_width = key.width;
    cache.width_seen_at = now;
  }
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - cache.width_seen_at);
  if (waited >= MARKDOWN_SETTLE) return std::nullopt;
  return MARKDOWN_SETTLE - waited;
}

bool refresh_markdown_doc(MarkdownCache& cache, const Document& doc, size_t* budget) {
  auto folder = document_folder(doc.path);
  bool started = false;
  // The count is tested as well because a document's revision could equal the cache's initial 0. A
  // changed folder needs a new parse even for the same text, since image paths are resolved
  // against it.
  if (cache.revision != doc.revision || cache.parses == 0 || cache.folder != folder) {
    cache.doc = MarkdownDoc{};
    cache.parse = MarkdownParse{};
    cache.revision = doc.revision;
    cache.folder = folder;
    ++cache.parses;
    // Only the keys go, as they are indexed like the model's images; `images` itself stays, so
    // pictures already loaded need no second decode.
    cache.image_keys.clear();
    started = true;
  }
  if (cache.parse.done) return started;
  ++cache.work_steps;
  size_t unbounded = SIZE_MAX;
  parse_markdown_step(doc.text, cache.parse, cache.doc, budget ? *budget : unbounded);
  // The keys of the pictures parsed now. A picture tried before (loaded, loading or failed)
  // that the new text still shows is kept; the others go once the parse is done.
  for (size_t i = cache.image_keys.size(); i < cache.doc.images.size(); ++i) {
    auto file = resolve_image(cache.doc.images[i], folder);
    std::string key = file ? file->string() : std::string();
    // Stamps a known picture with the current parse, which is what spares it from the erase below.
    if (!key.empty())
      if (auto it = cache.images.find(key); it != cache.images.end()) it->second.parse = cache.parses;
    // Empty keys are pushed too: position i must match `doc.images[i]`, and the loop resumes at
    // this vector's size on the next step.
    cache.image_keys.push_back(std::move(key));
  }
  // Waits for the end of the parse, because a picture further down has not been stamped before its
  // part of the text is reached.
  if (cache.parse.done) std::erase_if(cache.images, [&](const auto& entry) { return entry.second.parse != cache.parses; });
  return started;
}

// Tries the alias table, then file extensions, then language names, all in lower case: "C++"
// becomes "c++", then "cpp", which is looked up as an extension. "text" and "plaintext" map to an
// empty extension and so give no language.
std::optional<std::string> code_fence_language(std::string_view info) {
  if (info.empty()) return std::nullopt;
  std::string word = lower_case(info);
  struct Alias {
    std::string_view name, extension;
  };
  // Names people write after a fence that are not file extensions.
  static constexpr Alias aliases[] = {
      {"c++", "cpp"},     {"python", "py"},    {"python3", "py"},  {"shell", "sh"},    {"bash", "sh"},
      {"zsh", "zsh"},     {"console", "sh"},   {"javascript", "js"}, {"typescript", "ts"}, {"rust", "rs"},
      {"golang", "go"},   {"ruby", "rb"},      {"markdown", "md"}, {"yml", "yaml"},    {"csharp", "cs"},
      {"c#", "cs"},       {"kotlin", "kt"},    {"perl", "pl"},     {"haskell", "hs"},  {"objc", "m"},
      {"dockerfile", "Dockerfile"}, {"make", "Makefile"}, {"makefile", "Makefile"}, {"text", ""}, {"plaintext", ""},
  };
  std::string_view ext = word;
  for (const Alias& a : aliases)
    if (a.name == word) ext = a.extension;
  if (ext.empty()) return std::nullopt;
  if (const SyntaxDefinition* d = find_syntax_by_extension(ext)) return d->name;
  // Reached by words that are no known extension; the name is returned in the catalogue's own
  // spelling, not the fence's.
  for (const std::string& name : language_names())
    if (lower_case(name) == word) return name;
  return std::nullopt;
}

const std::vector<std::vector<ColorSpan>>& markdown_code_colors(MarkdownCache& cache, const std::string& info,
                                                                const std::string& code, bool dark) {
  std::string key;
  key.reserve(info.size() + code.size() + 3);
  key += dark ? 'd' : 'l';
  key += info;
  // Separates info from code, so "c" with "pp" and "cp" with "p" get different keys.
  key += '\0';
  key += code;
  auto it = cache.code_colors.find(key);
  if (it != cache.code_colors.end()) return it->second;
  std::vector<std::vector<ColorSpan>> colors;
  if (auto language = code_fence_language(info)) colors = highlight_whole_text(code, *language, code_theme_index(dark));
  // An unknown language is stored with empty colours too, so the search is not repeated. The
  // reference points into the map and must not be kept past the start of a new layout, which moves
  // the colours out.
  return cache.code_colors.emplace(std::move(key), std::move(colors)).first->second;
}

bool refresh_markdown_layout(MarkdownCache& cache, const MarkdownLayoutKey& key, MarkdownMeasure measure,
                             float max_image_width, size_t* budget) {
  bool started = false;
  if (cache.layout_key != key) {
    MarkdownLayoutKey look = key;  // the key with the layout's glyphs and pictures
    if (cache.layout_key) {
      look.fonts = cache.layout_key->fonts;
      look.images_ready = cache.layout_key->images_ready;
    }
    // True when only glyphs or pictures differ and a layout is still under way. The stored key is
    // left as it was, so the difference is found again once that layout is done and starts the
    // next one.
    const bool waits = cache.layout_key == look && !cache.layout_run.done;
    if (!waits) {
      cache.layout_key = key;
      cache.layout_run = MarkdownLayoutRun{};
      // Only the colours the new layout uses are kept.
      for (auto& [k, colors] : cache.code_colors) cache.earlier_code_colors.insert_or_assign(k, std::move(colors));
      // The values were moved out above. Colours left over from a layout that was cut off remain
      // in `earlier_code_colors` beside them and can still be taken.
      cache.code_colors.clear();
      ++cache.layouts;
      started = true;
    }
  }
  if (cache.layout_run.done) return started;
  ++cache.work_steps;
  // Gives no size until a texture exists. Wide pictures keep their proportions: 1600 × 800 with a
  // maximum of 800 becomes 800 × 400.
  measure.image_size = [&cache, max_image_width](int32_t index) -> std::optional<ImageSize> {
    const PreviewImage* img = markdown_image(cache, index);
    if (!img || !img->texture || img->width <= 0 || img->height <= 0) return std::nullopt;
    float w = img->width, h = img->height;
    if (max_image_width > 0 && w > max_image_width) {
      h = h * max_image_width / w;
      w = max_image_width;
    }
    return ImageSize{w, h};
  };
  const bool dark = cache.layout_key->dark;
  measure.code_colors = [&](const std::string& info, const std::string& code) {
    // Must be built exactly as in markdown_code_colors, or colours moved across under this key
    // would not be found there.
    std::string k;
    k += dark ? 'd' : 'l';
    k += info;
    k += '\0';
    k += code;
    auto it = cache.earlier_code_colors.find(k);
    if (it != cache.earlier_code_colors.end()) {
      cache.code_colors.insert_or_assign(std::move(k), std::move(it->second));
      cache.earlier_code_colors.erase(it);
    }
    return markdown_code_colors(cache, info, code, dark);
  };
  size_t unbounded = SIZE_MAX;
  layout_markdown_step(cache.doc, cache.parse.done, cache.layout_key->width, measure, cache.layout, cache.layout_run,
                       budget ? *budget : unbounded);
  // Whatever the finished layout did not take belongs to blocks no longer on the page.
  if (cache.layout_run.done) cache.earlier_code_colors.clear();
  return started;
}

bool markdown_complete(const MarkdownCache& cache) { return cache.parse.done && cache.layout_run.done; }

float markdown_page_height(const MarkdownCache& cache, size_t text_bytes) {
  const float laid = cache.layout.height;
  // The last two tests also keep the estimate from dividing by zero blocks or scaling a page with
  // nothing laid out.
  if (markdown_complete(cache) || cache.doc.blocks.empty() || cache.layout_run.next_block == 0) return laid;
  // The share of the text behind the blocks laid out, taking the parsed blocks as even.
  const double share = static_cast<double>(cache.parse.parsed) / static_cast<double>(std::max<size_t>(text_bytes, 1)) *
                       static_cast<double>(cache.layout_run.next_block) / static_cast<double>(cache.doc.blocks.size());
  if (share <= 0.0) return laid;
  // With 400 of 1000 bytes parsed and 50 of 100 blocks laid out the share is 0.2, so 300 points
  // laid out give about 1500. The result is at least the height already laid out.
  return std::max(laid, static_cast<float>(laid / std::min(1.0, share)));
}

const PreviewImage* markdown_image(const MarkdownCache& cache, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= cache.image_keys.size()) return nullptr;
  const std::string& key = cache.image_keys[static_cast<size_t>(index)];
  if (key.empty()) return nullptr;
  auto it = cache.images.find(key);
  return it == cache.images.end() ? nullptr : &it->second;
}

namespace {

PreviewImage* image_of_key(MarkdownCache& cache, const std::string& key) {
  auto it = cache.images.find(key);
  return it == cache.images.end() ? nullptr : &it->second;
}

// The picture's file now, and why it cannot be decoded when that is already clear.
PictureFileState file_state_of(const std::filesystem::path& file, std::optional<std::string>& refused) {
  Result<FileInfo> info = file_info(file);
  // A failed query gives the default state, so the same failure next time compares equal and
  // causes no new try.
  if (!info) {
    refused = info.error();
    return {};
  }
  if (!info->is_regular) refused = "not a regular file";
  return PictureFileState{info->exists, info->size, info->modified};
}

}  // namespace

void start_markdown_images(MarkdownCache& cache, const std::vector<int32_t>& wanted, const GuiContextRef& ctx,
                           std::chrono::steady_clock::time_point now, size_t max_running) {
  // Drops keys whose entry a parse has erased or whose load is over; they would otherwise count
  // against `max_running`.
  std::erase_if(cache.loading, [&](const std::string& key) {
    const PreviewImage* img = image_of_key(cache, key);
    return !img || !img->loading;
  });
  size_t looks = 0;  // failed pictures looked at again
  for (int32_t index : wanted) {
    if (index < 0 || static_cast<size_t>(index) >= cache.image_keys.size()) continue;
    const std::string& key = cache.image_keys[static_cast<size_t>(index)];
    if (key.empty()) continue;  // not a local file
    // Leaves an existing entry untouched, with its tries and error.
    auto [it, added] = cache.images.try_emplace(key);
    PreviewImage& img = it->second;
    if (added) {
      img.file = key;
      img.parse = cache.parses;
    }
    if (img.loading || img.texture) continue;
    // Entries being loaded or shown were skipped above, so an earlier try here means a failure.
    const bool failed = img.tries > 0;
    // A new text revision lifts the one-second pause, but not the limit on looks per frame.
    if (failed && ((img.looked_revision == cache.revision && now - img.looked_at < MARKDOWN_PICTURE_LOOK_AGAIN) ||
                   looks >= MARKDOWN_PICTURE_LOOKS_PER_FRAME))
      continue;
    looks += failed ? 1 : 0;
    std::optional<std::string> refused;
    const PictureFileState file = file_state_of(img.file, refused);
    // Same file as at the failure: only the look is recorded, which restarts the pause, while the
    // error stands and no try is counted.
    if (failed && file == img.tried_file) {
      img.looked_revision = cache.revision;
      img.looked_at = now;
      continue;
    }
    // Waits for the helper to be free (looked at again on the next frame that wants it).
    if (!refused && cache.loading.size() >= max_running) continue;
    // Recorded before the outcome is known, so refusals and failed starts count as tries. The file
    // state predates the decode: if that fails and the file was written meanwhile, the next look
    // sees a difference and tries again.
    ++img.tries;
    img.tried_file = file;
    img.looked_revision = cache.revision;
    img.looked_at = now;
    // Also clears the error of an earlier try when the file is now acceptable.
    img.error = refused;
    if (refused) continue;
    PictureLoadRequest request;
    // The helper scales a large picture down to what a preview shows: the full one never
    // crosses into the editor.
    request.command =
        picture_decoder_command(is_svg_path(img.file) ? PictureKind::Svg : PictureKind::Still, PREVIEW_IMAGE_SIDE);
    request.file = img.file;
    request.file_limit = VIEWER_FILE_LIMIT;
    auto load = start_picture_load(std::move(request), ctx);
    if (!load) {
      img.error = load.error();
      continue;
    }
    img.loading = std::move(load).value();
    cache.loading.push_back(key);
  }
}

// The predicate does the settling: returning true drops the key from `loading`, while a decode not
// yet finished returns false and is asked again on the next call.
bool settle_markdown_images(MarkdownCache& cache, const MarkdownUploader& upload) {
  bool sized = false;
  std::erase_if(cache.loading, [&](const std::string& key) {
    PreviewImage* found = image_of_key(cache, key);
    if (!found || !found->loading) return true;
    PreviewImage& img = *found;
    auto outcome = img.loading->try_take();
    if (!outcome) return false;
    img.loading.reset();
    if (!*outcome) {
      img.error = outcome->error();
      return true;
    }
    DecodedPicture& pic = outcome->value();
    if (pic.frames.empty()) {
      img.error = "empty picture";
      return true;
    }
    const RgbaImage& frame = pic.frames.front().image;
    // Without an uploader the texture is null and the picture is recorded as failed.
    img.texture = upload ? upload(frame, "md_" + img.file.filename().string()) : nullptr;
    img.width = static_cast<float>(pic.width);
    img.height = static_cast<float>(pic.height);
    if (!img.texture) img.error = "cannot upload the picture";
    else sized = true;
    return true;
  });
  // Bumped once per call however many pictures arrived, so one new layout can take them all in.
  if (sized) ++cache.images_ready;
  return sized;
}

bool markdown_images_pending(const MarkdownCache& cache) {
  for (const std::string& key : cache.loading) {
    auto it = cache.images.find(key);
    if (it != cache.images.end() && it->second.loading) return true;
  }
  for (int32_t index : cache.wanted_images) {
    const PreviewImage* img = markdown_image(cache, index);
    // No tries yet means start_markdown_images made the entry but found no free helper. Failed
    // pictures have tries and do not count as pending.
    if (img && img->tries == 0) return true;
  }
  return false;
}

}  // namespace tarn
