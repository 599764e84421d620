// A file named "new\nline.txt" in whole headless frames: the tree, the tab, the rename and
// delete dialogs and the window title draw it as "new␊line.txt", and the path is unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/utf8.h"
#include "support/frame_driver.h"
#include "support/glyph_quads.h"
#include "window/frame_logic.h"
#include "window/project.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// True when the last frame drew the characters of `text` (spaces skipped) one after another in
// one draw list of a window whose name holds `window_part`.
bool window_drew(const std::string& window_part, const std::string& text) {
  std::vector<char32_t> want;
  for (size_t i = 0, len = 0; i < text.size(); i += std::max<size_t>(len, 1)) {
    const char32_t cp = decode_utf8(text, i, &len);
    if (cp != U' ') want.push_back(cp);
  }
  std::vector<const ImDrawList*> lists;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->Active && std::string(w->Name).find(window_part) != std::string::npos) lists.push_back(w->DrawList);
  const std::vector<DrawnGlyph> glyphs = drawn_glyphs();
  for (size_t start = 0; start + want.size() <= glyphs.size(); ++start) {
    if (std::find(lists.begin(), lists.end(), glyphs[start].list) == lists.end()) continue;
    size_t k = 0;
    while (k < want.size() && glyphs[start + k].list == glyphs[start].list &&
           static_cast<char32_t>(glyphs[start + k].id) == want[k])
      ++k;
    if (k == want.size()) return true;
  }
  return false;
}

TEST(VisibleNames, ControlCharactersShowWhereverTheNameIsDrawn) {
  TempDir dir;
  const fs::path odd = dir.write("new\nline.txt", "text\n");
  AppState app = make_test_app();
  HeadlessUi ui;
  ui.attach(app);
  set_project_root(app, dir.path());
  const size_t index = open_file(app, odd);
  auto frames = [&] {
    for (int i = 0; i < 3; ++i) ui.frame(app);
  };
  frames();
  EXPECT_TRUE(window_drew("##file_tree", "new\u240Aline.txt"));
  EXPECT_TRUE(window_drew("##tab_strip_scroll", "new\u240Aline.txt"));
  EXPECT_EQ(window_title(app), "new\u240Aline.txt \u2014 Tarn");
  EXPECT_EQ(ui.window().title, "new\u240Aline.txt \u2014 Tarn");

  app.windows.file_dialog = FileDialogRename{odd};
  app.windows.file_dialog_input = "new\nline.txt";
  frames();
  EXPECT_TRUE(window_drew("", "Rename new\u240Aline.txt"));
  app.windows.file_dialog = FileDialogDelete{odd};
  frames();
  EXPECT_TRUE(window_drew("", "delete \"new\u240Aline.txt\"?"));
  app.windows.file_dialog.reset();
  frames();

  // Only the drawing changed: the document still names the file by its bytes.
  ASSERT_TRUE(app.documents[index].path);
  EXPECT_EQ(app.documents[index].path->filename().native(), "new\nline.txt");
}

}  // namespace
}  // namespace tarn::test
