// GlfwHost's window and run loop (main thread only): the GLFW window with its OpenGL context and
// ImGui, GLFW's events turned into our input queue, the wait for work, and each turn's frame.
// Sections: the frame-time log and the font atlas's upload; open(); the event callbacks (keys,
// text, drops, the close request, the pointer); icon, title and maximising; wait_for_work(), the
// idle wait; run(), the loop: a frame, its glyph redraws, an input frame held back, presenting.
#include "app/glfw_host.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/frame_presenter.h"
#include "app/gl_textures.h"
#include "app/glyph_frame.h"
#include "app/glfw_keys.h"
#include "window/appearance_view.h"
#include "window/create_app.h"
#include "window/frame_panels_view.h"
#include "window/frame_view.h"
#include "core/settings.h"
#include "platform/gesture/gesture.h"
#include "platform/keys/keys.h"
#include "ui/input/key_map.h"
#include "platform/memory/memory.h"
#include "platform/window_errors/window_errors.h"
#include "platform/window_idle/window_idle.h"
#include "ui/glyphs/glyphs.h"
#include "ui/imgui_input.h"
#include "ui/textures.h"

namespace tarn {
namespace {

// With TARN_FRAME_TIMES set, each frame's work (from the end of the wait for events to the
// swap) is appended to that file as "<wall clock ns> <duration us>", for bench/ scripts.
struct FrameTimeLog {
  static std::FILE* file() {
    static std::FILE* f = [] {
      const char* path = std::getenv("TARN_FRAME_TIMES");
      return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    return f;
  }
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  ~FrameTimeLog() {
    std::FILE* f = file();
    if (!f) return;
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(f, "%lld %lld\n", static_cast<long long>(wall), static_cast<long long>(us));
    std::fflush(f);
  }
};

}  // namespace

namespace {

GlfwHost* host_of(GLFWwindow* w) { return static_cast<GlfwHost*>(glfwGetWindowUserPointer(w)); }

// Textures uploaded since the last frame presented: a texture name GL hands out again may come
// back under an unchanged picture's quad, so the presenter draws them again wherever they are.
// Main thread only, like the uploads.
std::vector<uint64_t> textures_uploaded;

// The font atlas's texture after update_atlas: made again when it is new or grew, else only
// the changed rectangle is sent.
void upload_font_atlas(const AtlasUpload& upload) {
  if (upload.whole) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    return;
  }
  const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  const AtlasRect& r = upload.rect;
  GLint last = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
  glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(atlas->TexID)));
  glPixelStorei(GL_UNPACK_ROW_LENGTH, atlas->TexWidth);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y);
  glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, atlas->TexPixelsRGBA32);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glBindTexture(GL_TEXTURE_2D, GLuint(last));
}

}  // namespace

GlfwHost::GlfwHost() = default;

GlfwHost::~GlfwHost() {
  presenter_.reset();  // its framebuffers go while the context is current
  if (imgui_ready_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
  }
  if (window_) glfwDestroyWindow(window_);
  glfwTerminate();
}

Status GlfwHost::open(const WindowOptions& options) {
  glfwSetErrorCallback([](int, const char*) {});
  if (!glfwInit()) return make_error("cannot initialise the window system (is DISPLAY set?)");
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  // ImGui draws with neither: a window without depth and stencil buffers spares the driver both.
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  // A saved size larger than the screen would make a window (and framebuffer) of that size.
  std::array<int, 2> size = options.size;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &w, &h);
    size = fit_window_to_work_area(size, {w, h});
  }
  window_ = glfwCreateWindow(size[0], size[1], options.title.c_str(), nullptr, nullptr);
  if (!window_) return make_error("cannot create the window or its OpenGL 3.2 context");
  keep_window_errors_nonfatal();
  title_ = shown_title_ = options.title;
  glfwSetWindowSizeLimits(window_, options.min_size[0], options.min_size[1], GLFW_DONT_CARE, GLFW_DONT_CARE);
  icon_ = options.icon;
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (!ImGui_ImplGlfw_InitForOpenGL(window_, true)) return make_error("cannot initialise the GLFW backend");
  if (!ImGui_ImplOpenGL3_Init("#version 150")) return make_error("cannot initialise the OpenGL renderer");
  imgui_ready_ = true;
  install_imgui_keymap();

  // Our callbacks replace ImGui's for keys and text (mouse stays with ImGui's backend).
  glfwSetWindowUserPointer(window_, this);
  glfwSetKeyCallback(window_, &GlfwHost::on_key);
  glfwSetCharCallback(window_, &GlfwHost::on_char);
  glfwSetDropCallback(window_, &GlfwHost::on_drop);
  glfwSetWindowCloseCallback(window_, &GlfwHost::on_close);
  // Pointer events go on to ImGui's backend; we only note them, so a click or a hover gets
  // its frames at once instead of at the next blink.
  glfwSetMouseButtonCallback(window_, &GlfwHost::on_mouse_button);
  glfwSetScrollCallback(window_, &GlfwHost::on_scroll);
  glfwSetCursorPosCallback(window_, &GlfwHost::on_cursor_pos);
  glfwSetCursorEnterCallback(window_, &GlfwHost::on_cursor_enter);
  glfwSetWindowSizeCallback(window_, &GlfwHost::on_window_changed);
  // The window system lost what the window showed: the next frame goes out whole.
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) {
    if (GlfwHost* h = host_of(w)) h->pointer_activity_ = h->window_exposed_ = true;
  });
  // Pinches come from the platform where it has them (GLFW reports none); the steps since the
  // last frame multiply into the next frame's input.
  watch_pinch([this](float scale) {
    pending_.pinch *= scale;
    pointer_activity_ = true;
  });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
    ImGui_ImplGlfw_WindowFocusCallback(w, focused);
    if (GlfwHost* h = host_of(w)) h->pointer_activity_ = true;
  });

  glyphs_ = std::make_unique<GlyphLayer>();
  glyphs_->install_in_current_context();
  glyphs_->update_atlas(io.Fonts);
  // The shaders and the font texture now, from the atlas just made (NewFrame would otherwise
  // make them later, and ImGui would build an atlas of its own first).
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ctx_->set_waker([] { glfwPostEmptyEvent(); });
  set_texture_uploader(
      [](const RgbaImage& image, const TileRect& part, const std::string& name) {
        TextureRef texture = upload_gl_texture(image, part, name);
        if (texture) textures_uploaded.push_back(texture->id);
        return texture;
      },
      gl_max_texture_side());
  presenter_ = std::make_unique<FramePresenter>();
  presenter_->init([this]() -> std::optional<std::array<int, 2>> {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);  // asks the server, not GLFW's last event
    return std::array<int, 2>{w, h};
  });
  return Ok{};
}

void GlfwHost::on_key(GLFWwindow* w, int key, int, int action, int mods) {
  GlfwHost* h = host_of(w);
  if (!h) return;
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = key_from_glfw(key);
  const int other = other_side_of_modifier(key);
  e.physical = mods_after_key(key, action, mods, other >= 0 && glfwGetKey(w, other) == GLFW_PRESS);
  e.mods = logical_mods(native_key_map(), e.physical);
  e.action = action == GLFW_PRESS ? KeyAction::Press : action == GLFW_REPEAT ? KeyAction::Repeat : KeyAction::Release;
  h->pending_.events.push_back(e);
}

void GlfwHost::on_char(GLFWwindow* w, unsigned int cp) {
  if (GlfwHost* h = host_of(w)) h->pending_.events.push_back(text_event(static_cast<char32_t>(cp)));
}

void GlfwHost::on_drop(GLFWwindow* w, int count, const char** paths) {
  GlfwHost* h = host_of(w);
  if (!h) return;
  for (int i = 0; i < count; ++i) h->pending_.dropped_paths.emplace_back(paths[i]);
}

void GlfwHost::on_close(GLFWwindow* w) {
  // The window never closes by itself: the frame decides (quit, or ask about unsaved work).
  glfwSetWindowShouldClose(w, GLFW_FALSE);
  if (GlfwHost* h = host_of(w)) h->pending_.close_requested = true;
}

// Buttons go through our queue with the place, time and modifiers of the event itself: ImGui's
// backend samples the pointer once per frame, which loses the modifiers, the second press of a
// quick double click and the place of a click made before the window had focus.
void GlfwHost::on_mouse_button(GLFWwindow* w, int button, int action, int mods) {
  GlfwHost* h = host_of(w);
  if (!h) return;
  h->pointer_activity_ = true;
  if (!h->pointer_known_) {
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    h->pointer_x_ = float(x);
    h->pointer_y_ = float(y);
    h->pointer_known_ = true;
  }
  PointerEvent e;
  e.kind = action == GLFW_PRESS ? PointerEvent::Kind::Press : PointerEvent::Kind::Release;
  e.button = button;
  e.x = h->pointer_x_;
  e.y = h->pointer_y_;
  e.time = glfwGetTime();
  e.physical = mods_from_glfw(mods);
  e.mods = logical_mods(native_key_map(), e.physical);
  e.keys_before = h->pending_.events.size();
  if (button >= 0 && button < 32) {
    const unsigned bit = 1u << button;
    h->buttons_held_ = action == GLFW_PRESS ? h->buttons_held_ | bit : h->buttons_held_ & ~bit;
  }
  h->pending_.pointer.push_back(e);
}

void GlfwHost::on_cursor_enter(GLFWwindow* w, int entered) {
  ImGui_ImplGlfw_CursorEnterCallback(w, entered);
  GlfwHost* h = host_of(w);
  if (!h) return;
  h->pointer_activity_ = true;
  // While a button is held the pointer is still ours outside the window (drag selection).
  if (entered || h->buttons_held_) return;
  h->pointer_known_ = false;
  PointerEvent e;
  e.kind = PointerEvent::Kind::Leave;
  e.time = glfwGetTime();
  e.keys_before = h->pending_.events.size();
  h->pending_.pointer.push_back(e);
}

void GlfwHost::on_scroll(GLFWwindow* w, double dx, double dy) {
  ImGui_ImplGlfw_ScrollCallback(w, dx, dy);
  if (GlfwHost* h = host_of(w)) h->pointer_activity_ = true;
}

void GlfwHost::on_cursor_pos(GLFWwindow* w, double x, double y) {
  GlfwHost* h = host_of(w);
  if (!h) return;
  h->pointer_activity_ = true;
  h->pointer_x_ = float(x);
  h->pointer_y_ = float(y);
  h->pointer_known_ = true;
  // Moves in a row keep only the last place: what a frame shows is where the pointer went.
  auto& q = h->pending_.pointer;
  if (!q.empty() && q.back().kind == PointerEvent::Kind::Move) q.pop_back();
  PointerEvent e;
  e.kind = PointerEvent::Kind::Move;
  e.x = float(x);
  e.y = float(y);
  e.time = glfwGetTime();
  e.keys_before = h->pending_.events.size();
  q.push_back(e);
}

void GlfwHost::on_window_changed(GLFWwindow* w, int, int) {
  if (GlfwHost* h = host_of(w)) h->pointer_activity_ = h->window_resized_ = true;
}

// The window manager keeps its own copy of the icon: ours goes once it is sent.
void GlfwHost::set_icon() {
  std::optional<RgbaImage> icon = icon_();
  icon_ = nullptr;
  if (!icon || icon->width == 0) return;
  GLFWimage img{static_cast<int>(icon->width), static_cast<int>(icon->height), icon->pixels.data()};
  glfwSetWindowIcon(window_, 1, &img);
}

// The frame only notes the title; the loop shows it once that frame is on screen.
void GlfwHost::set_title(const std::string& title) { title_ = title; }

void GlfwHost::show_title() {
  if (title_ == shown_title_) return;
  shown_title_ = title_;
  glfwSetWindowTitle(window_, title_.c_str());
}

bool GlfwHost::is_maximized() const { return glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) == GLFW_TRUE; }
bool GlfwHost::is_fullscreen() const { return glfwGetWindowMonitor(window_) != nullptr; }

void GlfwHost::set_maximized(bool maximized) {
  if (maximized) glfwMaximizeWindow(window_);
  else glfwRestoreWindow(window_);
}

bool GlfwHost::has_input() const {
  return !pending_.events.empty() || !pending_.dropped_paths.empty() || pending_.close_requested || pointer_activity_;
}

void GlfwHost::wait_for_work(std::optional<clock::time_point>& deadline) {
  while (true) {
    if (auto d = ctx_->take_deadline()) deadline = deadline ? std::min(*deadline, *d) : *d;
    const clock::time_point now = clock::now();
    clock::time_point until = now + IDLE_TICK;
    if (deadline) until = std::min(until, *deadline);
    if (until <= now) {
      // A frame is due now: what arrived meanwhile goes into it, so input and a close request
      // are never held back by work that asks for frame after frame (a long page laying out).
      glfwPollEvents();
      return;
    }
    glfwWaitEventsTimeout(std::chrono::duration<double>(until - now).count());
    ++wakeups_;
    // Input and window changes come through the callbacks, a repaint request as a deadline
    // (an immediate one also posts an empty event). Anything else that woke the wait (an X
    // event GLFW handles by itself, such as a property another client changed) needs no frame.
    if (has_input() || clock::now() >= until) return;
  }
}

void GlfwHost::run(AppState& app) {
  // The backend samples the pointer; ours comes from the queue (fed in run_frame), so the
  // place and buttons it last showed are kept.
  auto backend_new_frame = [] {
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 pos = io.MousePos;
    bool down[IM_ARRAYSIZE(io.MouseDown)];
    std::copy(std::begin(io.MouseDown), std::end(io.MouseDown), down);
    ImGui_ImplGlfw_NewFrame();
    io.MousePos = pos;
    std::copy(std::begin(down), std::end(down), io.MouseDown);
  };
  app.ui.window = this;
  int settle_frames = 2;  // ImGui needs a frame or two after input to settle hover states
  std::optional<clock::time_point> deadline;
  while (true) {
    keep_window_errors_nonfatal();
    if (settle_frames > 0 || !pending_.events.empty()) {
      glfwPollEvents();
    } else {
      mark_window_idle(window_, IdleMark{++idle_marks_, wakeups_, frames_run_});
      // Freed memory goes back at the first rest after the start and after work since.
      if (app.ui.start_finished &&
          memory_release_due(memory_release_, std::chrono::duration<double>(clock::now().time_since_epoch()).count(),
                             process_cpu_seconds()))
        release_free_memory();
      wait_for_work(deadline);
    }
    const bool had_input = has_input();
    pointer_activity_ = false;
    if (deadline && clock::now() >= *deadline) deadline.reset();
    ++frames_run_;
    settle_frames = had_input ? 2 : std::max(0, settle_frames - 1);
    const FrameTimeLog frame_time;  // benchmarks only (TARN_FRAME_TIMES)

    ImGuiIO& io = ImGui::GetIO();
    sync_appearance(app);
    finish_start(app);
    // The draw data does not show a new font texture: those frames are drawn in full. Glyphs
    // added into free atlas space need no full frame: only new draw commands use them.
    bool full_frame = window_exposed_;
    window_exposed_ = false;
    if (auto upload = glyphs_->update_atlas(io.Fonts)) {
      upload_font_atlas(*upload);
      full_frame = full_frame || upload->whole;
    }
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    ctx_->set_inner_size(ww > 0 ? std::optional<InnerSize>(InnerSize{float(ww), float(wh)}) : std::nullopt);

    ImGui_ImplOpenGL3_NewFrame();
    backend_new_frame();
    // A burst that waited for a slow frame is read a command at a time (see take_frame_input),
    // and waits while a field takes the keyboard; what is left runs in the next frames without
    // waiting for new events.
    FrameInput input = next_frame_input(pending_);
    run_frame(app, input);
    // Pointer events the frame could not show yet go first in the next one, which comes at once.
    input.clear_keeping_pointer();
    if (!input.pointer.empty()) {
      for (PointerEvent& e : input.pointer) e.keys_before = 0;  // before every key still queued
      pending_.pointer.insert(pending_.pointer.begin(), input.pointer.begin(), input.pointer.end());
      pointer_activity_ = true;
      settle_frames = std::max(settle_frames, 1);
    }
    // Text drawn this frame may have asked for glyphs the atlas lacks: they are added and the
    // frame drawn again (its input was taken the first time). A frame that still lacks some is
    // not shown: the next turn draws it again at once, so no fallback mark ever reaches the
    // screen, however long the frame after it takes.
    const bool glyphs_ready =
        !ImGui::GetDrawData() || redraw_until_glyphs_ready(
                                     *glyphs_, io.Fonts, GLYPH_REDRAWS,
                                     [&](const AtlasUpload& upload) {
                                       upload_font_atlas(upload);
                                       full_frame = full_frame || upload.whole;
                                     },
                                     [&] {
                                       ImGui_ImplOpenGL3_NewFrame();
                                       backend_new_frame();
                                       FrameInput taken;
                                       RedrawMark mark(app.ui);
                                       run_frame(app, taken);
                                     });
    if (!glyphs_ready) {
      pending_full_frame_ = pending_full_frame_ || full_frame;
      settle_frames = std::max(settle_frames, 1);
      continue;
    }

    // What an input changes shows fully a frame later (the status bar reads the caret the editor
    // moved after it was drawn, hovers follow the layout): the input frame itself is not put on
    // screen, the settle frame after it is. Never two frames running, so a drag still shows.
    // The window's first picture is not held back: the window's own arrival (exposure, focus)
    // counts as input, and an empty window is worse than a frame that settles a frame later.
    if (had_input && !deferred_input_frame_ && shown_once_) {
      deferred_input_frame_ = true;
      pending_full_frame_ = pending_full_frame_ || full_frame;
      continue;
    }
    deferred_input_frame_ = false;
    full_frame = full_frame || pending_full_frame_;
    pending_full_frame_ = false;
    // Settle frames and key releases mostly draw what is shown already: nothing is swapped.
    ImDrawData* data = ImGui::GetDrawData();
    keep_window_errors_nonfatal();
    Presented shown = data && data->Valid
                          ? presenter_->present(*data, window_clear_color(app), full_frame, textures_uploaded,
                                                window_resized_)
                          : Presented::Unchanged;
    if (shown == Presented::Outdated) {
      // Its size is gone already: the next frame, made at once, takes the window's new one.
      settle_frames = std::max(settle_frames, 1);
      continue;
    }
    textures_uploaded.clear();
    if (shown != Presented::Unchanged) window_resized_ = false;
    if (shown == Presented::NeedsSwap) {
      glfwSwapBuffers(window_);
      presenter_->on_screen();
    }
    shown_once_ = shown_once_ || shown != Presented::Unchanged;
    if (shown_once_ && icon_) set_icon();
    // The title follows the picture: a title that names a document tells whoever watches the
    // window that a frame showing it is on screen (frames held back above never reach here).
    show_title();
    // ImGui has settled once a frame after the input draws what is on screen already.
    if (shown == Presented::Unchanged && !had_input && !glyphs_->needs_rebuild()) settle_frames = 0;
  }
}

}  // namespace tarn
