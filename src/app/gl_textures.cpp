/*
 * Reads the driver's texture size limit, and copies one tile of an RGBA picture into a new GL
 * texture whose shared handle carries the function that deletes it.
 */
#include "app/gl_textures.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <memory>

namespace tarn {

uint32_t gl_max_texture_side() {
  GLint max_side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
  uint32_t side = max_side > 0 ? uint32_t(max_side) : 0;
  if (const char* v = std::getenv("TARN_MAX_TEXTURE_SIDE")) {
    const unsigned long asked = std::strtoul(v, nullptr, 10);
    // A side of 0 means the driver gave no limit, so any positive request counts; otherwise only a
    // smaller one does. With 16384 from the driver, 4096 gives 4096 and 32768 leaves 16384. Text
    // that is not a number parses as 0 and changes nothing.
    if (asked > 0 && (side == 0 || asked < side)) side = uint32_t(asked);
  }
  return side;
}

TextureRef upload_gl_texture(const RgbaImage& image, const TileRect& part, const std::string& name) {
  GLuint id = 0;
  glGenTextures(1, &id);
  if (id == 0) return nullptr;
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows are stepped by the whole picture's width, not the part's: for a part at x 4096 of a
  // picture 6000 wide, each row starts 4096 pixels in and the next lies 6000 further on.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(image.width));
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, GLint(part.x));
  glPixelStorei(GL_UNPACK_SKIP_ROWS, GLint(part.y));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(part.width), GLsizei(part.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  // These settings belong to the context, not the texture: left set, they would shift the source
  // of any later upload that does not set its own.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  using LabelFn = void (*)(GLenum, GLuint, GLsizei, const char*);
  if (auto label = reinterpret_cast<LabelFn>(glfwGetProcAddress("glObjectLabel")))
    label(0x1702 /* GL_TEXTURE */, id, GLsizei(name.size()), name.c_str());
  auto texture = std::make_shared<GpuTexture>();
  texture->id = id;
  texture->width = part.width;
  texture->height = part.height;
  // Deletion acts on the current context, so this must run while the window's is current.
  texture->release = [](uint64_t tex) {
    GLuint t = GLuint(tex);
    glDeleteTextures(1, &t);
  };
  return texture;
}

}  // namespace tarn
