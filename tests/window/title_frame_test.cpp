// The window title that every frame sets.
#include <gtest/gtest.h>

#include "support/frame_driver.h"

namespace tarn::test {
namespace {

// Runs headless frames and reads the window title after them: the document's name, with a dot in
// front once its text is modified, so a later frame has to replace the title an earlier one set.
TEST(TitleFrame, UntitledHasNoMarker) {
  AppState app = make_test_app();
  HeadlessUi ui;
  ui.attach(app);
  ui.frame(app);
  EXPECT_EQ(ui.window().title, "untitled \u2014 Tarn");
}

TEST(TitleFrame, ModifiedDocumentStartsWithMarker) {
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui;
  ui.attach(app);
  size_t i = open_file(app, dir.write("notes.txt", "hello\n"));
  ui.frame(app);
  EXPECT_EQ(ui.window().title, "notes.txt \u2014 Tarn");
  modify(app, i);
  ui.frame(app);
  EXPECT_EQ(ui.window().title, "\u25CF notes.txt \u2014 Tarn");
}

}  // namespace
}  // namespace tarn::test
