// Sections: waiting on the helper's pipes (HelperIo); sending the document and reading its
// sizes (open_document); the page conversation (render_pages); starting it all.
#include "viewers/pdf_render.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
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
constexpr size_t FILE_CHUNK = 1 << 20;
// Without a wake pipe, how often a wait looks whether the document is still open.
constexpr int STOP_POLL_MS = 50;

struct RenderJob {
  PdfRenderRequest request;
  PipedChild child;
  Sender<PdfPageMessage> sender;
  GuiContextRef ctx;
  std::shared_ptr<PdfPageWindow> window;
};

enum class Ready { Fd, Woken, TimedOut };

// The helper's pipes, waited on together with the page window's wake pipe, so that closing the
// document stops any wait at once. Reads and writes give up at their deadline.
struct HelperIo {
  RenderJob& job;
  bool timed_out = false;
  bool stopped = false;
  bool io_failed = false;

  bool stop() {
    if (!stopped && (job.window->closed() || !job.sender.receiver_alive())) stopped = true;
    return stopped;
  }

  // Until `fd` is ready for `events`, the window rings (Woken: the caller plans again) or the
  // deadline passes.
  Result<Ready> wait(int fd, short events, Clock::time_point deadline) {
    const int wake = job.window->wake_fd();
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return Ready::TimedOut;
      int timeout = static_cast<int>(std::min<long long>(left + 1, 24 * 3600 * 1000));
      if (wake < 0) timeout = std::min(timeout, STOP_POLL_MS);
      struct pollfd p[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
      const int ready = ::poll(p, wake < 0 ? 1 : 2, timeout);
      if (ready < 0 && errno != EINTR) return make_error(system_error_text(errno));
      if (ready < 0) continue;
      if (ready == 0) {
        if (wake < 0) return Ready::Woken;
        continue;
      }
      if (p[0].revents) return Ready::Fd;
      return Ready::Woken;
    }
  }

  // Waits while the helper is not ready for `events` on `fd`: a ring of the window only makes
  // the caller look whether to stop; a timeout breaks the conversation.
  Status await(int fd, short events, Clock::time_point deadline) {
    auto ready = wait(fd, events, deadline);
    if (!ready) return broke(ready.error());
    if (*ready == Ready::TimedOut) {
      timed_out = true;
      return broke("timed out");
    }
    if (*ready == Ready::Woken) job.window->drain_wake();
    return Ok{};
  }

  // Fills `out` from the helper, waiting only when nothing is there to read; a ring of the
  // window only makes it look whether to stop.
  Status read(char* out, size_t n, Clock::time_point deadline) {
    while (n > 0) {
      if (stop()) return broke("stopped");
      const ssize_t got = ::read(job.child.from_child, out, n);
      if (got > 0) {
        out += got;
        n -= static_cast<size_t>(got);
        continue;
      }
      if (got == 0) return broke("closed");
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return broke(system_error_text(errno));
      if (Status s = await(job.child.from_child, POLLIN, deadline); !s) return s;
    }
    return Ok{};
  }

  Status write(std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
      if (stop()) return broke("stopped");
      const ssize_t n = ::write(job.child.to_child, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) return broke(system_error_text(errno));
      if (Status s = await(job.child.to_child, POLLOUT, deadline); !s) return s;
    }
    return Ok{};
  }

  PdfWireRead reader(Clock::time_point deadline) {
    return [this, deadline](char* out, size_t n) { return read(out, n, deadline); };
  }

  Status broke(const std::string& why) {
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
std::string failure_of(RenderJob& job, const HelperIo& io, const std::string& error) {
  const bool damaged = error == PDF_REPLY_DAMAGED;
  ChildEnd end = end_piped_child(job.child, true);
  return pdf_helper_failure(end, io.timed_out, damaged ? error : std::string());
}

void fail(RenderJob& job, std::string text) {
  end_piped_child(job.child, true);
  if (job.sender.send(PdfRenderFailed{std::move(text)})) wake(job.ctx);
}

// The document's bytes, from memory or streamed from its file in chunks.
Status send_document(RenderJob& job, HelperIo& io, Clock::time_point deadline, uint64_t& size,
                     std::optional<std::string>& read_error) {
  PdfRenderRequest& req = job.request;
  if (req.file.empty()) {
    size = req.bytes.size();
    Status sent = io.write(pdf_bytes_header(size), deadline);
    if (sent) sent = io.write(req.bytes, deadline);
    std::string().swap(req.bytes);
    return sent;
  }
  auto opened = open_regular_file_within(req.file, req.file_limit);
  if (!opened) {
    read_error = opened.error();
    return make_error(opened.error());
  }
  size = opened->size;
  if (Status sent = io.write(pdf_bytes_header(size), deadline); !sent) return sent;
  std::string chunk(FILE_CHUNK, '\0');
  for (uint64_t left = size; left > 0;) {
    const ssize_t n = ::read(opened->fd, chunk.data(), static_cast<size_t>(std::min<uint64_t>(left, chunk.size())));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Shorter than it said it was: it changed while it was read.
      read_error = n < 0 ? system_error_text(errno) : "the file changed while it was read";
      return make_error(*read_error);
    }
    if (Status sent = io.write(std::string_view(chunk.data(), static_cast<size_t>(n)), deadline); !sent) return sent;
    left -= static_cast<uint64_t>(n);
  }
  return Ok{};
}

// Hands the document over and waits for its sizes; false when the thread is done.
bool open_document(RenderJob& job, HelperIo& io) {
  const Clock::time_point deadline = Clock::now() + job.request.open_limit;
  uint64_t size = 0;
  std::optional<std::string> read_error;
  Status sent = send_document(job, io, deadline, size, read_error);
  if (io.stopped) return false;
  if (!sent) {
    fail(job, read_error ? *read_error : failure_of(job, io, ""));
    return false;
  }
  Result<std::vector<PdfPageSize>> sizes = read_pdf_sizes_reply(io.reader(deadline), size);
  if (io.stopped) return false;
  if (!sizes) {
    // The helper's own answer ("cannot parse PDF: …") or how the conversation broke off.
    const bool answered = !io.io_failed && sizes.error() != PDF_REPLY_DAMAGED;
    fail(job, answered ? sizes.error() : failure_of(job, io, sizes.error()));
    return false;
  }
  job.window->set_pages(*sizes);
  if (!job.sender.send(PdfOpened{std::move(sizes).value()})) return false;
  wake(job.ctx);
  return true;
}

struct Asked {
  size_t page = 0;
  float scale = 1.0f;
  bool cancelled = false;
};

void render_pages(RenderJob& job, HelperIo& io) {
  PdfPageWindow& window = *job.window;
  const auto page_limit = job.request.page_limit;
  std::deque<Asked> asked;  // in the order the helper answers
  Clock::time_point front_deadline = Clock::time_point::max();
  while (!io.stop()) {
    const Clock::time_point now = Clock::now();
    // Pages that left the view: the helper drops them unless it has started on them.
    for (Asked& a : asked) {
      if (a.cancelled || window.keeps(a.page)) continue;
      if (!io.write(pdf_cancel_request(static_cast<uint32_t>(a.page)), now + page_limit)) break;
      a.cancelled = true;
    }
    std::optional<Clock::time_point> planned;
    while (!io.io_failed && asked.size() < PDF_REQUESTS_AHEAD) {
      std::optional<PdfPageAsk> ask = window.take_next(now, planned);
      if (!ask) break;
      if (!io.write(pdf_page_request(static_cast<uint32_t>(ask->page), ask->scale), now + page_limit)) break;
      if (asked.empty()) front_deadline = now + page_limit;
      asked.push_back(Asked{ask->page, ask->scale});
    }
    if (io.io_failed) break;
    Clock::time_point until = asked.empty() ? Clock::time_point::max() : front_deadline;
    if (planned) until = std::min(until, *planned);
    auto ready = io.wait(job.child.from_child, POLLIN, until);
    if (!ready) {
      io.io_failed = true;
      break;
    }
    if (*ready == Ready::Woken) {
      window.drain_wake();
      continue;
    }
    if (*ready == Ready::TimedOut) {
      if (asked.empty() || Clock::now() < front_deadline) continue;
      io.timed_out = true;
      io.io_failed = true;
      break;
    }
    if (asked.empty()) {
      // Nothing is owed: the helper ended, or says what nobody asked for.
      char extra;
      const ssize_t n = ::read(job.child.from_child, &extra, 1);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      fail(job, failure_of(job, io, n > 0 ? PDF_REPLY_DAMAGED : ""));
      return;
    }
    const Asked front = asked.front();
    auto reply = read_pdf_page_reply(io.reader(front_deadline), static_cast<uint32_t>(front.page));
    if (!reply) {
      if (io.stopped) break;
      fail(job, failure_of(job, io, reply.error()));
      return;
    }
    asked.pop_front();
    front_deadline = Clock::now() + page_limit;
    if (!*reply) {
      window.cancelled(front.page);
      continue;
    }
    // A page scrolled away while it was rendered is not worth handing over.
    if (!window.arrived(front.page, front.scale)) continue;
    if (!job.sender.send(std::move(**reply))) break;
    wake(job.ctx);
  }
  if (io.io_failed && !io.stopped) {
    fail(job, failure_of(job, io, ""));
    return;
  }
  end_piped_child(job.child, true);
}

void run(RenderJob& job) {
  block_sigpipe();
  HelperIo io{job};
  if (open_document(job, io)) render_pages(job, io);
  else if (io.stopped) end_piped_child(job.child, true);
}

void set_nonblocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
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

Result<std::shared_ptr<PdfPageWindow>> start_pdf_renderer(PdfRenderRequest request, Sender<PdfPageMessage> sender,
                                                          GuiContextRef ctx) {
  ProcessRequest process;
  process.argv = request.command;
  auto child = start_piped_child(process);
  if (!child) return make_error("cannot start the PDF renderer: " + child.error());
#ifdef F_SETPIPE_SZ
  // A page is megabytes of pixels: a larger pipe moves it in fewer, larger writes.
  ::fcntl(child->from_child, F_SETPIPE_SZ, PDF_PIPE_BYTES);
  ::fcntl(child->to_child, F_SETPIPE_SZ, PDF_PIPE_BYTES);
#endif
  set_nonblocking(child->from_child);
  set_nonblocking(child->to_child);
  auto window = std::make_shared<PdfPageWindow>(request.margin, PDF_KEPT_PIXELS, request.settle);
  // The job is shared because the thread body must be copyable; only the thread touches it.
  auto job = std::make_shared<RenderJob>();
  job->request = std::move(request);
  job->child = *child;
  job->sender = std::move(sender);
  job->ctx = std::move(ctx);
  job->window = window;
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
  // The view's handle: once its last copy is gone the window closes, and the thread with it.
  return std::shared_ptr<PdfPageWindow>(window.get(), [window](PdfPageWindow* w) { w->close(); });
}

size_t running_pdf_renderers() { return running.load(); }

}  // namespace tarn
