// The tab strip's rules without a frame or documents: the context menu's entries and the slots
// its actions fill, the rename field's text, the close button's reach.
#include "tabs/tab_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "platform/shell/shell.h"

namespace tarn::test {
namespace {

// Each request slot holds one value, so a second Rename replaces a with b, while actions of other
// kinds leave that slot alone. The three different ids make a value that lands in the wrong slot
// easier to spot.
TEST(TabMenu, ActionsFillTheirSlotsAndTheLastOneWins) {
  const DocumentId a{11}, b{12}, c{13};
  TabStripRequests r;
  apply_tab_menu_action(r, a, TabMenuAction::Rename);
  apply_tab_menu_action(r, b, TabMenuAction::Rename);
  apply_tab_menu_action(r, a, TabMenuAction::SaveAs);
  apply_tab_menu_action(r, c, TabMenuAction::CloseOthers);
  apply_tab_menu_action(r, a, TabMenuAction::CopyPath);
  apply_tab_menu_action(r, c, TabMenuAction::Reveal);
  EXPECT_EQ(r.rename, std::optional<DocumentId>(b));
  EXPECT_EQ(r.copy_path, std::optional<DocumentId>(a));
  EXPECT_EQ(r.reveal, std::optional<DocumentId>(c));
  // Save As shares the save slot with its flag set to true.
  EXPECT_EQ(r.save, std::optional<TabSaveRequest>(TabSaveRequest{a, true}));
  EXPECT_EQ(r.close_others, std::optional<DocumentId>(c));
  // Close Others must not also ask to close the tab it was opened on.
  EXPECT_FALSE(r.close.has_value());
}

TEST(TabMenu, Entries) {
  Document untitled;
  const auto plain = tab_menu_entries(untitled, KeyMapKind::Linux);
  std::vector<std::string> labels;
  for (const auto& e : plain) labels.push_back(e.label);
  // The empty string is the separator's label.
  EXPECT_EQ(labels, (std::vector<std::string>{"\u270F Rename\u2026", "\U0001F4BE Save", "\U0001F4BE Save As\u2026", "",
                                              "Close Tab", "Close Other Tabs"}));
  Document file;
  file.path = "/tmp/x.txt";
  for (KeyMapKind map : {KeyMapKind::Linux, KeyMapKind::MacOS}) {
    const auto entries = tab_menu_entries(file, map);
    // A path adds three entries to the untitled menu's six: Reveal, Copy Full Path and a second
    // separator, at positions 4 to 6. The assertion also guards the indexing below.
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[3].action, TabMenuAction::Separator);
    EXPECT_EQ(entries[4].action, TabMenuAction::Reveal);
    EXPECT_EQ(entries[4].label, std::string(reveal_label(map)));
    EXPECT_EQ(entries[5].label, "Copy Full Path");
    EXPECT_EQ(entries[6].action, TabMenuAction::Separator);
  }
  EXPECT_EQ(tab_menu_entries(file, KeyMapKind::MacOS)[4].label, "Reveal in Finder");
}

// A trailing slash or "/." still yields the last real name, "a", while "/x/.." and "/" have none
// and give an empty field. The lone byte E9 is not valid UTF-8 and becomes U+FFFD.
TEST(TabRename, FieldText) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/a.txt", "a.txt"}, {"/x/a/", "a"},  {"/x/a/.", "a"},   {"/x/..", ""},
      {"/", ""},             {"rel", "rel"}, {"/x/caf\xE9", "caf\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(rename_field_text(c.path), c.expected) << c.path;
}

// The button spans 100 to 116 across and 10 to 26 down, so the reach is 98 to 118 by 8 to 28. Thus
// x = 98 is inside and 97.9 is not.
TEST(TabCloseReach, TwoPointsAroundTheButtonEdgesIncluded) {
  const TabRect r{100, 10, 116, 26};
  struct Case {
    float x, y;
    bool expected;
  };
  const Case cases[] = {
      {108, 18, true}, {98, 18, true},  {97.9f, 18, false}, {118, 18, true}, {118.1f, 18, false},
      {108, 8, true},  {108, 28, true}, {108, 28.5f, false}, {99, 9, true},  {97, 18, false},
  };
  for (const Case& c : cases) EXPECT_EQ(within_close_reach(c.x, c.y, r), c.expected) << c.x << "," << c.y;
}

}  // namespace
}  // namespace tarn::test
