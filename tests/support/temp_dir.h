// Fixtures every test can use, since they need only the standard library: a temporary folder,
// whole-file reads and writes, executable scripts, environment changes undone at the end,
// waiting for a condition, and whether a process has ended. The core and platform tests, which link tarn_core only, use these.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

namespace tarn::test {

// A temporary folder removed with everything in it when the object dies.
class TempDir {
 public:
  TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/tarn-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    // Folders a test made read-only must become writable again to be removed.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }
  // Writes `bytes` to `rel` (folders made as needed) and returns the full path.
  std::filesystem::path write(const std::string& rel, const std::string& bytes) const;
  // The same, but the file appears whole at once: for a file another process waits to see.
  std::filesystem::path publish(const std::string& rel, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// `s` written `times` times over: the large texts of tests.
inline std::string repeated(std::string_view s, size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (size_t i = 0; i < times; ++i) out += s;
  return out;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::filesystem::path TempDir::write(const std::string& rel, const std::string& bytes) const {
  write_bytes(path_ / rel, bytes);
  return path_ / rel;
}

inline std::filesystem::path TempDir::publish(const std::string& rel, const std::string& bytes) const {
  const std::filesystem::path draft = write(rel + ".part", bytes);
  std::filesystem::rename(draft, path_ / rel);
  return path_ / rel;
}

// Writes an executable /bin/sh script.
inline std::filesystem::path write_script(const std::filesystem::path& path, const std::string& body) {
  write_bytes(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) ::setenv(name_.c_str(), value->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Polls `done` until it holds or a generous bound passes: the one way tests wait for what
// another thread or process does (a short pause between polls, never a fixed wait).
template <class Fn, class Duration = std::chrono::seconds>
bool eventually(Fn&& done, Duration bound = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A process that is gone, or has ended and only waits for its reaper (kill(pid, 0) would
// still answer for it).
inline bool process_ended(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return true;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace tarn::test
