// Test helper: a fresh editor in a headless window with a home and a folder of its own, for
// tests that draw whole frames of a document's pane; every PDF render thread has ended when a
// test leaves.
#pragma once
#include <gtest/gtest.h>

#include <chrono>

#include "app/headless.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "viewers/pdf_render.h"
#include "window/app_state.h"

namespace tarn::test {

inline void wait_for_renderers() {
  eventually([] { return running_pdf_renderers() == 0; }, std::chrono::seconds(120));
  EXPECT_EQ(running_pdf_renderers(), 0u);
}

struct PaneFramesFixture : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui;
  void SetUp() override { ui.attach(app); }
  void TearDown() override {
    app.documents.clear();
    wait_for_renderers();
  }
};

}  // namespace tarn::test
