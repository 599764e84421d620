// The editor states by document id: their widget ids and dropping those of closed documents.
#include "editor/editor_state.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "document/document.h"

namespace tarn {
namespace {

TEST(EditorId, DistinctDocumentsGetDistinctNonZeroEditorIds) {
  std::unordered_set<EditorId> seen;
  for (uint64_t v = 1; v <= 50000; ++v) {
    EditorId id = make_editor_id(DocumentId{v});
    ASSERT_NE(id, 0u) << v;
    ASSERT_TRUE(seen.insert(id).second) << v;
  }
  // The id wraps every 2^32 documents; even then never 0.
  EXPECT_NE(make_editor_id(DocumentId{uint64_t{1} << 32}), 0u);
}

TEST(EditorStates, OnlyOpenDocumentsKeepTheirState) {
  std::vector<Document> documents;
  for (int i = 0; i < 3; ++i) documents.push_back(new_untitled_document());
  EditorStates editors;
  for (const Document& d : documents) editors[d.id].history.undo.push_back(UndoStep{});
  const DocumentId kept = documents[2].id, closed = documents[0].id;

  documents.erase(documents.begin(), documents.begin() + 2);
  documents.push_back(new_untitled_document());  // never drawn: no state is made up for it
  drop_closed_editor_states(editors, documents);
  ASSERT_EQ(editors.size(), 1u);
  EXPECT_EQ(editors.begin()->first, kept);
  EXPECT_EQ(editors.at(kept).history.undo.size(), 1u);

  EXPECT_TRUE(is_editor_widget(editors, make_editor_id(kept)));
  EXPECT_FALSE(is_editor_widget(editors, make_editor_id(closed)));
  EXPECT_FALSE(is_editor_widget(editors, 0));
}

}  // namespace
}  // namespace tarn
