// tarn-decode: the editor's picture helper (viewers/picture_decoder.h) and PDF helper
// (viewers/pdf_helper.h). Started by the editor with the kind of picture (and for a preview the
// largest side it shows) or "pdf"; never meant to be run by hand.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/parent_watch/parent_watch.h"
#include "viewers/pdf_helper.h"
#include "viewers/picture_decoder.h"

namespace {

// A side in pixels from 1 to 65535; 0 when the text is none.
uint32_t side_argument(const char* text) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  return end != text && *end == '\0' && v >= 1 && v <= 65535 ? uint32_t(v) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  tarn::end_when_parent_ends();
  if (argc == 2 && std::string_view(argv[1]) == "pdf") return tarn::run_pdf_helper(STDIN_FILENO, STDOUT_FILENO);
  auto kind = argc == 2 || argc == 3 ? tarn::picture_kind_from_argument(argv[1]) : std::nullopt;
  const uint32_t max_side = argc == 3 ? side_argument(argv[2]) : 0;
  if (!kind || (argc == 3 && max_side == 0)) {
    std::fputs("usage: tarn-decode still|animated|svg [max-side] < input > reply\n       tarn-decode pdf\n", stderr);
    return 64;
  }
  return tarn::run_picture_decoder(*kind, max_side, STDIN_FILENO, STDOUT_FILENO);
}
