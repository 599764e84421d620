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
  // No renderer: pictures get ids of their own (after the font's) and nothing on a GPU.
  set_texture_uploader([next = uint64_t{2}](const RgbaImage& image, const std::string&) mutable {
    auto texture = std::make_shared<GpuTexture>();
    texture->id = next++;
    texture->width = image.width;
    texture->height = image.height;
    return texture;
  });
}

HeadlessUi::~HeadlessUi() {
  ImGui::SetCurrentContext(ctx_);
  ImGui::DestroyContext(ctx_);
}

void HeadlessUi::attach(AppState& app) {
  app.ui.window = &window_;
  if (app.ctx) app.ctx->set_inner_size(InnerSize{width_, height_});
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

void HeadlessUi::mouse_move(float x, float y) {
  ImGui::SetCurrentContext(ctx_);
  ImGui::GetIO().MousePos = ImVec2(x, y);
}

void HeadlessUi::mouse_button(int button, bool down) {
  ImGui::SetCurrentContext(ctx_);
  ImGui::GetIO().MouseDown[button] = down;
}

}  // namespace tarn
