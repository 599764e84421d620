// Uploading decoded pictures to the GPU. The window host installs the uploader once with the
// GPU's texture size limit (OpenGL in the app, a stand-in in headless runs); views call
// upload_texture the first time a picture is shown. A picture over the limit is uploaded as
// tiles (core/texture_tiles.h), so the uploader never sees a part larger than the limit.
// Textures use linear filtering both ways, clamped edges and no mipmaps; each carries a name
// for debugging. Main thread only.
#pragma once
#include <functional>
#include <string>

#include <imgui.h>

#include "core/rgba_image.h"
#include "core/texture.h"

namespace tarn {

// Makes a plain texture of `part` of the image (at most the installed limit on each side);
// null when it cannot.
using TextureUploader =
    std::function<TextureRef(const RgbaImage& image, const TileRect& part, const std::string& name)>;

// `max_side`: the longest side the GPU takes in one texture; 0 for no limit.
void set_texture_uploader(TextureUploader uploader, uint32_t max_side);

// The installed uploader's texture of the whole image, named `name`, tiled when the image
// exceeds the limit; null without an uploader or when any part fails.
TextureRef upload_texture(const RgbaImage& image, const std::string& name);

// Draws the texture stretched over min..max, untinted: each tile at its share of the
// rectangle, those outside the draw list's clip rectangle skipped.
void draw_texture(ImDrawList* dl, const GpuTexture& texture, ImVec2 min, ImVec2 max);

}  // namespace tarn
