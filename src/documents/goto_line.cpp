// FIXME(go to line step).
#include "documents/goto_line.h"

namespace tarn {

size_t go_to_line_offset(std::string_view, std::string_view) { return 0; }

}  // namespace tarn
