// What a character none of our fonts has costs the frame that first shows it: the system's font
// list read and sorted (once per spacing), a look-up once the list is read (a character some
// installed font has, and one none has), and the first glyph drawn from an installed font
// (look-up, opening the file, rasterising) next to one of our own fonts. The one-time read is
// the figure to watch: it lands in a single frame. Run from a Release build:
//   build-*/bench/font_fallback_bench
#include <benchmark/benchmark.h>

#include "platform/font_finder/font_finder.h"
#include "ui/glyphs/glyph_raster.h"
#include "ui/glyphs/glyphs.h"

namespace tarn {
namespace {

// A fresh finder each time: fontconfig's configuration, caches and the sorted list.
void BM_FirstLookUpReadsTheFontList(benchmark::State& state) {
  const auto spacing = static_cast<FontSpacing>(state.range(0));
  for (auto _ : state) {
    FontFinder finder;
    benchmark::DoNotOptimize(finder.font_for(U'\u6F22', spacing));
  }
  state.SetLabel(spacing == FontSpacing::Monospace ? "monospace" : "proportional");
}
BENCHMARK(BM_FirstLookUpReadsTheFontList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LaterLookUp(benchmark::State& state) {
  FontFinder finder;
  const char32_t cp = state.range(0) ? U'\uD55C' : U'\u0378';  // Hangul, or unassigned
  finder.font_for(cp, FontSpacing::Monospace);
  for (auto _ : state) benchmark::DoNotOptimize(finder.font_for(cp, FontSpacing::Monospace));
  state.SetLabel(state.range(0) ? "an installed font has it" : "no font has it");
}
BENCHMARK(BM_LaterLookUp)->Arg(1)->Arg(0);

// Faces made anew each time, so the installed font is looked up and opened again.
void BM_FirstGlyphFromAnInstalledFont(benchmark::State& state) {
  const FontPaths paths = default_font_paths();
  const char32_t cp = state.range(0) ? U'\u6F22' : U'M';
  for (auto _ : state) {
    FontFaces faces(paths);
    benchmark::DoNotOptimize(faces.render(cp, FontRole::Mono, 14.0f));
  }
  state.SetLabel(state.range(0) ? "CJK from an installed font" : "Latin from our own font");
}
BENCHMARK(BM_FirstGlyphFromAnInstalledFont)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn
