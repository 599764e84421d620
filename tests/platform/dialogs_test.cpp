// The zenity dialogs, against a fake zenity first on PATH that records its arguments and
// answers what the test prepared.
#include "platform/dialogs/dialogs.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tarn {
namespace {

using test::TempDir;

// Each test calls the real dialog functions, which find a shell script in place of zenity.
// answer() writes the files the script replays as output, error output and exit status, and the
// script saves its own arguments for args() to read. The prepared answer stays until the next
// answer(), while the recorded arguments are replaced at each run, so args() tells only about the
// latest dialog.
class FakeZenity : public ::testing::Test {
 protected:
  // The value for PATH is built from bin_, so bin_ must already exist when path_ is initialised.
  // The script calls its tools by full path, and a missing status file counts as exit 0.
  FakeZenity() : path_("PATH", bin_.path().string() + ":/usr/bin:/bin") {
    // Arguments are written NUL-separated: they may hold newlines and control characters.
    test::write_script(bin_ / "zenity",
                       "d=\"$(/usr/bin/dirname \"$0\")\"\n"
                       "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$d/args\"\n"
                       "/bin/cat \"$d/reply\" 2>/dev/null\n"
                       "/bin/cat \"$d/reply_err\" >&2 2>/dev/null\n"
                       "exit \"$(/bin/cat \"$d/status\" 2>/dev/null || echo 0)\"\n");
  }
  // Writes all three files each time, so an error text or status from an earlier answer can't leak
  // into the next one.
  void answer(const std::string& out, int status = 0, const std::string& err = "") {
    test::write_bytes(bin_ / "reply", out);
    test::write_bytes(bin_ / "reply_err", err);
    test::write_bytes(bin_ / "status", std::to_string(status));
  }
  // Every argument ends in a NUL, so cutting at each NUL needs no extra step for the last one, and
  // empty arguments are kept: the bytes "a", NUL, NUL give {"a", ""}.
  std::vector<std::string> args() const {
    std::string raw = test::read_file(bin_ / "args");
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\0') {
        out.push_back(raw.substr(start, i - start));
        start = i + 1;
      }
    }
    return out;
  }

  // Keep this order: members are built top down and destroyed in reverse, so path_ is made after
  // the folder it names and ends before it.
  TempDir bin_;
  test::ScopedEnv path_;
};

using Strings = std::vector<std::string>;
using Paths = std::vector<std::filesystem::path>;

TEST_F(FakeZenity, PickFilesAsksForSeveralAndSplitsOnTheSeparator) {
  // A hex escape in C++ swallows every hex digit after it. "\x1f" is fine here because a slash
  // follows; a letter from a to f directly after it would become part of the escape.
  answer("/home/u/a.txt\x1f/home/u/with space/b 'q' \"d\".cpp\n");
  auto r = pick_files(std::filesystem::path("/home/u/my \"project\""));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, (Paths{"/home/u/a.txt", "/home/u/with space/b 'q' \"d\".cpp"}));
  // The quotes in the folder name arrive unescaped, as each argument is passed whole. The added
  // slash at the end marks the path as a folder to start in rather than a file name to propose.
  EXPECT_EQ(args(), (Strings{"--file-selection", "--multiple", "--separator=\x1f",
                             "--filename=/home/u/my \"project\"/"}));

  answer("/only/one\n");
  r = pick_files(std::nullopt);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, Paths{"/only/one"});
  // With no starting folder the --filename argument is left out altogether, not passed empty.
  EXPECT_EQ(args(), (Strings{"--file-selection", "--multiple", "--separator=\x1f"}));
}

TEST_F(FakeZenity, PickFilesKeepsUnusualNamesWhole) {
  struct Case {
    std::string reply;
    Paths expected;
  };
  // Paths from the dialog are absolute, so a separator divides two of them only when a slash
  // follows. In the third reply the \x1f before "y" therefore stays in the name and the one before
  // "/b" splits.
  for (const Case& c : {
           Case{"/a/line\nbreak\x1f/b\n", {"/a/line\nbreak", "/b"}},     // a newline in a name
           Case{"/a/ends with newline\n\n", {"/a/ends with newline\n"}},  // only zenity's own is dropped
           Case{"/a/x\x1fy\x1f/b\n", {"/a/x\x1fy", "/b"}},               // the separator in a name
           Case{"/a/|pipe|\x1f/b\n", {"/a/|pipe|", "/b"}},
       }) {
    answer(c.reply);
    auto r = pick_files(std::nullopt);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, c.expected);
  }
}

TEST_F(FakeZenity, PickSavePathProposesTheNameInTheFolder) {
  answer("/home/u/p/new name.txt\n");
  auto r = pick_save_path("untitled.txt", std::filesystem::path("/home/u/p"));
  ASSERT_TRUE(r.ok()) << r.error();
  // There are two layers to check: the outer result says whether the dialog worked, the inner
  // optional whether a path was chosen. Hence the double dereference below.
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(**r, "/home/u/p/new name.txt");
  EXPECT_EQ(args(), (Strings{"--file-selection", "--save", "--confirm-overwrite",
                             "--filename=/home/u/p/untitled.txt"}));

  answer("/x/it's.txt\n");
  r = pick_save_path("it's \"$(x)\".txt", std::filesystem::path("/home/u/p/"));
  ASSERT_TRUE(r.ok()) << r.error();
  // The folder was given with its slash, and no second one is added. A shell would have run the
  // $(x), so finding it unchanged shows the name was passed literally.
  EXPECT_EQ(args().back(), "--filename=/home/u/p/it's \"$(x)\".txt");

  // No new answer is prepared: the fake repeats the previous path, and only the arguments matter
  // here.
  r = pick_save_path("plain.md", std::nullopt);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(args().back(), "--filename=plain.md");
}

TEST_F(FakeZenity, PickFolder) {
  answer("/home/u/projects/tarn\n");
  auto r = pick_folder();
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(**r, "/home/u/projects/tarn");
  EXPECT_EQ(args(), (Strings{"--file-selection", "--directory"}));
}

// Cancel (exit 1) is an empty result whatever the desktop printed meanwhile.
TEST_F(FakeZenity, CancelIsAnEmptyResult) {
  for (const std::string& err : {std::string("Gtk-Message: GtkDialog mapped without a transient parent.\n"),
                                 std::string("(zenity:12391): dconf-WARNING **: 19:13:04.345: failed to commit "
                                             "changes to dconf: Failed to execute child process \u201cdbus-launch\u201d\n")}) {
    // Both texts come with status 1 and no output, and must count as noise beside the status.
    answer("", 1, err);
    auto files = pick_files(std::nullopt);
    ASSERT_TRUE(files.ok()) << files.error();
    EXPECT_TRUE(files->empty());
    auto save = pick_save_path("a.txt", std::nullopt);
    ASSERT_TRUE(save.ok()) << save.error();
    EXPECT_FALSE(save->has_value());
    auto folder = pick_folder();
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_FALSE(folder->has_value());
  }
}

// A failure says why in our words; zenity's own output never reaches the user.
TEST_F(FakeZenity, FailuresAreErrorsInOurWords) {
  // Without a display zenity exits with 1 too; that must not pass for a cancel.
  answer("", 1, "(zenity:42): Gtk-WARNING **: cannot open display: :99\n");
  auto r = pick_folder();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "The folder dialog could not open: there is no display to show it on");

  // The same kind of dconf warning is harmless with status 1, so here it is the status that makes
  // this a failure.
  answer("", 255, "(zenity:42): dconf-WARNING **: failed to commit changes to dconf\n");
  auto files = pick_files(std::nullopt);
  ASSERT_FALSE(files.ok());
  EXPECT_EQ(files.error(), "The file dialog failed: zenity ended with status 255");

  answer("", 5);
  auto save = pick_save_path("a", std::nullopt);
  ASSERT_FALSE(save.ok());
  EXPECT_EQ(save.error(), "The save dialog failed: zenity ended with status 5");

  // The shell kills itself, so the process ends by a signal and has no exit status to report. This
  // replaces the recording script for the rest of the test.
  test::write_script(bin_ / "zenity", "kill -9 $$\n");
  auto killed = pick_folder();
  ASSERT_FALSE(killed.ok());
  EXPECT_EQ(killed.error(), "The folder dialog was ended by signal 9");
}

// Uses no fixture: PATH holds a single empty folder, so the result is the same on a machine where
// zenity is installed.
TEST(DialogsTest, MissingZenityIsAClearError) {
  TempDir empty;
  test::ScopedEnv path("PATH", empty.path().string());
  const std::string expected = "zenity is not installed: file dialogs need it (apt-get install zenity)";
  auto files = pick_files(std::nullopt);
  ASSERT_FALSE(files.ok());
  EXPECT_EQ(files.error(), expected);
  auto save = pick_save_path("a.txt", std::nullopt);
  ASSERT_FALSE(save.ok());
  EXPECT_EQ(save.error(), expected);
  auto folder = pick_folder();
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), expected);
}

}  // namespace
}  // namespace tarn
