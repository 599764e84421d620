// The application icon compiled in from resources/icon.png.
#pragma once
#include <optional>
#include <span>

#include "core/rgba_image.h"

namespace tarn {

std::span<const unsigned char> APP_ICON_PNG();
// The icon decoded to 8-bit RGBA; none when it cannot be decoded.
std::optional<RgbaImage> decode_app_icon();

}  // namespace tarn
