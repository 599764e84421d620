/*
 * Runs palette queries against the real command registry and pins which commands match, their
 * scores and their order. Most tests go through `filtered`, which fills a fresh palette state,
 * filters it and flattens the results to id and score pairs; the last two call the scoring and
 * label functions directly. Because the rows are the real ones, changing a command's text or place
 * can change the expected numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "commands/palette.h"
#include "support/scoped_locale.h"
#include "window/command_registry.h"

namespace tarn {
namespace {

std::vector<std::pair<std::string, int64_t>> filtered(const std::string& query) {
  PaletteState p;
  p.query = query;
  // Starts away from zero so that the check below proves filtering moves the selection back to the
  // first row, even when nothing matches.
  p.selected = 5;
  filter_commands(p, command_registry());
  EXPECT_EQ(p.selected, 0u);
  std::vector<std::pair<std::string, int64_t>> out;
  // Copies each id into its own string, so the returned list does not depend on the local palette
  // state.
  for (const auto& r : p.results) out.emplace_back(std::string(r.command->id), r.score);
  return out;
}

using Ranked = std::vector<std::pair<std::string, int64_t>>;

TEST(PaletteFilter, WorkedExamplesScoresAndOrder) {
  struct Case {
    const char* query;
    Ranked expected;
  };
  // For "theme", `theme.monokai` gains 120 points and loses 20 for its length, which leaves 100. A
  // score below zero is still a match, as "x" shows with -16; only a command that does not match
  // is left out.
  const Case cases[] = {
      {"wrap", {{"view.toggle_word_wrap", 24}}},
      {"theme",
       {{"theme.monokai", 100}, {"theme.onedark", 99}, {"theme.onelight", 98}, {"theme.githubdark", 96},
        {"git.push", 29}, {"git.pull", 15}}},
      {"sp",
       {{"view.open_errors", 33}, {"find.in_project", 32}, {"view.open_logs", 17}, {"view.toggle_split", 8},
        {"preferences.open", -22}}},
      {"x", {{"syntax.autodetect", -16}}},
      {"zz", {}},
      // Scores subtract the text's length in bytes: "…" is one character but three bytes.
      {"\u2026",
       {{"file.open", -7}, {"help.about", -8}, {"file.open_folder", -9}, {"file.save_as", -10},
        {"navigate.goto_line", -12}, {"app.check_updates", -15}, {"find.quick_open", -17},
        {"git.switch_branch", -21}, {"preferences.open", -32}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(filtered(c.query), c.expected);
  }
}

TEST(PaletteFilter, EqualScoresKeepTableOrder) {
  auto r = filtered("file");
  // Must stop the test when it fails, since the range below takes six elements without checking.
  ASSERT_GE(r.size(), 6u);
  Ranked head(r.begin(), r.begin() + 6);
  // Ties at 76 and at 71 keep the table's order, so the sort has to be stable or break ties by
  // position.
  Ranked expected = {{"file.save", 76},     {"file.close_tab", 76},   {"file.open", 73},
                     {"file.new", 71},      {"file.open_folder", 71}, {"file.copy_path", 71}};
  EXPECT_EQ(head, expected);
}

TEST(PaletteFilter, EmptyOrBlankQueryListsEverythingInTableOrder) {
  // The last query holds a no-break, an ideographic and an em space, which an ASCII-only trim
  // would leave in place.
  for (const char* q : {"", "   ", "\t\n", "\u00A0\u3000\u2003"}) {
    SCOPED_TRACE(q);
    auto r = filtered(q);
    ASSERT_EQ(r.size(), 47u);
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].first, command_registry()[i].id);
      // Zero and not a negative number: the length is not subtracted when there is nothing to
      // match.
      EXPECT_EQ(r[i].second, 0);
    }
  }
}

TEST(PaletteFilter, CaseAndUnicodeWhiteSpaceDoNotMatter) {
  auto expected = filtered("theme");
  for (const char* q : {"Theme", "THEME", "  theme  ", "\u00A0theme\u3000", "\u2003ThEmE\n"}) {
    SCOPED_TRACE(q);
    EXPECT_EQ(filtered(q), expected);
  }
  // Full lower-casing: a capital sharp s (U+1E9E) becomes "ß", which no command holds.
  EXPECT_TRUE(filtered("\u1E9E").empty());
}

TEST(PaletteFilter, TheUsersLocaleChangesNothing) {
  // Taken before the locale changes. Turkish rules lower-case "I" to a dotless "ı", so
  // locale-aware folding of "FILE" would no longer match "file".
  const auto expected = filtered("file");
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(expected.empty());
  test::ScopedUserLocale turkish("tr_TR", "tr_TR.UTF-8");
  EXPECT_EQ(filtered("FILE"), expected);
  EXPECT_EQ(filtered("file"), expected);
}

TEST(PaletteFilter, ScoreOfOneCommand) {
  const Command& wrap = registry_row("view.toggle_word_wrap");
  EXPECT_EQ(palette_score(wrap, "wrap"), 24);
  // No match is a missing value, kept apart from a low or negative score.
  EXPECT_EQ(palette_score(wrap, "zz"), std::nullopt);
  // The first character of the text counts 30 and starts a streak.
  const Command& monokai = registry_row("theme.monokai");
  EXPECT_EQ(palette_score(monokai, "t"), 30 - 20);
  // The second letter continues the streak and adds 15: 30 + 15 - 20 = 25.
  EXPECT_EQ(palette_score(monokai, "th"), 30 + 15 - 20);
}

TEST(PaletteLabel, TheRevealCommandNamesThePlatformsFileManager) {
  const Command& reveal = registry_row("file.reveal_finder");
  EXPECT_EQ(palette_label(reveal, KeyMapKind::MacOS), "Reveal Active File in Finder");
  EXPECT_EQ(palette_label(reveal, KeyMapKind::Linux), "Reveal Active File in File Manager");
  // An ordinary command keeps its label on Linux; the file manager's name is not swapped in
  // everywhere.
  const Command& save = registry_row("file.save");
  EXPECT_EQ(palette_label(save, KeyMapKind::Linux), "Save File");
}

}  // namespace
}  // namespace tarn
