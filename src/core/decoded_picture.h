// A decoded picture (RGBA frames with their delays) and the handle a document holds while a
// helper process decodes one (started by viewers/picture_load.h). No ImGui here.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/channel.h"
#include "core/result.h"
#include "core/rgba_image.h"

namespace tarn {

struct DecodedFrame {
  RgbaImage image;
  std::chrono::milliseconds delay{100};
};

struct DecodedPicture {
  std::vector<DecodedFrame> frames;  // never empty on success
  uint64_t width = 0;                // of the first frame
  uint64_t height = 0;
};

// One running decode, held by the document that waits for it. Dropping it kills the helper
// (within the process runner's cancel interval) and ends its thread.
class PictureLoad {
 public:
  PictureLoad(Receiver<Result<DecodedPicture>> receiver, std::shared_ptr<std::atomic<bool>> cancel)
      : receiver_(std::move(receiver)), cancel_(std::move(cancel)) {}
  PictureLoad(const PictureLoad&) = delete;
  PictureLoad& operator=(const PictureLoad&) = delete;
  ~PictureLoad() { cancel_->store(true); }
  // The outcome once the helper is done; none while it runs.
  std::optional<Result<DecodedPicture>> try_take() { return receiver_.try_recv(); }

 private:
  Receiver<Result<DecodedPicture>> receiver_;
  std::shared_ptr<std::atomic<bool>> cancel_;
};

}  // namespace tarn
