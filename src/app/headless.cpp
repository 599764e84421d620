#include "app/headless.h"

#include <imgui.h>

#include "app/glyph_frame.h"
#include "window/appearance_view.h"
#include "window/create_app.h"
#include "window/frame_view.h"
#include "ui/glyphs/glyphs.h"
#include "ui/imgui_input.h"
#include "ui/textures.h"

namespace tarn {

HeadlessUi::HeadlessUi(float width, float height) : width_(width), height_(height) {
  IMGUI_CHECKVERSION();
  ctx_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(width, height);
  io.DeltaTime = 1.0f / 60.0f;
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  // As the OpenGL 3.2 renderer of the window host: a window may pass 64K vertices (a line of
  // thousands of combining marks), split by vertex offsets rather than refused.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  install_imgui_keymap();
  glyphs_ = std::make_unique<GlyphLayer>();
  glyphs_->install_in_current_context();
  glyphs_->update_atlas(io.Fonts);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
  set_texture_limit(textures_->max_side);
}

HeadlessUi::~HeadlessUi() {
  ImGui::SetCurrentContext(ctx_);
  ImGui::DestroyContext(ctx_);
}

void HeadlessUi::set_texture_limit(uint32_t max_side) {
  textures_->max_side = max_side;
  // No renderer: pictures get ids of their own (after the font's) and nothing on a GPU. An
  // upload over the limit fails, as a GPU's would.
  set_texture_uploader(
      [counts = textures_](const RgbaImage&, const TileRect& part, const std::string&) -> TextureRef {
        ++counts->uploads;
        if (part.width > counts->max_side || part.height > counts->max_side) {
          ++counts->oversized;
          return nullptr;
        }
        auto texture = std::make_shared<GpuTexture>();
        texture->id = counts->next_id++;
        texture->width = part.width;
        texture->height = part.height;
        return texture;
      },
      max_side);
}

void HeadlessUi::attach(AppState& app) {
  app.ui.window = &window_;
  if (app.repaint_handle) app.repaint_handle->set_inner_size(InnerSize{width_, height_});
}

void HeadlessUi::resize(AppState& app, float width, float height) {
  width_ = width;
  height_ = height;
  attach(app);
}

void HeadlessUi::frame(AppState& app, FrameInput& input, float dt) {
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  sync_appearance(app);
  finish_start(app);
  if (glyphs_->update_atlas(io.Fonts)) io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
  io.DisplaySize = ImVec2(width_, height_);
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  app.ui.window = &window_;
  run_frame(app, input);
  // As the window host does: the frame is drawn again until the atlas holds its glyphs.
  glyphs_ready_ = !ImGui::GetDrawData() || redraw_until_glyphs_ready(
                                               *glyphs_, io.Fonts, GLYPH_REDRAWS,
                                               [&](const AtlasUpload&) {
                                                 io.Fonts->SetTexID(
                                                     reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
                                               },
                                               [&] {
                                                 FrameInput taken;
                                                 RedrawMark mark(app.ui);
                                                 run_frame(app, taken);
                                               });
  input.clear_keeping_pointer();  // like the window host: what a frame could not show waits
}

void HeadlessUi::frame(AppState& app) {
  FrameInput input;
  frame(app, input);
}

int HeadlessUi::read_queue(AppState& app, FrameInput& queue, int max_frames) {
  int frames = 0;
  while (frames < max_frames && (!queue.events.empty() || !queue.pointer.empty() || queue.close_requested ||
                                 !queue.dropped_paths.empty())) {
    ImGui::SetCurrentContext(ctx_);
    FrameInput input = next_frame_input(queue);
    frame(app, input);
    ++frames;
    // What the frame could not show yet goes first in the next one.
    for (PointerEvent& e : input.pointer) e.keys_before = 0;
    queue.pointer.insert(queue.pointer.begin(), input.pointer.begin(), input.pointer.end());
  }
  return frames;
}

void HeadlessUi::mouse_move(float x, float y) {
  ImGui::SetCurrentContext(ctx_);
  ImGui::GetIO().MousePos = ImVec2(x, y);
}

void HeadlessUi::mouse_button(int button, bool down) {
  ImGui::SetCurrentContext(ctx_);
  ImGui::GetIO().MouseDown[button] = down;
}

}  // namespace tarn
