// Which addresses the updater follows, and the curl options that keep redirects on HTTPS.
#include "updater/update_address.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tarn {
namespace {

TEST(UpdateAddress, HttpsOnlyPlainHttpOnlyToThisMachine) {
  const struct {
    const char* address;
    const char* error;  // empty: accepted
  } cases[] = {
      {"https://tarn-editor.org/version.json", ""},
      {"HTTPS://Example.org/x.zip", ""},
      {"http://127.0.0.1:8000/version.json", ""},
      {"http://localhost/version.json", ""},
      {"http://[::1]:9/x", ""},
      {"http://example.org/version.json", "Update address is not HTTPS: http://example.org/version.json"},
      {"http://127.0.0.1.example.org/x", "Update address is not HTTPS: http://127.0.0.1.example.org/x"},
      {"http://localhost@example.org/x", "Update address is not HTTPS: http://localhost@example.org/x"},
      {"ftp://example.org/x", "Update address is not HTTPS: ftp://example.org/x"},
      {"file:///etc/passwd", "Update address is not HTTPS: file:///etc/passwd"},
      {"example.org/x.zip", "Update address is not HTTPS: example.org/x.zip"},
      {"-o/tmp/x", "Update address is invalid"},
      {"", "Update address is invalid"},
      {"https://", "Update address is invalid"},
      {"https://h/a b", "Update address is invalid"},
  };
  for (const auto& c : cases) {
    Status s = check_update_address(c.address);
    if (c.error[0] == '\0') EXPECT_TRUE(s) << c.address << ": " << s.error();
    else {
      // Stops here on an accepted address, so error() is not read from a success.
      ASSERT_FALSE(s) << c.address;
      EXPECT_EQ(s.error(), c.error);
    }
  }
}

TEST(UpdateAddress, RedirectsStayOnHttps) {
  using Args = std::vector<std::string>;
  // In curl's syntax "=" replaces the set of allowed protocols instead of adding to it.
  EXPECT_EQ(curl_protocol_options("https://h/x"), (Args{"--proto", "=https", "--proto-redir", "=https"}));
  EXPECT_EQ(curl_protocol_options("http://127.0.0.1:5/x"), (Args{"--proto", "=http,https", "--proto-redir", "=https"}));
}

TEST(UpdateAddress, TheEnvironmentReplacesTheBuiltInAddress) {
  {
    test::ScopedEnv unset(UPDATE_ADDRESS_VARIABLE, std::nullopt);
    EXPECT_EQ(update_manifest_address().rfind("https://", 0), 0u);
    EXPECT_TRUE(check_update_address(update_manifest_address()));
    EXPECT_FALSE(update_host().empty());
    EXPECT_EQ(update_manifest_address().find(update_host()), 8u);
  }
  test::ScopedEnv set(UPDATE_ADDRESS_VARIABLE, "https://127.0.0.1:4443/version.json");
  EXPECT_EQ(update_manifest_address(), "https://127.0.0.1:4443/version.json");
}

}  // namespace
}  // namespace tarn
