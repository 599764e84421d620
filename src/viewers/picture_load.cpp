#include "viewers/picture_load.h"

#include <signal.h>

#include "core/files.h"
#include "platform/paths/paths.h"
#include "platform/threads/threads.h"
#include "viewers/image_header.h"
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

void run_job(LoadJob& job) {
  if (!job.request.file.empty()) {
    auto bytes = read_regular_file(job.request.file, job.request.file_limit);
    if (!bytes) {
      if (job.sender.send(make_error(bytes.error())) && job.ctx) job.ctx->request_repaint();
      return;
    }
    job.request.bytes = std::move(bytes).value();
  }
  ProcessRequest process;
  process.argv = std::move(job.request.command);
  process.input = std::move(job.request.bytes);
  process.timeout = job.request.time_limit;
  process.cancel = job.cancel;
  // The largest reply the budget allows: growing to it by doubling would hold it twice over.
  process.output_reserve = MAX_DECODED_PIXELS * 4 + 65536;
  Result<ProcessOutput> run = run_process(process);
  if (run && run->cancelled) return;  // nobody waits for it any more
  if (job.sender.send(picture_from_decoder_run(run)) && job.ctx) job.ctx->request_repaint();
}

}  // namespace

std::vector<std::string> picture_decoder_command(PictureKind kind) {
  std::optional<std::filesystem::path> self = executable_path();
  std::string program = self ? (self->parent_path() / PICTURE_DECODER_NAME).string() : PICTURE_DECODER_NAME;
  const char* argument = kind == PictureKind::Svg ? "svg" : kind == PictureKind::Animated ? "animated" : "still";
  return {program, argument};
}

std::optional<PictureKind> picture_kind_from_argument(const std::string& argument) {
  if (argument == "still") return PictureKind::Still;
  if (argument == "animated") return PictureKind::Animated;
  if (argument == "svg") return PictureKind::Svg;
  return std::nullopt;
}

Result<DecodedPicture> picture_from_decoder_run(const Result<ProcessOutput>& run) {
  if (!run) return make_error("cannot start the picture decoder: " + run.error());
  if (run->timed_out || run->signal == SIGXCPU) return make_error("the picture took too long to decode");
  if (run->exit_code == 0) return decode_picture_reply(run->out);
  // An allocation refused under the memory limit ends the helper by abort (GLib) or an error
  // exit before any reply.
  if (run->signal == SIGABRT || run->signal == SIGSEGV || run->signal == SIGBUS)
    return make_error("not enough memory to decode the picture");
  std::string how = run->signal ? "signal " + std::to_string(run->signal) : "exit status " + std::to_string(run->exit_code);
  return make_error("the picture decoder failed (" + how + ")");
}

Result<std::shared_ptr<PictureLoad>> start_picture_load(PictureLoadRequest request, GuiContextRef ctx) {
  auto [sender, receiver] = make_channel<Result<DecodedPicture>>();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  // The job is shared because the thread body must be copyable; only the thread touches it.
  auto job = std::make_shared<LoadJob>(LoadJob{std::move(request), std::move(sender), cancel, std::move(ctx)});
  running.fetch_add(1);
  auto failed = start_detached_thread(PICTURE_LOAD_STACK, [job] {
    run_job(*job);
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
