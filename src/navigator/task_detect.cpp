/*
 * Gathers the runnable tasks of a project folder from two text scanners and one presence check,
 * joined in a fixed order. detect_tasks reads the texts; package_json_tasks and makefile_tasks cut
 * them down to names, drop those with control characters and hand the others to make_task. Nothing
 * is kept between calls, and a source that is absent or refused adds no tasks while the other
 * sources are still tried.
 */
#include "navigator/task_detect.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "core/files.h"
#include "core/utf8.h"
#include "core/white_space.h"

namespace tarn {
namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// count as below 0x20.
bool has_control_char(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

// The shown name keeps the word as it is, while the command gets it shell-quoted. The tool text
// must bring its own trailing space, as "make " does.
Task make_task(std::string_view tool, std::string_view word, const char* source) {
  std::string prefix(tool);
  return Task{prefix + std::string(word), prefix + shell_quote(word), source};
}

}  // namespace

std::vector<Task> package_json_tasks(std::string_view text) {
  // The JSON reader would skip a byte-order mark; the mark is not JSON white space here.
  if (text.starts_with("\xEF\xBB\xBF") || !is_valid_utf8(text)) return {};
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false,
                                             /*ignore_comments=*/false);
  // With exceptions off, a syntax error comes back as a discarded value, so it has to be tested
  // before the document is used.
  if (doc.is_discarded() || !doc.is_object()) return {};
  auto scripts = doc.find("scripts");
  if (scripts == doc.end() || !scripts->is_object() || scripts->empty()) return {};

  static constexpr std::array<std::string_view, 5> FIRST = {"dev", "start", "build", "test", "lint"};
  std::vector<std::string> names;
  for (std::string_view first : FIRST)
    if (scripts->contains(std::string(first))) names.emplace_back(first);
  std::vector<std::string> rest;
  for (const auto& item : scripts->items()) {
    const std::string& key = item.key();
    if (std::find(FIRST.begin(), FIRST.end(), key) == FIRST.end()) rest.push_back(key);
  }
  // Byte order: compare as unsigned bytes whatever the sign of char.
  std::sort(rest.begin(), rest.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
  names.insert(names.end(), rest.begin(), rest.end());

  std::vector<Task> tasks;
  // Valid JSON can still spell a control character with an escape such as \n, so the decoded name
  // is tested, and a bad one is dropped whole.
  for (const std::string& name : names)
    if (!has_control_char(name)) tasks.push_back(make_task("npm run ", name, "package.json"));
  return tasks;
}

std::vector<Task> makefile_tasks(std::string_view text) {
  std::vector<Task> tasks;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Moving on before the skips below lets them use continue without looping forever. For "a\nb"
    // the start goes 0, 2, 3, and 3 is the size, so the last line needs no line feed.
    start = end == std::string_view::npos ? text.size() : end + 1;
    // A carriage return before the line feed belongs to the line end.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line[0] == '\t' || line[0] == '#' || line[0] == '.') continue;
    std::string_view target = trim(line.substr(0, line.find(':')));
    // "all clean: x" leaves "all clean", refused for its space; "CFLAGS=-O2" is refused for its
    // equals sign.
    if (target.empty() || target.find(' ') != std::string_view::npos || target.find('=') != std::string_view::npos ||
        has_control_char(target))
      continue;
    tasks.push_back(make_task("make ", target, "Makefile"));
  }
  return tasks;
}

std::vector<Task> detect_tasks(const std::filesystem::path& root) {
  std::vector<Task> tasks;
  if (auto text = read_regular_file(root / "package.json", TASK_SOURCE_LIMIT)) {
    auto found = package_json_tasks(*text);
    tasks.insert(tasks.end(), found.begin(), found.end());
  }
  // Cargo.toml is not read: being there (a file or a folder) is enough.
  if (file_info(root / "Cargo.toml")) {
    tasks.push_back(Task{"cargo check", "cargo check", "Cargo.toml"});
    tasks.push_back(Task{"cargo test", "cargo test", "Cargo.toml"});
    tasks.push_back(Task{"cargo run", "cargo run", "Cargo.toml"});
    tasks.push_back(Task{"cargo build", "cargo build --release", "Cargo.toml"});
  }
  // makefile_tasks does not check the encoding itself, so the check has to happen here.
  if (auto text = read_regular_file(root / "Makefile", TASK_SOURCE_LIMIT); text && is_valid_utf8(*text)) {
    auto found = makefile_tasks(*text);
    tasks.insert(tasks.end(), found.begin(), found.end());
  }
  return tasks;
}

}  // namespace tarn
