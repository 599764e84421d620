// The pixels an SVG drawing may hold while librsvg renders it in the picture helper. librsvg
// allocates far more than the drawing's own pixmap, and nothing in the file says how much
// without laying the drawing out: every filter primitive, group layer, mask and pattern tile
// is a cairo image surface (filters and layers as large as the pixmap, pattern tiles as large
// as the drawing's transforms make them), and every picture embedded as a data: URL is decoded
// by gdk-pixbuf at the size its own header declares.
//
// So the helper sees each request before it is met: while a SvgSurfaceBudget is open, the
// pixel buffers pixman allocates for cairo and the bytes handed to a gdk-pixbuf loader go
// through hooks of ours (svg_surface_budget.cpp), which refuse a request that would pass the
// budget before anything is allocated. A refused request fails the render, or leaves the
// embedded picture out, and the scope reports it so that the drawing as a whole is refused.
// The hooks take the place of pixman's and gdk-pixbuf's functions by ELF symbol interposition
// in an executable that links this file and exports them (tarn-decode asks for it in
// CMakeLists.txt; the editor never links it); outside an open budget they only pass the calls
// on. Where a system binds library calls otherwise (macOS's two-level names) the hooks never run
// and the helper's address-space limit alone bounds a render.
// No ImGui here.
#pragma once
#include <cstdint>
#include <string_view>

namespace tarn {

// What becomes of a picture embedded in a drawing, judged by its first bytes.
enum class EmbeddedPicture : uint8_t {
  Decode,   // a format we read whose pixels fit what is left of the budget, or an SVG drawing
            // (whose own surfaces are counted as it renders)
  LeaveOut, // a format whose size we cannot read before it is decoded: not decoded at all
  Refuse,   // it declares more pixels than are left: the drawing is refused
};

// `pixels_free`: what the budget still allows. The picture is held twice on its way (gdk-pixbuf's
// pixels, then librsvg's surface of them), so it must fit twice.
EmbeddedPicture judge_embedded_picture(std::string_view bytes, uint64_t pixels_free);

// Counts pixel buffers while it is open; one at a time per process (the helper renders one
// drawing). Surfaces still alive when it closes stay counted until they are freed.
class SvgSurfaceBudget {
 public:
  explicit SvgSurfaceBudget(uint64_t limit_pixels);
  ~SvgSurfaceBudget();
  SvgSurfaceBudget(const SvgSurfaceBudget&) = delete;
  SvgSurfaceBudget& operator=(const SvgSurfaceBudget&) = delete;

  // Whether a request was refused since the scope opened.
  bool refused() const;
  // The most pixels held at once since the scope opened.
  uint64_t peak_pixels() const;
  // Whether the hooks have seen any request in this process (false where they are not
  // interposed).
  static bool hooks_seen();
};

}  // namespace tarn
