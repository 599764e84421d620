#include "viewers/pdf_render.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <optional>

#include "core/files.h"
#include "platform/paths/paths.h"
#include "platform/threads/threads.h"
#include "viewers/pdf_wire.h"
#include "viewers/picture_load.h"

namespace tarn {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<size_t> running{0};

// The thread only moves bytes between pipes and the channel: a small stack does.
constexpr size_t PDF_THREAD_STACK = 256 * 1024;
constexpr int PDF_PIPE_BYTES = 1 << 20;
// How often a wait on the helper looks whether the document is still open.
constexpr int STOP_POLL_MS = 50;

struct RenderJob {
  PdfRenderRequest request;
  PipedChild child;
  Sender<PdfPageMessage> sender;
  GuiContextRef ctx;
  std::promise<Result<PdfRendering>> opened;
};

// Reads from the helper until `deadline`, giving up early once `stop` says the work is moot.
struct HelperReader {
  int fd = -1;
  Clock::time_point deadline;
  std::function<bool()> stop;
  bool timed_out = false;
  bool stopped = false;
  bool io_failed = false;

  Status operator()(char* out, size_t n) {
    while (n > 0) {
      if (stop && stop()) {
        stopped = io_failed = true;
        return make_error("stopped");
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        timed_out = io_failed = true;
        return make_error("timed out");
      }
      struct pollfd p {fd, POLLIN, 0};
      int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, STOP_POLL_MS)));
      if (ready < 0 && errno != EINTR) return fail(system_error_text(errno));
      if (ready <= 0) continue;
      ssize_t got = ::read(fd, out, n);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got < 0) return fail(system_error_text(errno));
      if (got == 0) return fail("closed");
      out += got;
      n -= static_cast<size_t>(got);
    }
    return Ok{};
  }
  Status fail(const std::string& why) {
    io_failed = true;
    return make_error(why);
  }
};

void wake(const GuiContextRef& ctx) {
  if (ctx) ctx->request_repaint();
}

// Writes to a helper that died fail with EPIPE instead of ending the editor: SIGPIPE stays
// blocked on this thread, and what is pending when it ends dies with it.
void block_sigpipe() {
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, nullptr);
}

// Ends the helper and says why the conversation broke off. It is killed in any case: one that
// closed its output may still run, and one already gone keeps the status it ended with.
std::string failure_of(RenderJob& job, const HelperReader& reader, const std::string& error) {
  const bool damaged = error == PDF_REPLY_DAMAGED;
  ChildEnd end = end_piped_child(job.child, true);
  return pdf_helper_failure(end, reader.timed_out, damaged ? error : std::string());
}

void run(RenderJob& job) {
  block_sigpipe();
  PdfRenderRequest& req = job.request;
  std::shared_ptr<PdfPageWindow> window;
  HelperReader reader;
  reader.fd = job.child.from_child;
  reader.stop = [&] { return !job.sender.receiver_alive() || (window && window->closed()); };
  reader.deadline = Clock::now() + req.open_limit;

  // Parse: the bytes go over, the sizes come back.
  const uint64_t size = req.bytes.size();
  Status wrote = write_all(job.child.to_child, pdf_bytes_header(size));
  if (wrote) wrote = write_all(job.child.to_child, req.bytes);
  std::string().swap(req.bytes);
  Result<std::vector<PdfPageSize>> sizes =
      wrote ? read_pdf_sizes_reply(std::ref(reader), size) : Result<std::vector<PdfPageSize>>(make_error(wrote.error()));
  if (!sizes) {
    // The helper's own answer ("cannot parse PDF: …") or how the conversation broke off.
    const bool answered = wrote && !reader.io_failed && sizes.error() != PDF_REPLY_DAMAGED;
    std::string text = answered ? sizes.error() : failure_of(job, reader, wrote ? sizes.error() : "");
    end_piped_child(job.child, true);
    job.opened.set_value(make_error(text));
    return;
  }
  const size_t count = sizes->size();
  window = std::make_shared<PdfPageWindow>(count, req.margin);
  job.opened.set_value(PdfRendering{std::move(sizes).value(), window});

  while (!reader.stop()) {
    std::optional<size_t> index = window->next(std::chrono::milliseconds(200));
    if (!index) continue;
    if (*index >= count) {
      window->dropped(*index);  // a page the window knows and the helper not: never rendered
      continue;
    }
    const uint32_t page_index = static_cast<uint32_t>(*index);
    reader.deadline = Clock::now() + req.page_limit;
    Result<PdfPageRendered> page = make_error("not asked");
    if (Status asked = write_all(job.child.to_child, pdf_page_request(page_index)); !asked) page = make_error(asked.error());
    else page = read_pdf_page_reply(std::ref(reader), page_index);
    if (reader.stopped) break;
    if (!page) {
      if (job.sender.send(PdfRenderFailed{failure_of(job, reader, page.error())})) wake(job.ctx);
      return;
    }
    if (!job.sender.send(std::move(page).value())) break;
    wake(job.ctx);
  }
  end_piped_child(job.child, true);
}

}  // namespace

std::vector<std::string> pdf_helper_command() {
  std::optional<std::filesystem::path> self = executable_path();
  std::string program = self ? (self->parent_path() / PICTURE_DECODER_NAME).string() : PICTURE_DECODER_NAME;
  return {program, "pdf"};
}

std::string pdf_helper_failure(const ChildEnd& end, bool timed_out, const std::string& read_error) {
  if (timed_out || end.signal == SIGXCPU) return "the PDF took too long to render";
  if (!read_error.empty()) return read_error;
  std::string how = end.signal ? "signal " + std::to_string(end.signal) : "exit status " + std::to_string(end.exit_code);
  return "the PDF renderer stopped (" + how + ")";
}

Result<PdfRendering> start_pdf_renderer(PdfRenderRequest request, Sender<PdfPageMessage> sender, GuiContextRef ctx) {
  ProcessRequest process;
  process.argv = request.command;
  auto child = start_piped_child(process);
  if (!child) return make_error("cannot start the PDF renderer: " + child.error());
#ifdef F_SETPIPE_SZ
  // A page is megabytes of pixels: a larger pipe moves it in fewer, larger writes.
  ::fcntl(child->from_child, F_SETPIPE_SZ, PDF_PIPE_BYTES);
#endif
  const auto wait_limit = request.open_limit + std::chrono::seconds(5);
  // The job is shared because the thread body must be copyable; only the thread touches it.
  auto job = std::make_shared<RenderJob>();
  job->request = std::move(request);
  job->child = *child;
  job->sender = std::move(sender);
  job->ctx = std::move(ctx);
  std::future<Result<PdfRendering>> opened = job->opened.get_future();
  running.fetch_add(1);
  auto failed = start_detached_thread(PDF_THREAD_STACK, [job] {
    run(*job);
    job->sender = Sender<PdfPageMessage>();
    running.fetch_sub(1);
  });
  if (failed) {
    running.fetch_sub(1);
    end_piped_child(job->child, true);
    return make_error("cannot start the PDF renderer: " + *failed);
  }
  // The thread answers within its open limit; this wait is only a backstop.
  if (opened.wait_for(wait_limit) != std::future_status::ready) return make_error("the PDF took too long to render");
  return opened.get();
}

size_t running_pdf_renderers() { return running.load(); }

}  // namespace tarn
