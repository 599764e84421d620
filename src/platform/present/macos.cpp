#include "platform/present/present.h"

// macOS has no partial present for an OpenGL view: frames are swapped whole.
namespace tarn {

bool back_buffer_rect_copy_available() { return false; }
bool copy_back_buffer_rect(int, int, int, int) { return false; }
void sync_back_buffer_size() {}

}  // namespace tarn
