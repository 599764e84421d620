// A GPU texture owned by logic records (image frames, PDF pages). The UI layer creates it and
// installs the release function, so logic never links the renderer; the texture is freed when
// the last owner drops it (always on the main thread: documents live there).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tarn {

struct GpuTexture {
  uint64_t id = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::string name;  // for debugging ("frame_0", "pdf_3")
  std::function<void(uint64_t)> release;
  GpuTexture() = default;
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;
  ~GpuTexture() {
    if (release) release(id);
  }
};

using TextureRef = std::shared_ptr<GpuTexture>;

}  // namespace tarn
