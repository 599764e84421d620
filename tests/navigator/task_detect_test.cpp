// Task detection on fixture folders: the three sources and their order, what makes a source
// give nothing, and sources that must not hang the program (a FIFO, a link to a device).
#include "navigator/task_detect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace tarn::test {
namespace {

std::vector<std::string> names(const std::vector<Task>& tasks) {
  std::vector<std::string> out;
  for (const auto& t : tasks) out.push_back(t.name);
  return out;
}

TEST(PackageJsonTasks, KnownScriptsFirstThenByteOrder) {
  auto tasks = package_json_tasks(R"({"scripts": {"test": "x", "Zeta": 1, "build": {}, "alpha": "a", "dev": "d"}})");
  EXPECT_EQ(names(tasks), (std::vector<std::string>{"npm run dev", "npm run build", "npm run test", "npm run Zeta",
                                                     "npm run alpha"}));
  ASSERT_FALSE(tasks.empty());
  EXPECT_EQ(tasks[0].command, "npm run dev");
  EXPECT_EQ(tasks[0].source, "package.json");

  auto quoted = package_json_tasks(R"({"scripts": {"a b": "", "it's": ""}})");
  ASSERT_EQ(quoted.size(), 2u);
  EXPECT_EQ(quoted[0].name, "npm run a b");
  EXPECT_EQ(quoted[0].command, "npm run 'a b'");
  EXPECT_EQ(quoted[1].command, "npm run 'it'\\''s'");
}

TEST(PackageJsonTasks, MalformedOrWrongShapeGivesNothing) {
  const char* cases[] = {
      "\xEF\xBB\xBF{\"scripts\": {\"dev\": \"x\"}}",        // byte-order mark
      "{\"scripts\": {\"dev\": \"x\"}} // comment",          // comment
      "{\"scripts\": {\"dev\": \"x\",}}",                    // trailing comma
      "[{\"scripts\": {\"dev\": \"x\"}}]",                   // top-level array
      "{\"scripts\": [\"dev\"]}",                            // array of scripts
      "{\"scripts\": {}}",                                   // empty scripts
      "{\"scripts\": {\"dev\": \"x\"}} {}",                  // two values
      "{\"scripts\": {\"d\xFF\": \"x\"}}",                   // invalid UTF-8
      "\f{\"scripts\": {\"dev\": \"x\"}}",                   // form feed is not JSON white space
  };
  for (const char* text : cases) EXPECT_TRUE(package_json_tasks(text).empty()) << text;
  EXPECT_EQ(package_json_tasks(" \t\r\n{\"scripts\": {\"dev\": 1}}\n").size(), 1u);
  // A name holding a control character gives no task; the others stay.
  EXPECT_EQ(names(package_json_tasks(R"({"scripts": {"a\u0001": 1, "b": 2}})")),
            (std::vector<std::string>{"npm run b"}));
}

TEST(MakefileTasks, TargetsInFileOrder) {
  const std::string makefile =
      "all: build test\n"
      "build:\n"
      "  lint : x\n"
      "help\n"
      "x := 1\n"
      "CC = gcc\n"
      "CFLAGS=-O2\n"
      ".PHONY: all\n"
      "# a comment\n"
      "\tgcc -o x x.c\n"
      "\n"
      "build: more\n"
      "last";
  const std::vector<std::string> expected = {"make all",  "make build", "make lint", "make help",
                                             "make x",    "make build", "make last"};
  EXPECT_EQ(names(makefile_tasks(makefile)), expected);
  std::string crlf;
  for (char c : makefile) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(names(makefile_tasks(crlf)), expected);
  auto tasks = makefile_tasks("we$ird:\n");
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].command, "make 'we$ird'");
  EXPECT_EQ(tasks[0].source, "Makefile");
}

TEST(DetectTasks, SourcesInOrderAndEachOnItsOwn) {
  TempDir dir;
  dir.write("package.json", R"({"scripts": {"start": "node ."}})");
  dir.write("Cargo.toml", "[package]\n");
  dir.write("Makefile", "all:\n");
  EXPECT_EQ(names(detect_tasks(dir.path())),
            (std::vector<std::string>{"npm run start", "cargo check", "cargo test", "cargo run", "cargo build",
                                      "make all"}));
  EXPECT_EQ(detect_tasks(dir.path())[4].command, "cargo build --release");

  // A broken package.json leaves the other sources alone.
  dir.write("package.json", "{\"scripts\": {\"start\": 1,}}");
  EXPECT_EQ(detect_tasks(dir.path()).size(), 5u);
  EXPECT_TRUE(detect_tasks(dir / "missing").empty());
}

TEST(DetectTasks, CargoFolderCountsAndNonRegularSourcesAreNotRead) {
  TempDir dir;
  std::filesystem::create_directory(dir / "Cargo.toml");
  // A FIFO and a link to an endless device: reading either would hang or never end.
  ASSERT_EQ(::mkfifo((dir / "package.json").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "Makefile");
  EXPECT_EQ(names(detect_tasks(dir.path())),
            (std::vector<std::string>{"cargo check", "cargo test", "cargo run", "cargo build"}));
}

TEST(DetectTasks, OversizedSourceGivesNothing) {
  TempDir dir;
  dir.write("Makefile", "all:\n" + std::string(TASK_SOURCE_LIMIT, '#'));
  EXPECT_TRUE(detect_tasks(dir.path()).empty());
  dir.write("Makefile", "all:\n\xFF\n");  // not UTF-8
  EXPECT_TRUE(detect_tasks(dir.path()).empty());
}

}  // namespace
}  // namespace tarn::test
