// The process entry: keep the command-line path, load the session, open the window at the
// saved size, build the AppState and run frames until the frame ends the process.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/app_icon.h"
#include "app/glfw_host.h"
#include "updater/update_download.h"
#include "window/background.h"
#include "window/create_app.h"
#include "window/session.h"

int main(int argc, char** argv) {
  using namespace tarn;
  // Only the first argument counts. It is kept as the raw bytes it is (not made absolute, not
  // checked, not required to be UTF-8): a path on Linux is bytes.
  std::optional<std::filesystem::path> cli_path;
  if (argc > 1 && argv[1]) cli_path = std::filesystem::path(argv[1]);

  LoadedSession loaded = read_session();
  const SessionState& session = loaded.session;

  WindowOptions options;
  options.icon = decode_app_icon;  // none when it cannot be decoded: the window has no icon
  options.size = initial_window_size(session);

  GlfwHost host;
  if (Status opened = host.open(options); !opened) {
    // Without a window there is nothing to show a message in; say why and fail plainly.
    std::fprintf(stderr, "tarn: %s\n", opened.error().c_str());
    return 1;
  }
  // Files reopened during construction save the session; until the loop reports the size, the
  // window has the size it was just created with.
  host.context()->set_inner_size(
      InnerSize{static_cast<float>(options.size[0]), static_cast<float>(options.size[1])});

  AppState app;
  // What the editor started for itself ends with it: a download's curl and its half-written
  // folder.
  app.exit_process = [&app](int status) {
    stop_update_download_for_exit(app.updater);
    exit_process_now(status);
  };
  app.rejected_session.pending = loaded.rejected;
  app.ui.window = &host;
  // Git and dialogs run on the task runner from the start, so even the first status read
  // never holds up the window.
  app.repaint_handle = host.context();
  start_background_work(app);
  create_app(app, host.context(), session, cli_path);
  host.run(app);
  return 0;
}
