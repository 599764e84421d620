// The update archive's entries, read from real zip files and checked before anything is
// unpacked.
#include "updater/zip_entries.h"

#include <gtest/gtest.h>

#include "update_fixture.h"

namespace tarn {
namespace {

// Each spec starts with a letter for the kind of entry, and "=" separates the name from the
// content or link target. Entries come back in the order they were given, and a folder keeps its
// trailing slash.
TEST(ZipEntries, ReadsNamesAndKinds) {
  test::TempDir dir;
  auto zip = test::make_zip(dir / "a.zip", {"d:Tarn.app/", "x:Tarn.app/Contents/MacOS/tarn=#!/bin/sh\n",
                                            "l:Tarn.app/link=target", "f:readme.txt=hi"});
  Result<std::vector<ZipEntry>> entries = read_zip_entries(zip);
  ASSERT_TRUE(entries) << entries.error();
  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[0].name, "Tarn.app/");
  EXPECT_EQ((*entries)[0].kind, ZipEntryKind::Folder);
  EXPECT_EQ((*entries)[1].kind, ZipEntryKind::File);
  EXPECT_EQ((*entries)[2].kind, ZipEntryKind::SymbolicLink);
  EXPECT_EQ((*entries)[3].name, "readme.txt");
}

TEST(ZipEntries, NotAZip) {
  test::TempDir dir;
  // The hundred 'P' bytes are longer than a zip's 22-byte end record but hold no signature, so
  // size alone does not make an archive. All three inputs must give the same message.
  for (const std::string& bytes : {std::string(), std::string("<html>not found</html>"), std::string(100, 'P')}) {
    Result<std::vector<ZipEntry>> r = read_zip_entries(dir.write("bad.zip", bytes));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Extraction failed: the archive is not a zip file, or it is damaged");
  }
  // A directory that claims more entries than it holds.
  EXPECT_FALSE(parse_zip_directory(std::string(10, '\0'), 1));
}

TEST(ZipEntries, CheckRefusesWhatCouldLeaveTheFolder) {
  using K = ZipEntryKind;
  // This bundle passes by itself, as the first case shows, so a refusal below comes from the extra
  // entries.
  const std::vector<ZipEntry> bundle = {{"Tarn.app/", K::Folder}, {"Tarn.app/Contents/MacOS/tarn", K::File}};
  const struct {
    // A ".." counts only as a whole path component: "notes/../notes.txt" is refused although it
    // stays inside the folder, while "..data" and "a..b/c" pass. Absolute paths, drive letters,
    // backslashes and empty names are refused too.
    std::vector<ZipEntry> extra;
    const char* error;  // empty: accepted
  } cases[] = {
      {{}, ""},
      {{{"notes/../notes.txt", K::File}}, "Update archive has an unsafe entry: notes/../notes.txt"},
      {{{"../evil", K::File}}, "Update archive has an unsafe entry: ../evil"},
      {{{"Tarn.app/..", K::Folder}}, "Update archive has an unsafe entry: Tarn.app/.."},
      {{{"/etc/evil", K::File}}, "Update archive has an unsafe entry: /etc/evil"},
      {{{"C:/evil", K::File}}, "Update archive has an unsafe entry: C:/evil"},
      {{{"Tarn.app\\..\\..\\evil", K::File}}, "Update archive has an unsafe entry: Tarn.app\\..\\..\\evil"},
      {{{"", K::File}}, "Update archive has an unsafe entry: "},
      {{{"Tarn.app/Contents/lib", K::SymbolicLink}}, "Update archive has a symbolic link: Tarn.app/Contents/lib"},
      {{{"Tarn.app/fifo", K::Special}}, "Update archive has a special file: Tarn.app/fifo"},
      {{{"..data", K::File}, {"a..b/c", K::File}}, ""},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh copy with its extras at the end, so the check has to look past the
    // valid entries in front.
    std::vector<ZipEntry> entries = bundle;
    entries.insert(entries.end(), c.extra.begin(), c.extra.end());
    Status s = check_update_entries(entries);
    if (c.error[0] == '\0') EXPECT_TRUE(s) << s.error();
    else {
      // The assertion stops the test here on an unexpected success, before error() is read from
      // it.
      ASSERT_FALSE(s) << c.error;
      EXPECT_EQ(s.error(), c.error);
    }
  }
}

TEST(ZipEntries, TarnAppMustBeAFolderAtTheTop) {
  using K = ZipEntryKind;
  // These lists stand alone, without the valid bundle. A file below "Tarn.app/" is enough to imply
  // the folder, but "sub/Tarn.app/" does not count because it is not at the top. A link named
  // "Tarn.app" is reported as a link, not as something that is no folder, so the kind of entry
  // decides the message first.
  const struct {
    std::vector<ZipEntry> entries;
    const char* error;
  } cases[] = {
      {{{"Tarn.app/Contents/MacOS/tarn", K::File}}, ""},  // folders implied by a file's path
      {{{"Other.app/", K::Folder}, {"Other.app/x", K::File}}, "Downloaded update archive was missing Tarn.app"},
      {{{"sub/Tarn.app/", K::Folder}, {"sub/Tarn.app/x", K::File}}, "Downloaded update archive was missing Tarn.app"},
      {{}, "Downloaded update archive was missing Tarn.app"},
      {{{"Tarn.app", K::File}}, "Tarn.app in the update archive is not a folder"},
      {{{"Tarn.app", K::SymbolicLink}}, "Update archive has a symbolic link: Tarn.app"},
  };
  for (const auto& c : cases) {
    Status s = check_update_entries(c.entries);
    if (c.error[0] == '\0') EXPECT_TRUE(s) << s.error();
    else {
      ASSERT_FALSE(s) << c.error;
      EXPECT_EQ(s.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace tarn
