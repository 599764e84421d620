// The fold-region finders over any text: the lines read through a document's line index are
// the lines cut one by one, every finder gives the same regions over both, every region lies
// inside the text, and the document keeps exactly those regions. Folding any of them and
// unfolding them again (newest first) gives back every byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/document_edit.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "fuzz/fuzz_check.h"

namespace {

void check_regions(const std::vector<tarn::FoldRegion>& regions, size_t lines) {
  for (const tarn::FoldRegion& r : regions) FUZZ_CHECK(r.start_line >= 1 && r.start_line < r.end_line && r.end_line <= lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  fuzz::InputReader in(data, size);
  static constexpr std::string_view LANGUAGES[] = {"C++", "Python", "Markdown", "YAML", "Plain Text"};
  const std::string_view language = LANGUAGES[in.byte() % 5];
  const uint8_t fold_mask = in.byte();
  const std::string text(in.rest());

  Document doc;
  doc.language = std::string(language);
  set_text_as_saved(doc, text);
  const std::vector<std::string_view> cut = split_fold_lines(doc.text);
  const FoldLines by_cut(cut);
  const FoldLines by_index(doc.text, doc.line_starts);
  FUZZ_CHECK(by_cut.size() == by_index.size());
  for (size_t i = 0; i < by_cut.size(); ++i) FUZZ_CHECK(by_cut[i] == by_index[i]);

  const size_t lines = by_cut.size();
  for (auto finder : {brace_fold_regions, indentation_fold_regions, heading_fold_regions}) {
    const std::vector<FoldRegion> regions = finder(by_cut);
    check_regions(regions, lines);
    FUZZ_CHECK(regions == finder(by_index));
  }
  const std::vector<FoldRegion> regions = find_fold_regions(by_cut, language);
  check_regions(regions, lines);
  recompute_document_lines(doc);
  FUZZ_CHECK(doc.fold_regions == regions);

  // Fold a few of them (a text with carriage returns comes back with "\n" line ends only).
  if (text.find('\r') != std::string::npos) return 0;
  std::vector<FoldRegion> chosen;
  for (size_t i = 0; i < regions.size() && i < 8; ++i)
    if (fold_mask & (1u << i)) chosen.push_back(regions[i]);
  fold_regions_into(doc, chosen);
  FUZZ_CHECK(expanded_text(doc) == text);
  FUZZ_CHECK(expanded_text_equals(doc, text));
  FUZZ_CHECK(!is_modified(doc));
  while (!doc.folded_blocks.empty()) FUZZ_CHECK(unfold_block(doc, doc.folded_blocks.size() - 1));
  FUZZ_CHECK(doc.text == text);
  return 0;
}
