// tarn-decode: the editor's picture helper (viewers/picture_decoder.h). Started by the editor
// with one argument, the kind of picture; never meant to be run by hand.
#include <unistd.h>

#include <cstdio>

#include "viewers/picture_decoder.h"

int main(int argc, char** argv) {
  auto kind = argc == 2 ? tarn::picture_kind_from_argument(argv[1]) : std::nullopt;
  if (!kind) {
    std::fputs("usage: tarn-decode still|animated|svg < picture > reply\n", stderr);
    return 64;
  }
  return tarn::run_picture_decoder(*kind, STDIN_FILENO, STDOUT_FILENO);
}
