// The process entry: keep the command-line path, load the session, open the window at the
// saved size, build the AppState and run frames until the frame ends the process.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/app_icon.h"
#include "app/glfw_host.h"
#include "main/create_app.h"
#include "main/session.h"

int main(int argc, char** argv) {
  using namespace tarn;
  // Only the first argument counts; it is kept as the raw path it is (not checked here).
  std::optional<std::filesystem::path> cli_path;
  if (argc > 1) cli_path = std::filesystem::path(argv[1]);

  SessionState session = load_session();

  WindowOptions options;
  options.size = initial_window_size(session);
  options.icon = decode_app_icon();

  GlfwHost host;
  if (Status opened = host.open(options); !opened) {
    std::fprintf(stderr, "tarn: %s\n", opened.error().c_str());
    return 1;
  }

  AppState app;
  app.exit_process = exit_process_now;
  app.ui.window = &host;
  create_app(app, host.context(), session, cli_path);
  host.run(app);
  return 0;
}
