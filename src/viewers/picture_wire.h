// What the picture helper writes on its standard output: "E" and an error text, or "P", the
// width, height and frame count, then per frame its width, height, delay in milliseconds and
// RGBA bytes (numbers little-endian, 32 bits). Read back with every size checked against the
// pixel budget and the bytes present. No ImGui here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "viewers/image_decode.h"

namespace tarn {

std::string encode_picture_reply(const Result<DecodedPicture>& picture);
// The bytes that come before each frame's pixels in that reply: the header with the first
// frame's own fields, then each later frame's. Sending head, pixels, head, pixels... writes the
// same reply without a second copy of the pixels.
std::vector<std::string> picture_reply_heads(const DecodedPicture& picture);
Result<DecodedPicture> decode_picture_reply(std::string_view bytes);

}  // namespace tarn
