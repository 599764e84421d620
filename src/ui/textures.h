// Uploading decoded pictures to the GPU. The window host installs the uploader once (OpenGL in
// the app, a stand-in in headless runs); views call upload_texture the first time a picture is
// shown. Textures use linear filtering both ways, clamped edges and no mipmaps; each carries a
// name for debugging. Main thread only.
#pragma once
#include <functional>
#include <string>

#include "core/rgba_image.h"
#include "core/texture.h"

namespace tarn {

// Makes a texture of the image; null when it cannot.
using TextureUploader = std::function<TextureRef(const RgbaImage& image, const std::string& name)>;

void set_texture_uploader(TextureUploader uploader);

// The installed uploader's texture, named `name`; null without an uploader or on failure.
TextureRef upload_texture(const RgbaImage& image, const std::string& name);

// An image no larger than `max_side` on either side: the image itself when it fits, else a
// copy scaled down by sampling (GPUs refuse textures beyond their maximum size).
RgbaImage fit_texture_size(const RgbaImage& image, uint32_t max_side);

}  // namespace tarn
