#include "app/frame_presenter.h"

#define GLFW_INCLUDE_GLEXT
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

#include "app/draw_record.h"
#include "platform/present/present.h"

namespace tarn {
namespace {

// Framebuffer objects are core in OpenGL 3 but not in the 1.x symbols libGL exports everywhere.
struct FboApi {
  PFNGLGENFRAMEBUFFERSPROC gen_framebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bind_framebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status = nullptr;
  PFNGLGENRENDERBUFFERSPROC gen_renderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC delete_renderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bind_renderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blit_framebuffer = nullptr;
};
FboApi gl;

template <class F>
bool load(F& fn, const char* name) {
  fn = reinterpret_cast<F>(glfwGetProcAddress(name));
  return fn != nullptr;
}

// The command clip rectangle that makes the backend's scissor exactly `r` (framebuffer pixels).
ImVec4 clip_for(const ImDrawData& data, const PixelRect& r) {
  const ImVec2 off = data.DisplayPos, scale = data.FramebufferScale;
  return ImVec4(float(r.x0) / scale.x + off.x, float(r.y0) / scale.y + off.y, float(r.x1) / scale.x + off.x,
                float(r.y1) / scale.y + off.y);
}

}  // namespace

FramePresenter::FramePresenter() = default;

FramePresenter::~FramePresenter() {
  release(frame_);
  release(check_);
}

bool FramePresenter::init(WindowSizeNow window_size_now) {
  window_size_now_ = std::move(window_size_now);
  if (const char* v = std::getenv("TARN_FULL_FRAMES")) always_full_ = *v && *v != '0';
  if (const char* v = std::getenv("TARN_FRAME_MOVES")) moves_ = std::string_view(v) != "0";
  if (const char* v = std::getenv("TARN_FRAME_CHECK")) check_file_ = v;
  fbo_ok_ = load(gl.gen_framebuffers, "glGenFramebuffers") && load(gl.delete_framebuffers, "glDeleteFramebuffers") &&
            load(gl.bind_framebuffer, "glBindFramebuffer") &&
            load(gl.framebuffer_renderbuffer, "glFramebufferRenderbuffer") &&
            load(gl.check_framebuffer_status, "glCheckFramebufferStatus") &&
            load(gl.gen_renderbuffers, "glGenRenderbuffers") && load(gl.delete_renderbuffers, "glDeleteRenderbuffers") &&
            load(gl.bind_renderbuffer, "glBindRenderbuffer") &&
            load(gl.renderbuffer_storage, "glRenderbufferStorage") && load(gl.blit_framebuffer, "glBlitFramebuffer");
  return fbo_ok_;
}

void FramePresenter::release(Target& t) {
  if (!fbo_ok_) return;
  if (t.fbo) gl.delete_framebuffers(1, &t.fbo);
  if (t.color) gl.delete_renderbuffers(1, &t.color);
  t = Target{};
}

bool FramePresenter::ensure_target(Target& t, int w, int h) {
  if (t.fbo) return true;
  gl.gen_renderbuffers(1, &t.color);
  gl.bind_renderbuffer(GL_RENDERBUFFER, t.color);
  gl.renderbuffer_storage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  gl.gen_framebuffers(1, &t.fbo);
  gl.bind_framebuffer(GL_FRAMEBUFFER, t.fbo);
  gl.framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  bool ok = gl.check_framebuffer_status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl.bind_framebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) release(t);
  return ok;
}

void FramePresenter::draw_full(ImDrawData& data, const ImVec4& clear, int w, int h) {
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(&data);
}

void FramePresenter::draw_rect(ImDrawData& data, const ImVec4& clear, const PixelRect& r, int w, int h) {
  glViewport(0, 0, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.x0, h - r.y1, r.x1 - r.x0, r.y1 - r.y0);
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // Only the triangles that reach the rectangle are drawn, each command clipped to it: the
  // software renderer's cost follows the triangles it is given, not the pixels it fills.
  std::vector<ImDrawList*> lists;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& src = *data.CmdLists[n];
    if (scratch_.size() <= lists.size()) scratch_.push_back(std::make_unique<ImDrawList>(nullptr));
    ImDrawList& part = *scratch_[lists.size()];
    part.CmdBuffer.resize(0);
    part.IdxBuffer.resize(0);
    for (const ImDrawCmd& cmd : src.CmdBuffer) {
      PixelRect s = intersect(command_scissor(data, cmd, h), r);
      if (s.empty()) continue;
      ImDrawCmd out = cmd;
      out.ClipRect = clip_for(data, s);
      out.IdxOffset = unsigned(part.IdxBuffer.Size);
      const ImDrawIdx* idx = src.IdxBuffer.Data + cmd.IdxOffset;
      const ImDrawVert* vtx = src.VtxBuffer.Data + cmd.VtxOffset;
      for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
        const ImVec2 a = vtx[idx[t]].pos, b = vtx[idx[t + 1]].pos, c = vtx[idx[t + 2]].pos;
        const float x0 = (std::min({a.x, b.x, c.x}) - data.DisplayPos.x) * data.FramebufferScale.x;
        const float x1 = (std::max({a.x, b.x, c.x}) - data.DisplayPos.x) * data.FramebufferScale.x;
        const float y0 = (std::min({a.y, b.y, c.y}) - data.DisplayPos.y) * data.FramebufferScale.y;
        const float y1 = (std::max({a.y, b.y, c.y}) - data.DisplayPos.y) * data.FramebufferScale.y;
        if (x1 + 1.0f < float(s.x0) || x0 - 1.0f > float(s.x1) || y1 + 1.0f < float(s.y0) || y0 - 1.0f > float(s.y1))
          continue;
        part.IdxBuffer.push_back(idx[t]);
        part.IdxBuffer.push_back(idx[t + 1]);
        part.IdxBuffer.push_back(idx[t + 2]);
      }
      out.ElemCount = unsigned(part.IdxBuffer.Size) - out.IdxOffset;
      if (out.ElemCount > 0) part.CmdBuffer.push_back(out);
    }
    if (part.CmdBuffer.empty()) continue;
    // The vertices are the source list's, lent for this pass.
    part.VtxBuffer.Data = src.VtxBuffer.Data;
    part.VtxBuffer.Size = src.VtxBuffer.Size;
    part.VtxBuffer.Capacity = src.VtxBuffer.Size;
    lists.push_back(&part);
  }
  ImDrawData pass = data;
  pass.CmdLists = lists.data();
  pass.CmdListsCount = int(lists.size());
  ImGui_ImplOpenGL3_RenderDrawData(&pass);
  for (ImDrawList* part : lists) {
    part->VtxBuffer.Data = nullptr;
    part->VtxBuffer.Size = part->VtxBuffer.Capacity = 0;
  }
}

void FramePresenter::move_pixels(const PixelMove& move, unsigned fbo, int h) {
  // Within one framebuffer a blit is a plain copy of memory, but only between rectangles that
  // do not overlap: the pixels go in bands as deep as the move, nearest the way they move first,
  // so that no band is read after it was written (frame_damage keeps the bands few).
  const PixelRect to = move.destination();
  const bool rows = move.dy != 0;
  const int step = std::abs(rows ? move.dy : move.dx);
  const int extent = rows ? to.y1 - to.y0 : to.x1 - to.x0;
  const bool forward = (rows ? move.dy : move.dx) < 0;
  gl.bind_framebuffer(GL_READ_FRAMEBUFFER, fbo);
  gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  for (int k = 0; k * step < extent; ++k) {
    const int a = forward ? k * step : std::max(0, extent - (k + 1) * step);
    const int b = forward ? std::min(extent, (k + 1) * step) : extent - k * step;
    const PixelRect dst = rows ? PixelRect{to.x0, to.y0 + a, to.x1, to.y0 + b} : PixelRect{to.x0 + a, to.y0, to.x0 + b, to.y1};
    const PixelRect src{dst.x0 - move.dx, dst.y0 - move.dy, dst.x1 - move.dx, dst.y1 - move.dy};
    // GL rows count from the bottom.
    gl.blit_framebuffer(src.x0, h - src.y1, src.x1, h - src.y0, dst.x0, h - dst.y1, dst.x1, h - dst.y0,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  gl.bind_framebuffer(GL_FRAMEBUFFER, fbo);
}

void FramePresenter::check_against_full(ImDrawData& data, const ImVec4& clear, const Damage& damage, int w, int h,
                                        unsigned drawn_in) {
  std::vector<unsigned char> full(size_t(w) * h * 4), ours(size_t(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.bind_framebuffer(GL_FRAMEBUFFER, drawn_in);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, ours.data());
  // The reference is drawn into the same kind of framebuffer: a window's may be stored upside
  // down, which moves the pixels on a triangle's edge. Over the back buffer it leaves the same
  // frame there when the check passes.
  if (drawn_in != 0) {
    if (!ensure_target(check_, w, h)) return;
    gl.bind_framebuffer(GL_FRAMEBUFFER, check_.fbo);
  }
  draw_full(data, clear, w, h);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, full.data());
  gl.bind_framebuffer(GL_FRAMEBUFFER, drawn_in);
  // A picture drawn scaled samples its texture a little differently at another place: moved
  // pixels may differ from a fresh drawing by a shade or two (never more), the others not at all.
  constexpr int MOVED_SHADES = 2;
  const PixelRect moved_to = damage.move ? damage.move->destination() : PixelRect{};
  size_t mismatched = 0;
  std::string first;
  for (size_t i = 0; i < full.size(); i += 4) {
    const size_t px = i / 4;
    const int x = int(px % size_t(w)), y = h - 1 - int(px / size_t(w));  // top row 0
    const int allowed = x >= moved_to.x0 && x < moved_to.x1 && y >= moved_to.y0 && y < moved_to.y1 ? MOVED_SHADES : 0;
    bool same = true;
    for (size_t c = 0; c < 3; ++c) same = same && std::abs(int(full[i + c]) - int(ours[i + c])) <= allowed;
    if (!same && mismatched++ == 0) first = " first at " + std::to_string(x) + "," + std::to_string(y);
  }
  int64_t area = 0;
  for (const PixelRect& r : damage.rects) area += r.area();
  // Written once the frame is on screen (on_screen), so a reader never sees a verdict ahead
  // of the window.
  pending_check_.pixels.resize(ours.size());
  for (int y = 0; y < h; ++y)  // top row first
    std::copy_n(ours.data() + size_t(h - 1 - y) * size_t(w) * 4, size_t(w) * 4,
                pending_check_.pixels.data() + size_t(y) * size_t(w) * 4);
  const std::string moved =
      damage.move ? " moved " + std::to_string(damage.move->dx) + "," + std::to_string(damage.move->dy) : "";
  pending_check_.line = std::string(damage.full ? "full" : "damaged") + " size " + std::to_string(w) + "x" +
                        std::to_string(h) + " rects " + std::to_string(damage.rects.size()) + " area " +
                        std::to_string(area) + moved + " mismatched " + std::to_string(mismatched) + first;
}

void FramePresenter::on_screen() {
  if (pending_check_.line.empty()) return;
  glFinish();
  const std::string tmp = check_file_ + ".rgba.tmp";
  {
    std::ofstream pixels(tmp, std::ios::binary | std::ios::trunc);
    pixels.write(reinterpret_cast<const char*>(pending_check_.pixels.data()),
                 std::streamsize(pending_check_.pixels.size()));
  }
  std::rename(tmp.c_str(), (check_file_ + ".rgba").c_str());  // replaced whole, never half written
  std::ofstream(check_file_, std::ios::app) << pending_check_.line << "\n";
  pending_check_.line.clear();
}

Presented FramePresenter::present(ImDrawData& data, const ImVec4& clear, bool force_full,
                                  const std::vector<uint64_t>& new_textures, bool resized) {
  const int w = int(data.DisplaySize.x * data.FramebufferScale.x);
  const int h = int(data.DisplaySize.y * data.FramebufferScale.y);
  if (w <= 0 || h <= 0) return Presented::Unchanged;
  // The driver resizes the back buffer at a swap only: one goes before the frame is drawn,
  // whole. (Swapping the frame itself would make the driver read the window's size again at
  // the next frame, which a resize in flight would then find different from the frame's.)
  const bool resync = resized || w != width_ || h != height_;
  if (resync) force_full = true;
  const DrawDataHashes hashes = hash_draw_data(data);
  uint64_t hash = hashes.frame;
  for (float c : {clear.x, clear.y, clear.z, clear.w}) hash = hash * 0x100000001B3ull ^ uint64_t(c * 65535.0f);
  if (!force_full && new_textures.empty() && shown_hash_ && *shown_hash_ == hash && w == width_ && h == height_)
    return Presented::Unchanged;
  // The clear colour shows in no draw command, so its change cannot be found as damage.
  const bool clear_changed = clear.x != shown_clear_.x || clear.y != shown_clear_.y || clear.z != shown_clear_.z ||
                             clear.w != shown_clear_.w;
  if (clear_changed) force_full = true;
  shown_clear_ = clear;
  if (w != width_ || h != height_) {
    release(frame_);
    release(check_);
    width_ = w;
    height_ = h;
    force_full = true;
  }
  DrawRecord next = record_draw_data(data, hashes, shown_hash_ ? &shown_ : nullptr);
  Damage damage;
  if (force_full || always_full_ || !shown_hash_ || next.width == 0) damage.full = true;
  else {
    const DamageLimits limits = moves_ ? DamageLimits{} : DamageLimits{.move_fraction = 2.0};
    damage = frame_damage(shown_, next, limits);
    damage_new_textures(damage, next, new_textures, limits);
  }
  if (damage.none()) {  // other draw data, same pixels
    shown_hash_ = hash;
    shown_ = std::move(next);
    return Presented::Unchanged;
  }

  if (resync) {
    sync_back_buffer_size();
    // The driver reads the window's size at the first drawing after that: a clear, which the
    // frame drawn whole covers. Then the window's size, asked after the driver's, must still be
    // the frame's: else the window changed while the frame was made (or since), and its copy
    // would reach out of the back buffer.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::optional<std::array<int, 2>> now = window_size_now_ ? window_size_now_() : std::nullopt;
    if (now && ((*now)[0] != w || (*now)[1] != h)) {
      shown_hash_.reset();  // nothing of it was drawn
      return Presented::Outdated;
    }
  }
  // Where the driver copies part of the back buffer to the window, the back buffer is not
  // swapped (but to take a new size) and so keeps the last frame itself; otherwise our
  // framebuffer keeps it and is copied to the back buffer whole before a swap.
  const bool retained = back_buffer_rect_copy_available();
  const bool own = !retained && fbo_ok_ && ensure_target(frame_, w, h);
  if (!retained && !own) damage = Damage{true, {}};
  if (own) gl.bind_framebuffer(GL_FRAMEBUFFER, frame_.fbo);
  if (damage.move && !fbo_ok_) damage = Damage{true, {}, {}};
  if (damage.move) move_pixels(*damage.move, own ? frame_.fbo : 0, h);
  if (damage.full) draw_full(data, clear, w, h);
  else
    for (const PixelRect& r : damage.rects) draw_rect(data, clear, r, w, h);
  if (!check_file_.empty()) check_against_full(data, clear, damage, w, h, own ? frame_.fbo : 0);
  shown_hash_ = hash;
  shown_ = std::move(next);
  if (retained) {
    glFlush();
    if (damage.full) copy_back_buffer_rect(0, 0, w, h);
    std::vector<PixelRect> shown_rects = damage.rects;
    if (damage.move) shown_rects.push_back(damage.move->destination());
    for (const PixelRect& r : shown_rects) copy_back_buffer_rect(r.x0, h - r.y1, r.x1 - r.x0, r.y1 - r.y0);
    on_screen();
    return Presented::OnScreen;
  }
  if (own) {
    gl.bind_framebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.blit_framebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bind_framebuffer(GL_FRAMEBUFFER, 0);
  }
  return Presented::NeedsSwap;
}

}  // namespace tarn
