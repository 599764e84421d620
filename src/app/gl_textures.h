// Pictures as OpenGL textures: the uploader the window host installs (ui/textures.h) and the
// largest side the driver takes. Main thread, with the window's GL context current.
#pragma once
#include <cstdint>
#include <string>

#include "core/rgba_image.h"
#include "core/texture.h"

namespace tarn {

// The longest texture side the driver takes (GL_MAX_TEXTURE_SIZE); upload_texture tiles a
// larger picture, so no upload is ever attempted over it.
// TARN_MAX_TEXTURE_SIDE lowers it, so a run on any GPU can show tiled pictures.
uint32_t gl_max_texture_side();

// A part of a picture as one GL texture: linear both ways, clamped, no mipmaps, labelled where
// the driver offers glObjectLabel. The part is read in place (row length and skips), never
// copied out first. Null when GL gives no texture name.
TextureRef upload_gl_texture(const RgbaImage& image, const TileRect& part, const std::string& name);

}  // namespace tarn
