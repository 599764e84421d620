#include "viewers/pdf_helper.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <string>

#include "platform/threads/threads.h"
#include "viewers/pdf_poppler.h"
#include "viewers/pdf_wire.h"

namespace tarn {
namespace {

void limit_memory() {
  // A helper ended by its limits must not leave gigabytes of core file behind.
  struct rlimit no_core {0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves terabytes of shadow address space up front; a sanitized build of
  // the helper runs with the CPU limit only.
  struct rlimit memory {PDF_HELPER_MEMORY, PDF_HELPER_MEMORY};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
}

// The helper lives as long as its document is open, so its CPU limit is a budget per page:
// the soft limit is moved to what it used so far plus one page's share (SIGXCPU ends it).
void allow_one_more_page() {
  struct rusage used {};
  ::getrusage(RUSAGE_SELF, &used);
  const rlim_t now = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
  struct rlimit cpu {};
  ::getrlimit(RLIMIT_CPU, &cpu);
  cpu.rlim_cur = now + static_cast<rlim_t>(PDF_HELPER_CPU_PER_PAGE.count());
  if (cpu.rlim_max != RLIM_INFINITY && cpu.rlim_cur > cpu.rlim_max) cpu.rlim_cur = cpu.rlim_max;
  ::setrlimit(RLIMIT_CPU, &cpu);
}

// The pages asked for and not yet answered, in order. The reader thread fills it as requests
// come, so a cancel reaches a request still waiting here while another page renders.
struct RequestQueue {
  struct Entry {
    uint32_t index = 0;
    float scale = 1.0f;
    bool dropped = false;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Entry> entries;
  bool input_ended = false;
  bool input_broken = false;  // something that is no request of ours, or a page that does not exist
};

// Takes the requests as they come. Those that arrive together are queued together, so a
// request cancelled in the same write is never started.
void read_requests(int in_fd, uint32_t page_count, RequestQueue& queue) {
  bool broken = false;
  std::string pending;
  char buf[4096];
  while (!broken) {
    const ssize_t got = ::read(in_fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      broken = got < 0 || !pending.empty();
      break;
    }
    pending.append(buf, static_cast<size_t>(got));
    std::lock_guard lock(queue.mutex);
    size_t at = 0;
    for (; pending.size() - at >= PDF_REQUEST_BYTES; at += PDF_REQUEST_BYTES) {
      char bytes[PDF_REQUEST_BYTES];
      pending.copy(bytes, PDF_REQUEST_BYTES, at);
      std::optional<PdfHelperRequest> request = parse_pdf_request(bytes);
      if (!request || request->index >= page_count) {
        broken = true;
        break;
      }
      if (!request->cancel) {
        queue.entries.push_back({request->index, request->scale, false});
        continue;
      }
      for (RequestQueue::Entry& e : queue.entries)
        if (e.index == request->index) e.dropped = true;
    }
    pending.erase(0, at);
    queue.changed.notify_one();
  }
  std::lock_guard lock(queue.mutex);
  queue.input_ended = true;
  queue.input_broken = broken;
  queue.changed.notify_one();
}

int converse(int in_fd, int out_fd) {
  char head[8];
  if (!read_exact(in_fd, head, sizeof head)) return 2;
  uint64_t size = 0;
  for (int i = 0; i < 8; ++i) size |= uint64_t(static_cast<uint8_t>(head[i])) << (8 * i);
  if (size > PDF_HELPER_MAX_BYTES) return 2;
  std::string bytes(size, '\0');
  if (!read_exact(in_fd, bytes.data(), bytes.size())) return 2;

  allow_one_more_page();
  auto pdf = parse_pdf(bytes);
  if (!pdf) return write_all(out_fd, pdf_sizes_reply(make_error(pdf.error()))) ? 0 : 3;
  if (!write_all(out_fd, pdf_sizes_reply(pdf->sizes))) return 3;

  // The queue outlives this function should it return first: the reader holds it too.
  auto queue = std::make_shared<RequestQueue>();
  const uint32_t count = static_cast<uint32_t>(pdf->sizes.size());
  if (start_detached_thread(256 * 1024, [queue, in_fd, count] { read_requests(in_fd, count, *queue); })) return 4;
  while (true) {
    RequestQueue::Entry next;
    {
      std::unique_lock lock(queue->mutex);
      queue->changed.wait(lock, [&] { return !queue->entries.empty() || queue->input_ended; });
      // The editor closing its end means the document is gone: what is queued is moot.
      if (queue->input_ended) return queue->input_broken ? 2 : 0;
      next = queue->entries.front();
      queue->entries.pop_front();
    }
    if (next.dropped) {
      if (!write_all(out_fd, pdf_dropped_reply(next.index))) return 3;
      continue;
    }
    allow_one_more_page();
    RgbaImage image = render_pdf_page(*pdf, static_cast<int>(next.index), next.scale);
    if (!write_all(out_fd, pdf_page_reply_header(next.index, image.width, image.height))) return 3;
    if (!write_all(out_fd, std::string_view(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size())))
      return 3;
  }
}

}  // namespace

int run_pdf_helper(int in_fd, int out_fd) {
  limit_memory();
  std::promise<int> done;
  std::future<int> status = done.get_future();
  auto failed = start_detached_thread(PDF_RENDER_STACK, [&] { done.set_value(converse(in_fd, out_fd)); });
  if (failed) return 4;
  return status.get();
}

}  // namespace tarn
