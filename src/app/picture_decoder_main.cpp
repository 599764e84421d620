// tarn-decode: the editor's picture helper (viewers/picture_decoder.h) and PDF helper
// (viewers/pdf_helper.h). Started by the editor with one argument, the kind of picture or
// "pdf"; never meant to be run by hand.
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "viewers/pdf_helper.h"
#include "viewers/picture_decoder.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "pdf") return tarn::run_pdf_helper(STDIN_FILENO, STDOUT_FILENO);
  auto kind = argc == 2 ? tarn::picture_kind_from_argument(argv[1]) : std::nullopt;
  if (!kind) {
    std::fputs("usage: tarn-decode still|animated|svg|pdf < input > reply\n", stderr);
    return 64;
  }
  return tarn::run_picture_decoder(*kind, STDIN_FILENO, STDOUT_FILENO);
}
