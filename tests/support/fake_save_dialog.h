// A zenity first on PATH for the life of the object: it answers the save dialog with a path the
// test chose (or cancels), so save-as runs without a display.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fixtures.h"

namespace tarn::test {

class FakeSaveDialog {
 public:
  FakeSaveDialog() {
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::filesystem::path script = bin_.write("zenity",
                                                    "#!/bin/sh\n"
                                                    "d=$(dirname \"$0\")\n"
                                                    "echo called >> \"$d/calls\"\n"
                                                    "[ -f \"$d/answer\" ] || exit 1\n"
                                                    "cat \"$d/answer\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ::setenv("PATH", (bin_.path().string() + ":" + old_path_).c_str(), 1);
  }
  ~FakeSaveDialog() { ::setenv("PATH", old_path_.c_str(), 1); }
  FakeSaveDialog(const FakeSaveDialog&) = delete;
  FakeSaveDialog& operator=(const FakeSaveDialog&) = delete;

  void answer(const std::filesystem::path& p) { bin_.write("answer", p.string() + "\n"); }
  // How many times the dialog was shown.
  int calls() const {
    if (!std::filesystem::exists(bin_ / "calls")) return 0;
    const std::string s = read_file(bin_ / "calls");
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
  }

 private:
  TempDir bin_;
  std::string old_path_;
};

}  // namespace tarn::test
