#include "viewers/picture_load.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "core/files.h"
#include "core/process.h"
#include "platform/memory/memory.h"
#include "platform/paths/paths.h"
#include "platform/threads/threads.h"
#include "viewers/picture_wire.h"

namespace tarn {
namespace {

std::atomic<size_t> running{0};

// The feeding thread only waits on pipes; a small stack does.
constexpr size_t PICTURE_LOAD_STACK = 256 * 1024;

struct LoadJob {
  PictureLoadRequest request;
  Sender<Result<DecodedPicture>> sender;
  std::shared_ptr<std::atomic<bool>> cancel;
  GuiContextRef ctx;
};

// Starts the helper reading the file as its standard input; our descriptor of the file closes
// once the helper holds its own.
Result<PipedChild> start_helper(const PictureLoadRequest& request) {
  Result<OpenedFile> file = open_regular_file_within(request.file, request.file_limit);
  if (!file) return make_error(file.error());
  ProcessRequest process;
  process.argv = request.command;
  process.input_fd = file->fd;
  process.env = large_pages_environment();
  Result<PipedChild> child = start_piped_child(process);
  if (!child) return make_error("cannot start the picture decoder: " + child.error());
  return child;
}

// Runs the helper over the file and reads its reply as it comes; none when the load was
// cancelled (nobody waits for it any more).
std::optional<Result<DecodedPicture>> run_helper(const LoadJob& job) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + job.request.time_limit;
  Result<PipedChild> child = start_helper(job.request);
  if (!child) return Result<DecodedPicture>(make_error(child.error()));

  PictureReplyReader reader;
  Status reply = Ok{};
  DecoderRunEnd end;
  bool kill = false;
  while (true) {
    if (job.cancel->load()) {
      end_piped_child(*child, true);
      return std::nullopt;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      end.timed_out = kill = true;
      break;
    }
    struct pollfd p {child->from_child, POLLIN, 0};
    const int ready = ::poll(&p, 1, int(std::min(left, CANCEL_POLL_INTERVAL).count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      reply = make_error("cannot read the picture decoder's reply: " + system_error_text(errno));
      kill = true;
      break;
    }
    if (ready == 0) continue;
    // Straight into the frame being read; a byte past the reply's end goes to `extra`.
    std::span<uint8_t> space = reader.space();
    uint8_t extra = 0;
    ssize_t got = ::read(child->from_child, space.empty() ? &extra : space.data(), space.empty() ? 1 : space.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;  // the helper closed its output: it is ending
    reply = space.empty() ? Status(make_error("the picture decoder's reply is damaged")) : reader.arrived(size_t(got));
    if (!reply) {
      kill = true;
      break;
    }
  }
  const ChildEnd ended = end_piped_child(*child, kill);
  end.exit_code = ended.exit_code;
  end.signal = ended.signal;
  return picture_from_decoder_run(end, reply ? reader.finish() : Result<DecodedPicture>(make_error(reply.error())));
}

}  // namespace

std::vector<std::string> picture_decoder_command(PictureKind kind, uint32_t max_side) {
  std::optional<std::filesystem::path> self = executable_path();
  std::string program = self ? (self->parent_path() / PICTURE_DECODER_NAME).string() : PICTURE_DECODER_NAME;
  const char* argument = kind == PictureKind::Svg ? "svg" : kind == PictureKind::Animated ? "animated" : "still";
  std::vector<std::string> command{program, argument};
  if (max_side > 0) command.push_back(std::to_string(max_side));
  return command;
}

std::optional<PictureKind> picture_kind_from_argument(const std::string& argument) {
  if (argument == "still") return PictureKind::Still;
  if (argument == "animated") return PictureKind::Animated;
  if (argument == "svg") return PictureKind::Svg;
  return std::nullopt;
}

Result<DecodedPicture> picture_from_decoder_run(const DecoderRunEnd& end, Result<DecodedPicture> reply) {
  if (end.timed_out || end.signal == SIGXCPU) return make_error("the picture took too long to decode");
  if (end.exit_code == 0) return reply;
  // An allocation refused under the memory limit ends the helper by abort (GLib) or an error
  // exit before any reply.
  if (end.signal == SIGABRT || end.signal == SIGSEGV || end.signal == SIGBUS)
    return make_error("not enough memory to decode the picture");
  std::string how = end.signal ? "signal " + std::to_string(end.signal) : "exit status " + std::to_string(end.exit_code);
  return make_error("the picture decoder failed (" + how + ")");
}

Result<std::shared_ptr<PictureLoad>> start_picture_load(PictureLoadRequest request, GuiContextRef ctx) {
  auto [sender, receiver] = make_channel<Result<DecodedPicture>>();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  // The job is shared because the thread body must be copyable; only the thread touches it.
  auto job = std::make_shared<LoadJob>(LoadJob{std::move(request), std::move(sender), cancel, std::move(ctx)});
  running.fetch_add(1);
  auto failed = start_detached_thread(PICTURE_LOAD_STACK, [job] {
    if (std::optional<Result<DecodedPicture>> outcome = run_helper(*job))
      if (job->sender.send(std::move(*outcome)) && job->ctx) job->ctx->request_repaint();
    job->sender = Sender<Result<DecodedPicture>>();
    running.fetch_sub(1);
  });
  if (failed) {
    running.fetch_sub(1);
    return make_error("cannot start the picture decoder: " + *failed);
  }
  return std::make_shared<PictureLoad>(std::move(receiver), std::move(cancel));
}

size_t running_picture_loads() { return running.load(); }

}  // namespace tarn
