#include "viewers/pdf_helper.h"

#include <sys/resource.h>

#include <future>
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

  while (true) {
    char request[4];
    Status got = read_exact(in_fd, request, sizeof request);
    if (!got) return got.error() == "closed" ? 0 : 2;
    uint32_t index = 0;
    for (int i = 0; i < 4; ++i) index |= uint32_t(static_cast<uint8_t>(request[i])) << (8 * i);
    if (index >= pdf->sizes.size()) return 2;
    allow_one_more_page();
    RgbaImage image = render_pdf_page(*pdf, static_cast<int>(index));
    if (!write_all(out_fd, pdf_page_reply_header(index, image.width, image.height))) return 3;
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
