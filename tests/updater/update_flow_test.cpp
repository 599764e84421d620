// The whole update with no internet: a local HTTPS server (self-signed certificate trusted
// through CURL_CA_BUNDLE) serves manifests and archives; the check, the download (verify,
// check entries, unpack) and the install replace a bundle at a path with blanks, quotes and
// a dollar sign, and the new program starts. Then each way the download can be refused, and a
// download that hangs left by a cancel or by the program's end.
#include <gtest/gtest.h>

#include "update_fixture.h"
#include "updater/update_address.h"
#include "updater/update_check.h"
#include "updater/update_download.h"
#include "updater/update_install.h"
#include "platform/processes/processes.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

const std::string NEW_PROGRAM = "#!/bin/sh\nprintf '%s' \"$0\" > \"$TARN_TEST_MARKER\"\n";

struct UpdateFlow : ::testing::Test {
  static inline test::TempDir* site = nullptr;
  static inline test::HttpsServer* server = nullptr;
  static void SetUpTestSuite() {
    site = new test::TempDir;
    server = new test::HttpsServer(site->path());
  }
  static void TearDownTestSuite() {
    delete server;
    delete site;
  }

  test::TempDir dir;
  fs::path temp_root = dir / "tmp";
  test::ScopedEnv ca{"CURL_CA_BUNDLE", server->certificate().string()};
  test::ScopedEnv marker{"TARN_TEST_MARKER", (dir / "marker").string()};
  void SetUp() override { fs::create_directories(temp_root); }

  // An archive on the server, and the manifest offering it.
  std::string publish(const std::string& name, const std::vector<std::string>& entries) {
    test::make_zip(site->path() / name, entries);
    return test::sha256sum(site->path() / name);
  }
  std::string manifest(const std::string& file, const std::string& zip, const std::string& sha_json) {
    site->write(file, R"({"version":"0.2.0","pub_date":"2026-12-01","notes":"New","macos_dmg":"",)"
                      R"("macos_zip":")" + server->url(zip) + R"(","sha256":)" + sha_json + "}");
    return server->url(file);
  }
  DownloadRequest request(const std::string& zip, std::optional<std::string> sha) {
    DownloadRequest r;
    r.address = server->url(zip);
    r.sha256 = std::move(sha);
    r.temp_root = temp_root;
    r.executable = "tarn";
    return r;
  }
  // True when the download ends Ready; its folder is removed again.
  bool downloads(const DownloadRequest& r) {
    UpdateMessage m = download_update(r);
    const auto* ready = std::get_if<UpdateReady>(&m);
    if (ready) fs::remove_all(ready->new_app.parent_path().parent_path());
    return ready != nullptr;
  }
  std::string download_error(const DownloadRequest& r) {
    UpdateMessage m = download_update(r);
    EXPECT_TRUE(std::holds_alternative<UpdateError>(m));
    EXPECT_TRUE(fs::is_empty(temp_root)) << "a failed download leaves its folder";
    return std::holds_alternative<UpdateError>(m) ? std::get<UpdateError>(m).text : "";
  }
};

TEST_F(UpdateFlow, CheckDownloadInstallAndRestart) {
  const std::string sha = publish("Tarn.zip", {"d:Tarn.app/", "d:Tarn.app/Contents/", "d:Tarn.app/Contents/MacOS/",
                                               "x:Tarn.app/Contents/MacOS/tarn=" + NEW_PROGRAM,
                                               "f:Tarn.app/Contents/version.txt=0.2.0"});
  // The published digest may be upper-case and padded.
  std::string shown = sha;
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  test::ScopedEnv address(UPDATE_ADDRESS_VARIABLE, manifest("version.json", "Tarn.zip", "\" " + shown + "\\n\""));

  const fs::path apps = dir / "My Apps 'single' \"double\" $HOME";
  const fs::path current = apps / "Tarn.app";
  test::write_script(current / "Contents/MacOS/tarn", "exit 0\n");
  test::write_bytes(current / "Contents/old.txt", "0.1.5");

  // The check, as the program runs it: off the main thread, reporting on the channel.
  UpdateManager updater = make_update_manager();
  start_update_check(updater);
  std::vector<UpdateMessage> got;
  ASSERT_TRUE(test::eventually([&] {
    while (auto m = updater.receiver.try_recv()) got.push_back(std::move(*m));
    return got.size() == 2;
  }, std::chrono::seconds(60)));
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(got[0]));
  ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(got[1]))
      << (std::holds_alternative<UpdateError>(got[1]) ? std::get<UpdateError>(got[1]).text : "");
  const UpdateInfo info = std::get<UpdateAvailable>(got[1]).info;
  EXPECT_EQ(info.version, "0.2.0");

  DownloadRequest r = request("Tarn.zip", info.sha256);
  r.address = info.macos_zip;
  r.current = AppBundle{current, "tarn"};
  UpdateMessage done = download_update(r);
  ASSERT_TRUE(std::holds_alternative<UpdateReady>(done)) << std::get<UpdateError>(done).text;
  const UpdateReady ready = std::get<UpdateReady>(done);
  EXPECT_EQ(ready.current_app, current);
  EXPECT_EQ(ready.executable, "tarn");
  // The download's private folder: made for it, in the temporary folder, for us only.
  const fs::path folder = ready.new_app.parent_path().parent_path();
  EXPECT_EQ(folder.parent_path(), temp_root);
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(test::read_file(ready.new_app / "Contents/version.txt"), "0.2.0");

  updater.status = ready;
  ASSERT_TRUE(install_update(updater));
  ASSERT_TRUE(test::eventually([&] { return fs::exists(dir / "marker"); }, std::chrono::seconds(60)));
  EXPECT_EQ(test::read_file(dir / "marker"), (current / "Contents/MacOS/tarn").string());
  EXPECT_EQ(test::read_file(current / "Contents/version.txt"), "0.2.0");
  EXPECT_FALSE(fs::exists(current / "Contents/old.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(apps), fs::directory_iterator()), 1) << "staging left behind";
  EXPECT_TRUE(fs::is_empty(temp_root)) << "the download's folder is left behind";
}

TEST_F(UpdateFlow, CheckFailures) {
  site->write("garbage.json", "<html>Not here</html>");
  EXPECT_EQ(std::get<UpdateError>(check_for_update(server->url("garbage.json"), "0.1.5")).text,
            "Failed to parse version manifest: expected value at line 1 column 1");
  // A missing file: the server's error page is no manifest either.
  EXPECT_EQ(std::get<UpdateError>(check_for_update(server->url("none.json"), "0.1.5")).text.rfind(
                "Failed to parse version manifest: ", 0),
            0u);
  // Nothing listens on port 1: curl fails, and under -s says nothing.
  EXPECT_EQ(std::get<UpdateError>(check_for_update("https://127.0.0.1:1/version.json", "0.1.5")).text,
            "Network error checking for updates: ");
  EXPECT_EQ(std::get<UpdateError>(check_for_update("http://example.org/version.json", "0.1.5")).text,
            "Update address is not HTTPS: http://example.org/version.json");
  // Same manifest, same version: up to date.
  publish("same.zip", {"d:Tarn.app/"});
  site->write("same.json", R"({"version":"0.1.5","pub_date":"","notes":"","macos_dmg":"","macos_zip":"x"})");
  EXPECT_TRUE(std::holds_alternative<UpdateUpToDate>(check_for_update(server->url("same.json"), "0.1.5")));
}

TEST_F(UpdateFlow, DownloadRefusals) {
  const std::string good = publish("good.zip", {"x:Tarn.app/Contents/MacOS/tarn=" + NEW_PROGRAM});
  EXPECT_EQ(download_error(request("good.zip", std::string(64, '0'))), "Downloaded update failed verification");
  EXPECT_EQ(download_error(request("good.zip", std::nullopt)), "Update has no checksum");
  EXPECT_EQ(download_error(request("none.zip", good)), "Downloaded update failed verification");

  const fs::path outside = site->path() / "evil";
  const std::string slip = publish("slip.zip", {"x:Tarn.app/Contents/MacOS/tarn=x", "f:Tarn.app/../../../evil=x"});
  EXPECT_EQ(download_error(request("slip.zip", slip)), "Update archive has an unsafe entry: Tarn.app/../../../evil");
  const std::string absolute = publish("abs.zip", {"x:Tarn.app/Contents/MacOS/tarn=x", "f:" + outside.string() + "=x"});
  EXPECT_EQ(download_error(request("abs.zip", absolute)), "Update archive has an unsafe entry: " + outside.string());
  EXPECT_FALSE(fs::exists(outside));

  const std::string linked = publish("linked.zip", {"l:Tarn.app=/usr", "x:Other.app/Contents/MacOS/tarn=x"});
  EXPECT_EQ(download_error(request("linked.zip", linked)), "Update archive has a symbolic link: Tarn.app");
  const std::string inner = publish("inner.zip", {"x:Tarn.app/Contents/MacOS/tarn=x", "l:Tarn.app/Contents/lib=/"});
  EXPECT_EQ(download_error(request("inner.zip", inner)), "Update archive has a symbolic link: Tarn.app/Contents/lib");

  const std::string other = publish("other.zip", {"x:Other.app/Contents/MacOS/tarn=x", "x:sub/Tarn.app/x=x"});
  EXPECT_EQ(download_error(request("other.zip", other)), "Downloaded update archive was missing Tarn.app");
  const std::string no_program = publish("noprog.zip", {"f:Tarn.app/Contents/Info.plist=x"});
  EXPECT_EQ(download_error(request("noprog.zip", no_program)), "Downloaded update has no program Contents/MacOS/tarn");

  const std::string not_zip = "not a zip";
  site->write("page.zip", not_zip);
  EXPECT_EQ(download_error(request("page.zip", test::sha256sum(site->path() / "page.zip"))),
            "Extraction failed: the archive is not a zip file, or it is damaged");

  DownloadRequest plain = request("good.zip", good);
  plain.address = "http://example.org/Tarn.zip";
  EXPECT_EQ(download_error(plain), "Update address is not HTTPS: http://example.org/Tarn.zip");
  plain.address = "-o/tmp/x";
  EXPECT_EQ(download_error(plain), "Update address is invalid");
  plain.address = "https://127.0.0.1:1/Tarn.zip";
  EXPECT_EQ(download_error(plain), "Download failed: ");
  DownloadRequest nowhere = request("good.zip", good);
  nowhere.temp_root = dir / "missing";
  UpdateMessage m = download_update(nowhere);
  ASSERT_TRUE(std::holds_alternative<UpdateError>(m));
  EXPECT_EQ(std::get<UpdateError>(m).text, "Failed to create update directory: No such file or directory (os error 2)");

  // Redirects are followed on HTTPS only: a plain HTTP server with the same archive is refused.
  test::HttpsServer plain_server(site->path(), true);
  DownloadRequest redirected = request("good.zip", good);
  redirected.address = server->redirect(server->url("good.zip"));
  EXPECT_TRUE(downloads(redirected));
  redirected.address = server->redirect(plain_server.url("good.zip"));
  EXPECT_EQ(download_error(redirected), "Download failed: ");
  // The loopback exception covers the first request, never a redirect from it.
  redirected.address = plain_server.url("good.zip");
  EXPECT_TRUE(downloads(redirected));
  redirected.address = plain_server.redirect(plain_server.url("good.zip"));
  EXPECT_EQ(download_error(redirected), "Download failed: ");

  // Two downloads never share a folder.
  UpdateMessage a = download_update(request("good.zip", good));
  UpdateMessage b = download_update(request("good.zip", good));
  ASSERT_TRUE(std::holds_alternative<UpdateReady>(a) && std::holds_alternative<UpdateReady>(b));
  EXPECT_NE(std::get<UpdateReady>(a).new_app, std::get<UpdateReady>(b).new_app);
}

// True while some process holds a file or folder under `root` (its working folder, program
// or an open file), as a running curl holds the archive it writes.
bool in_use_under(const fs::path& root) {
  const std::string prefix = root.native() + "/";
  for (const fs::path& p : paths_in_use())
    if (p.native().starts_with(prefix)) return true;
  return false;
}

// A server that stops answering after the first bytes: the download waits on it until it is
// cancelled (its curl killed, its folder removed, the offer shown again, and nothing it says
// afterwards heard), or until the program ends, which stops it the same way first.
TEST_F(UpdateFlow, AHangingDownloadCanBeLeft) {
  test::ScopedEnv tmp{"TMPDIR", temp_root.string()};
  UpdateInfo info;
  info.version = "0.2.0";
  info.macos_zip = server->url("hang");
  info.sha256 = std::string(64, '0');
  UpdateManager updater = make_update_manager();
  auto started = [&] {
    for (const auto& e : fs::directory_iterator(temp_root))
      if (fs::exists(e.path() / "update.zip") && fs::file_size(e.path() / "update.zip") > 0) return true;
    return false;
  };

  updater.status = UpdateAvailable{info};
  start_update_download(updater, info);
  EXPECT_TRUE(std::holds_alternative<UpdateDownloading>(updater.status));
  ASSERT_TRUE(test::eventually(started, std::chrono::seconds(60)));
  EXPECT_TRUE(in_use_under(temp_root)) << "curl writes the archive";
  ASSERT_TRUE(cancel_update_download(updater));
  ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(updater.status));
  EXPECT_EQ(std::get<UpdateAvailable>(updater.status).info, info);
  EXPECT_TRUE(test::eventually([&] { return fs::is_empty(temp_root) && !in_use_under(temp_root); },
                               std::chrono::seconds(60)))
      << "the download's curl or folder outlived the cancel";
  EXPECT_TRUE(take_download_messages(updater).empty());
  EXPECT_FALSE(cancel_update_download(updater)) << "nothing left to cancel";

  // Ending the program: the same, before it returns.
  start_update_download(updater, info);
  ASSERT_TRUE(test::eventually(started, std::chrono::seconds(60)));
  stop_update_download_for_exit(updater);
  EXPECT_TRUE(fs::is_empty(temp_root));
  EXPECT_FALSE(in_use_under(temp_root));
}

// A link in the unpacked tree is named by its entry in the archive, never by where it points.
TEST_F(UpdateFlow, AnUnpackedLinkIsNamedByItsEntry) {
  const fs::path unpack = dir / "extracted";
  fs::create_directories(unpack / "Tarn.app/Contents");
  fs::create_symlink("/", unpack / "Tarn.app/Contents/lib");
  Status s = check_unpacked_update(unpack);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "Update archive has a symbolic link: Tarn.app/Contents/lib");
  fs::remove(unpack / "Tarn.app/Contents/lib");
  fs::create_symlink("../../../../../../elsewhere", unpack / "Tarn.app/Contents/up");
  EXPECT_EQ(check_unpacked_update(unpack).error(), "Update archive has a symbolic link: Tarn.app/Contents/up");
  fs::remove(unpack / "Tarn.app/Contents/up");
  EXPECT_TRUE(check_unpacked_update(unpack));
  fs::remove_all(unpack / "Tarn.app");
  fs::create_symlink("/usr", unpack / "Tarn.app");
  EXPECT_EQ(check_unpacked_update(unpack).error(), "Downloaded update archive was missing Tarn.app");
}

}  // namespace
}  // namespace tarn
