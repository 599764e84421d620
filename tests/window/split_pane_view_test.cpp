// The split pane: the index the frame corrects before drawing it, the header's label, the
// document menu's rows (never the active document), and in whole headless frames the menu's
// pick (shown from the next frame) and the "×" that ends split view.
#include "window/split_pane_view.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <string>

#include "app/headless.h"
#include "document/document_edit.h"
#include "window/open_path.h"
#include "tabs/split_menu.h"
#include "window/frame_logic.h"
#include "support/fixtures.h"
#include "ui/glyphs/glyphs.h"

namespace tarn::test {
namespace {

// Tests the split pane from its pure helpers up to mouse clicks in whole frames. Documents built
// here have only a path, and tests compare them by id, since positions shift when documents come
// and go. The SplitPane fixture opens three files, and its tests set the active document and the
// layout fields, run frames so that the correction and the drawing happen, then work out where a
// button must be and click there.
std::vector<Document> named_documents(std::initializer_list<const char*> names) {
  std::vector<Document> docs;
  for (const char* n : names) {
    Document d;
    d.path = std::filesystem::path("/p") / n;
    docs.push_back(std::move(d));
  }
  return docs;
}

TEST(SplitMenu, RowsLeaveOutTheActiveDocument) {
  const auto two = named_documents({"a", "b"});
  // With two documents the menu has a single row, the shown document, marked true; the active one
  // is left out even though it is open.
  EXPECT_EQ(split_menu_rows(two, two[0].id, two[1].id), (std::vector<SplitMenuRow>{{two[1].id, "b", true}}));
  const auto three = named_documents({"a", "b", "c"});
  const DocumentId a = three[0].id, b = three[1].id, c = three[2].id;
  EXPECT_EQ(split_menu_rows(three, b, a), (std::vector<SplitMenuRow>{{a, "a", true}, {c, "c", false}}));
  EXPECT_EQ(split_menu_rows(three, c, a), (std::vector<SplitMenuRow>{{a, "a", true}, {b, "b", false}}));
}

TEST(SplitMenu, LabelShowsTheModifiedMarker) {
  Document d;
  d.path = "/p/notes.txt";
  EXPECT_EQ(split_pane_label(d), "\u25EB notes.txt");
  edit_document_text(d, 0, 0, "x");
  EXPECT_EQ(split_pane_label(d), "\u25EB \u25CF notes.txt");
  EXPECT_EQ(split_pane_label(Document{}), "\u25EB untitled");
}

// The correction the frame applies before drawing the pane (one place: window/frame_logic).
TEST(SplitDocument, CorrectionBeforeThePane) {
  constexpr size_t CLOSED = 7;  // a document no longer open
  struct Case {
    size_t docs, active, split;
    bool on;
    std::optional<size_t> shown;
  };
  // A split document that is open and not active is kept: {3, 1, 0} stays 0. Otherwise the one
  // after the active document is taken, going round at the end: {3, 1, 1} gives 2 and {3, 2, 2}
  // gives 0. One document, or split view switched off, gives no document at all.
  const Case cases[] = {
      {2, 0, 0, true, 1},  {2, 0, 1, true, 1},          {3, 1, 0, true, 0}, {3, 1, 1, true, 2},
      {3, 2, 2, true, 0},  {3, 0, CLOSED, true, 1},     {1, 0, 0, true, std::nullopt},
      {3, 0, 2, false, std::nullopt},
  };
  for (const Case& c : cases) {
    AppState app;
    app.documents.resize(c.docs);
    activate_position(app, c.active);
    // The id of a temporary Document belongs to none of the open ones, which stands for a document
    // closed while it was shown. CLOSED must stay above every real index in the table, or a case
    // would be taken for it.
    app.layout.split_document = c.split == CLOSED ? Document{}.id : app.documents[c.split].id;
    app.layout.split_view = c.on;
    const std::optional<DocumentId> shown = correct_split_document(app);
    const std::optional<DocumentId> want =
        c.shown ? std::optional<DocumentId>(app.documents[*c.shown].id) : std::nullopt;
    EXPECT_EQ(shown, want) << c.docs << " " << c.active << " " << c.split;
    // Even when there is no second document to show, the correction leaves the switch alone, so
    // the pane can come back later.
    EXPECT_TRUE(app.layout.split_view == c.on) << "split view keeps its value";
  }
}

struct SplitPane : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};

  void SetUp() override {
    ui.attach(app);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) open_path(app, dir.write(name, std::string(name) + "\n"));
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
  // Move, press and release each get their own frame: the item has to be hovered before the press,
  // and a button reports its click on the release.
  void click(ImVec2 p) {
    ui.mouse_move(p.x, p.y);
    frame();
    ui.mouse_button(0, true);
    frame();
    ui.mouse_button(0, false);
    frame();
  }
  static ImGuiWindow* pane() {
    // Only a window with a parent counts, so a top-level window with the same text in its name is
    // passed over.
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (w->ParentWindow && std::string(w->Name).find("split_pane##panel") != std::string::npos) return w;
    return nullptr;
  }
  static bool pane_shown() {
    ImGuiWindow* w = pane();
    // Dear ImGui keeps a window in its list after it stops being drawn, so finding it is not
    // enough; Active tells whether the last frame drew it.
    return w && w->Active;
  }
  // The "▾" button: after the label and 4 points.
  ImVec2 menu_button_center(size_t shown) const {
    ImGuiWindow* w = pane();
    const ImGuiStyle& st = ImGui::GetStyle();
    // The label's width decides where the button starts, so the caller must pass the position of
    // the document shown now. With a label 100 wide and a button 20 wide the centre is 100 + 4 +
    // 10 = 114 right of the content's start.
    const float label_w = ImGui::CalcTextSize(display(split_pane_label(app.documents[shown])).c_str()).x;
    const float button_w = ImGui::CalcTextSize(display("\u25BE").c_str()).x + 2 * st.FramePadding.x;
    const float frame_h = ImGui::GetFontSize() + 2 * st.FramePadding.y;
    return ImVec2(w->DC.CursorStartPos.x + label_w + 4.0f + button_w / 2, w->DC.CursorStartPos.y + frame_h / 2);
  }
  // Dear ImGui hashes the whole label, the part after "##" included, so the symbol must go through
  // display() here as well to give the same ID.
  ImGuiID menu_button_id() const { return pane()->GetID(display("\u25BE##split_menu").c_str()); }
  ImVec2 close_center() const {
    ImGuiWindow* w = pane();
    const ImGuiStyle& st = ImGui::GetStyle();
    const float close_w = ImGui::CalcTextSize(display("\u00D7").c_str()).x + 2 * st.FramePadding.x;
    const float frame_h = ImGui::GetFontSize() + 2 * st.FramePadding.y;
    // This button is placed from the right edge of the content, so its centre is half its width
    // back from there, whatever the label's length.
    return ImVec2(w->ContentRegionRect.Max.x - close_w / 2, w->DC.CursorStartPos.y + frame_h / 2);
  }
  ImGuiID close_id() const { return pane()->GetID((display("\u00D7") + "##close_split").c_str()); }
};

TEST_F(SplitPane, MenuPicksTheShownDocumentFromTheNextFrame) {
  activate_position(app, 1);
  app.layout.split_document = app.documents[0].id;
  app.layout.split_view = true;
  frame(3);
  ASSERT_TRUE(pane_shown());
  // Document 0 is open and not the active one, so the correction made in these frames must have
  // left it in place.
  EXPECT_EQ(app.layout.split_document, app.documents[0].id);
  const ImVec2 button = menu_button_center(0);
  ui.mouse_move(button.x, button.y);
  frame();
  EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, menu_button_id());
  click(button);
  frame();  // the menu takes its size
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_EQ(g.OpenPopupStack.Size, 1);
  ImGuiWindow* menu = g.OpenPopupStack.back().Window;
  ASSERT_NE(menu, nullptr);
  // Two rows (the first and the third document); the third is the second row.
  const float row_h = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
  // The middle of the second row is one row step plus half a text height down: with a font of 16
  // and a spacing of 4 that is 20 + 8 = 28 below the menu's start.
  const ImVec2 third(menu->DC.CursorStartPos.x + 4, menu->DC.CursorStartPos.y + row_h + ImGui::GetFontSize() / 2);
  ui.mouse_move(third.x, third.y);
  frame();
  const int row_id = static_cast<int>(app.documents[2].id.value);  // rows are keyed by document
  // The row's ID starts from the int form of the document's id, not from its place in the menu, so
  // the hash must cover exactly the bytes of an int.
  EXPECT_EQ(g.HoveredId, ImHashStr("##row", 0, ImHashData(&row_id, sizeof(row_id), menu->ID)));
  click(third);
  EXPECT_EQ(app.layout.split_document, app.documents[2].id);
  // The pick changes only what the pane shows; the active document stays where it was.
  EXPECT_EQ(active_position(app), 1u);
  EXPECT_EQ(g.OpenPopupStack.Size, 0);
  frame();
  EXPECT_TRUE(pane_shown());
}

TEST_F(SplitPane, CloseButtonEndsSplitViewAndKeepsTheDocument) {
  activate_position(app, 0);
  app.layout.split_document = app.documents[2].id;
  app.layout.split_view = true;
  frame(3);
  ASSERT_TRUE(pane_shown());
  const ImVec2 close = close_center();
  ui.mouse_move(close.x, close.y);
  frame();
  EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, close_id());
  ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
  EXPECT_TRUE(tip && tip->Active) << "hover text";
  click(close);
  EXPECT_FALSE(app.layout.split_view);
  // Closing clears the switch but not the remembered id, which is what lets the pane return with
  // the same document below.
  EXPECT_EQ(app.layout.split_document, app.documents[2].id);
  frame();
  EXPECT_FALSE(pane_shown());
  // Switched on again, the pane shows the same document.
  app.layout.split_view = true;
  frame(2);
  EXPECT_TRUE(pane_shown());
  EXPECT_EQ(app.layout.split_document, app.documents[2].id);
}

TEST_F(SplitPane, NoPaneWithOneDocumentUntilASecondOpens) {
  while (app.documents.size() > 1) app.documents.pop_back();
  // The loop above may have removed the active document, so the remaining one is made active
  // before a frame is drawn.
  activate_position(app, 0);
  app.layout.split_view = true;
  frame(2);
  EXPECT_FALSE(pane_shown());
  // The switch stays on while there is nothing to show, so opening a second file is enough to
  // bring the pane up.
  EXPECT_TRUE(app.layout.split_view);
  open_path(app, dir.write("d.txt", "d\n"));
  frame(2);
  EXPECT_TRUE(pane_shown());
  // Of the two documents now open the pane takes the older one, since the newly opened file is the
  // active one.
  EXPECT_EQ(app.layout.split_document, app.documents[0].id);
}

}  // namespace
}  // namespace tarn::test
