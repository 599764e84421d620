// Fixtures of the updater's tests: zip archives written by Python's zipfile (any entry name,
// symbolic links included), a self-signed certificate made by openssl, and an HTTPS server on
// 127.0.0.1 that curl trusts through CURL_CA_BUNDLE.
#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tarn::test {

inline std::string updater_data(const std::string& name) {
  return std::string(TARN_TEST_DATA_DIR) + "/updater/data/" + name;
}

// Runs a program to its end; a failure fails the test.
inline std::string run_ok(std::vector<std::string> argv) {
  ProcessRequest req;
  req.argv = std::move(argv);
  Result<ProcessOutput> out = run_process(req);
  EXPECT_TRUE(out && out->success()) << req.argv[0] << ": " << (out ? out->err : out.error());
  return out ? out->out : std::string();
}

// Entries as make_zip.py takes them: "f:name=text", "x:name=text", "d:name/", "l:name=target".
inline std::filesystem::path make_zip(const std::filesystem::path& out, const std::vector<std::string>& entries) {
  std::vector<std::string> argv = {"python3", updater_data("make_zip.py"), out.string()};
  argv.insert(argv.end(), entries.begin(), entries.end());
  run_ok(argv);
  return out;
}

// The digest as coreutils computes it, independent of the code under test.
inline std::string sha256sum(const std::filesystem::path& file) {
  return run_ok({"sha256sum", file.string()}).substr(0, 64);
}

// Serves `folder` over HTTPS (plain HTTP when `plain`) until the object dies.
class HttpsServer {
 public:
  explicit HttpsServer(const std::filesystem::path& folder, bool plain = false) : keys_(), plain_(plain) {
    cert_ = keys_ / "cert.pem";
    const auto key = keys_ / "key.pem";
    if (!plain)
      run_ok({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key.string(), "-out",
              cert_.string(), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    const auto port_file = keys_ / "port";
    std::vector<std::string> args = {"python3", updater_data("serve_https.py"), folder.string(),
                                     plain ? "-" : cert_.string(), key.string(), port_file.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    EXPECT_NE(pid_, 0) << "python3 did not start";
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(port_file); }, std::chrono::seconds(60)))
        << "the HTTPS server never listened";
    port_ = read_file(port_file);
  }
  ~HttpsServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  std::string url(const std::string& file) const {
    return std::string(plain_ ? "http" : "https") + "://127.0.0.1:" + port_ + "/" + file;
  }
  // An address answered with a redirect to `to` (which must need no escaping).
  std::string redirect(const std::string& to) const { return url("redirect?to=" + to); }
  const std::filesystem::path& certificate() const { return cert_; }

 private:
  TempDir keys_;
  bool plain_ = false;
  std::filesystem::path cert_;
  pid_t pid_ = 0;
  std::string port_;
};

}  // namespace tarn::test
