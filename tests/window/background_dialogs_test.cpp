// The native dialogs' outcomes as the user sees them, with a fake zenity first on PATH: a
// cancelled folder picker leaves the status line alone, a failed one says why in our words.
#include "window/background_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/fixtures.h"
#include "window/app_state.h"
#include "window/run_command.h"

namespace tarn::test {
namespace {

const std::string DCONF_CHATTER =
    "(zenity:12391): dconf-WARNING **: 19:13:04.345: failed to commit changes to dconf: Failed to execute child "
    "process \u201cdbus-launch\u201d (No such file or directory)\n";

struct DialogOutcome : ::testing::Test {
  TempDir bin;
  ScopedEnv path{"PATH", bin.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")};
  AppState app = make_test_app();
  // zenity prints the desktop's chatter and exits with `status`.
  void zenity_exits(int status) {
    write_script(bin / "zenity", "cat <<'EOF' >&2\n" + DCONF_CHATTER + "EOF\nexit " + std::to_string(status) + "\n");
  }
};

TEST_F(DialogOutcome, CancellingTheFolderPickerSaysNothing) {
  zenity_exits(1);
  app.status_message = "before";
  const auto root = app.root;
  run_command(app, "file.open_folder");
  EXPECT_FALSE(native_dialog_open(app));
  EXPECT_EQ(app.status_message, "before");
  EXPECT_EQ(app.root, root);
  // The same for the other dialogs.
  run_command(app, "file.open");
  EXPECT_EQ(app.status_message, "before");
}

TEST_F(DialogOutcome, AFailedFolderPickerSaysWhyInOurWords) {
  zenity_exits(255);
  run_command(app, "file.open_folder");
  EXPECT_EQ(app.status_message, "The folder dialog failed: zenity ended with status 255");
  EXPECT_EQ(app.status_message.find("dconf"), std::string::npos);
}

}  // namespace
}  // namespace tarn::test
