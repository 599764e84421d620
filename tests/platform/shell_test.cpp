// Revealing files and opening addresses, against fake gdbus and xdg-open scripts that record
// their arguments. PATH holds only the fakes, so the real programs can never run.
#include "platform/shell/shell.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tarn {
namespace {

using test::TempDir;
using Strings = std::vector<std::string>;

// Each test gets its own two folders: bin_ is the whole of PATH, and files_ is the base for most
// paths to reveal. A test installs just the fakes it needs; a program left out is not found, which
// is how the missing-program cases are made.
class FakeDesktop : public ::testing::Test {
 protected:
  FakeDesktop() : path_("PATH", bin_.path().string()) {}

  // A recording program: NUL-separated arguments, written whole (xdg-open runs detached).
  void install(const std::string& name, int status) {
    // The record is written under a temporary name and then renamed, so the ".args" file appears
    // only when it is complete. mv needs its full path because PATH holds nothing but bin_. The
    // exit status comes last, so a fake that fails still leaves a record.
    test::write_script(bin_ / name,
                       "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args.tmp\"\n"
                       "/bin/mv \"$0.args.tmp\" \"$0.args\"\n"
                       "exit " + std::to_string(status) + "\n");
  }
  bool ran(const std::string& name) const { return std::filesystem::exists(bin_ / (name + ".args")); }
  Strings args_of(const std::string& name) const {
    // The call under test can return before the program has finished, so wait for the record
    // before reading it.
    EXPECT_TRUE(test::eventually([&] { return ran(name); })) << name << " never ran";
    std::string raw = test::read_file(bin_ / (name + ".args"));
    Strings out;
    size_t start = 0;
    // Each argument ends in a NUL, so empty ones survive: "a\0\0" gives {"a", ""}.
    for (size_t i = 0; i < raw.size(); ++i)
      if (raw[i] == '\0') {
        out.push_back(raw.substr(start, i - start));
        start = i + 1;
      }
    return out;
  }

  // bin_ must stay declared before path_: members are initialised in this order, and path_ takes
  // its value from bin_.
  TempDir bin_;
  test::ScopedEnv path_;
  TempDir files_;
};

const Strings SHOW_ITEMS = {"call", "--session", "--dest", "org.freedesktop.FileManager1",
                            "--object-path", "/org/freedesktop/FileManager1",
                            "--method", "org.freedesktop.FileManager1.ShowItems"};

TEST_F(FakeDesktop, RevealAsksTheFileManagerOverDBus) {
  install("gdbus", 0);
  install("xdg-open", 0);
  // Quotes, brackets and shell syntax in a name stay inside one percent-encoded URI.
  std::filesystem::path file = files_ / "dir/it's \"q\" ['x'] $(touch pwned);.txt";
  ASSERT_TRUE(reveal_in_file_manager(file).ok());
  Strings expected = SHOW_ITEMS;
  expected.push_back("['file://" + files_.path().string() +
                     "/dir/it%27s%20%22q%22%20%5B%27x%27%5D%20%24%28touch%20pwned%29%3B.txt']");
  // The second argument of ShowItems, the startup id, as an empty string in GVariant's text form.
  expected.push_back("''");
  EXPECT_EQ(args_of("gdbus"), expected);
  EXPECT_FALSE(ran("xdg-open"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(FakeDesktop, RevealFallsBackToOpeningTheFolder) {
  install("gdbus", 1);  // no file manager answers on the bus
  install("xdg-open", 0);
  std::filesystem::path file = files_ / "sub dir/name \"with\" 'quotes'.txt";
  ASSERT_TRUE(reveal_in_file_manager(file).ok());
  // The fallback gets the parent folder as a plain path, so its space is not percent-encoded as it
  // would be in the D-Bus call.
  EXPECT_EQ(args_of("xdg-open"), Strings{(files_ / "sub dir").string()});
}

TEST_F(FakeDesktop, RevealWithoutGdbusOpensTheFolder) {
  install("xdg-open", 0);
  // a.txt is never created; revealing needs only the name to find the folder.
  ASSERT_TRUE(reveal_in_file_manager(files_ / "a.txt").ok());
  EXPECT_EQ(args_of("xdg-open"), Strings{files_.path().string()});
}

TEST_F(FakeDesktop, RevealOfARelativeNameNeverPassesAnOption) {
  install("xdg-open", 0);
  std::filesystem::path cwd = std::filesystem::current_path();
  ASSERT_TRUE(reveal_in_file_manager("-rf/x.txt").ok());
  // The name is made absolute first, so the argument begins with a slash and not with the hyphen
  // of "-rf".
  EXPECT_EQ(args_of("xdg-open"), Strings{(cwd / "-rf").string()});
}

TEST_F(FakeDesktop, OpenUrlPassesTheAddressAsOneArgument) {
  install("xdg-open", 0);
  const std::string url = "https://example.com/a b?q='x'&r=\"y\";$(id)";
  ASSERT_TRUE(open_url(url).ok());
  EXPECT_EQ(args_of("xdg-open"), Strings{url});
}

TEST_F(FakeDesktop, OpenUrlRefusesWhatReadsAsAnOption) {
  install("xdg-open", 0);
  EXPECT_FALSE(open_url("--manual").ok());
  EXPECT_FALSE(open_url("").ok());
  EXPECT_FALSE(ran("xdg-open"));
}

TEST_F(FakeDesktop, MissingXdgOpenIsAnError) {
  auto r = open_url("https://example.com");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
  // With neither program installed the fallback fails too, and that failure reaches the caller.
  EXPECT_FALSE(reveal_in_file_manager(files_ / "a.txt").ok());
}

}  // namespace
}  // namespace tarn
