// The About window, the link grid it shares with the settings window, and the update rows and
// banner, clicked through the mouse.
#include "window/about_view.h"

#include <gtest/gtest.h>

#include "document/document_edit.h"
#include "support/bar_row.h"
#include "window/links.h"
#include "support/fixtures.h"
#include "window/modal_actions.h"
#include "window/settings_view.h"

namespace tarn::test {
namespace {

constexpr const char* ABOUT = "###about";

UpdateInfo offer(std::string version) {
  UpdateInfo info;
  info.version = std::move(version);
  info.notes = "Faster start-up";
  return info;
}

struct AboutWindow : ::testing::Test {
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};
  void SetUp() override {
    ui.attach(app);
    app.windows.about_open = true;
    frames(3);
  }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
};

TEST_F(AboutWindow, CloseAndEscapeClose) {
  ImGuiWindow* w = ImGui::FindWindowByName(ABOUT);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Size.x, 380.0f);
  ImVec2 close(w->Pos.x + w->Size.x - w->WindowPadding.x - button_w("Close") / 2.0f,
               w->Pos.y + w->Size.y - w->WindowPadding.y - ImGui::GetFrameHeight() / 2.0f);
  click_with(ui, [&] { ui.frame(app); }, close, item_id(ABOUT, "Close"));
  EXPECT_FALSE(app.windows.about_open);

  app.windows.about_open = true;
  frames();
  FrameInput input;
  input.events.push_back(key_event(Key::Escape));
  ui.frame(app, input);
  EXPECT_FALSE(app.windows.about_open);
}

// ---- the link grid ---------------------------------------------------------------------------

TEST(AboutLinks, EveryRowOpensItsAddress) {
  HeadlessUi ui;
  std::optional<std::string> clicked;
  auto draw = [&] {
    if (auto url = about_links("##grid")) clicked = url;
  };
  ui_frame(ui, draw);
  ui_frame(ui, draw);
  const auto rows = about_link_rows();
  float label_w = 0;
  for (const auto& row : rows) label_w = std::max(label_w, text_w(row.label));
  const ImVec2 start = test_content_start();
  const float row_h = ImGui::GetTextLineHeight() + 6.0f;
  for (size_t i = 0; i < rows.size(); ++i) {
    clicked.reset();
    ImVec2 link(start.x + label_w + 12.0f + text_w(rows[i].text) / 2.0f,
                start.y + static_cast<float>(i) * row_h + 3.0f + ImGui::GetTextLineHeight() / 2.0f);
    click_with(ui, [&] { ui_frame(ui, draw); }, link);
    EXPECT_EQ(clicked, rows[i].url) << i;
  }
  // A click on a label opens nothing.
  clicked.reset();
  click_with(ui, [&] { ui_frame(ui, draw); }, ImVec2(start.x + 5, start.y + 3 + ImGui::GetTextLineHeight() / 2));
  EXPECT_FALSE(clicked);
}

// ---- the update rows -------------------------------------------------------------------------

struct UpdateRows : ::testing::Test {
  TempDir home;
  ScopedHome scoped{home.path()};
  // Checks started by a press end at once, without leaving the machine.
  ScopedEnv address{"TARN_UPDATE_MANIFEST_URL", "https://127.0.0.1:1/version.json"};
  AppState app = make_test_app();
  HeadlessUi ui;
  // What the press did: a check, a download of the offer, or an install that failed (the new
  // bundle does not exist) and left Tarn running.
  void expect_pressed(const UpdateState& before, bool checking) {
    if (checking) EXPECT_TRUE(std::holds_alternative<UpdateChecking>(app.updater.status));
    else if (std::holds_alternative<UpdateAvailable>(before))
      EXPECT_TRUE(std::holds_alternative<UpdateDownloading>(app.updater.status));
    else {
      ASSERT_TRUE(std::holds_alternative<UpdateError>(app.updater.status));
      EXPECT_EQ(std::get<UpdateError>(app.updater.status).text.rfind("Failed to start the new version: ", 0), 0u);
    }
  }
  // Draws `row` and clicks the button after the row's label (or the first item when the
  // label is empty).
  void click_button(void (*row)(AppState&), const std::string& label, const std::string& button) {
    auto draw = [&] { row(app); };
    ui_frame(ui, draw);
    ui_frame(ui, draw);
    const ImVec2 start = test_content_start();
    RowWalker r;
    r.x = start.x;
    r.y = start.y + ImGui::GetFrameHeight() / 2.0f;
    r.spacing = ImGui::GetStyle().ItemSpacing.x;
    if (!label.empty()) r.next(text_w(label));
    ImVec2 c = r.next(button_w(button));
    click_with(ui, [&] { ui_frame(ui, draw); }, c, item_id(TEST_WINDOW, button));
  }
};

TEST_F(UpdateRows, AboutRow) {
  struct Case {
    UpdateState state;
    std::string label, button;
    bool checking_after;  // else: downloading (an offer) or the install's failure
  } cases[] = {
      {UpdateIdle{}, "", "\u27F3 Check for Updates", true},
      {UpdateError{"network down"}, "\u26A0 Check failed", "Retry", true},
      {UpdateAvailable{offer("0.2.0")}, "\U0001F680 v0.2.0 available", "\u26A1 Update", false},
      {UpdateReady{"/nonexistent/Tarn.app", std::nullopt, "tarn"}, "", "\U0001F504 Restart to Update", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    app.updater.status = c.state;
    click_button(update_status_row, c.label, c.button);
    expect_pressed(c.state, c.checking_after);
  }
}

TEST_F(UpdateRows, SettingsRow) {
  struct Case {
    UpdateState state;
    std::string label, button;
    bool checking_after;
  } cases[] = {
      {UpdateIdle{}, "", "\u27F3 Check for Updates", true},
      {UpdateUpToDate{}, "\u2713 You're on the latest version!", "Check Again", true},
      {UpdateError{"download failed"}, "\u26A0 download failed", "Retry", true},
      {UpdateAvailable{offer("v0.3.0")}, "\U0001F680 Version v0.3.0 available!", "\u26A1 Download & Update",
       false},
      {UpdateReady{"/nonexistent/Tarn.app", std::nullopt, "tarn"}, "\u2705 Update downloaded!",
       "\U0001F504 Restart & Apply", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    app.updater.status = c.state;
    click_button(updates_settings_section, c.label, c.button);
    expect_pressed(c.state, c.checking_after);
  }
}

TEST(UpdateBanner, DismissAndUpdateNow) {
  for (const char* button : {"\u00D7", "\u26A1 Update Now"}) {
    SCOPED_TRACE(button);
    AppState app = make_test_app();
    HeadlessUi ui;
    ui.attach(app);
    app.updater.status = UpdateAvailable{offer("0.2.0")};
    for (int i = 0; i < 3; ++i) ui.frame(app);
    const char* banner = "update_banner##panel";
    ImGuiWindow* w = ImGui::FindWindowByName(banner);
    ASSERT_NE(w, nullptr);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float right = w->Pos.x + w->Size.x - 12.0f;
    const float y = w->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2.0f;
    const float close_w = button_w("\u00D7");
    ImVec2 pos = std::string(button) == "\u00D7"
                     ? ImVec2(right - close_w / 2.0f, y)
                     : ImVec2(right - close_w - spacing - button_w(button) / 2.0f, y);
    click_with(ui, [&] { ui.frame(app); }, pos, item_id(banner, button));
    if (std::string(button) == "\u00D7") {
      EXPECT_TRUE(app.updater.banner_dismissed);
      ui.frame(app);
      EXPECT_FALSE(ImGui::FindWindowByName(banner)->Active);
    } else {
      EXPECT_FALSE(app.updater.banner_dismissed);
      EXPECT_TRUE(std::holds_alternative<UpdateDownloading>(app.updater.status));
    }
  }
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

// The ready banner's button with a modified document open: the unsaved-changes prompt comes
// first, in the same frame, and nothing is installed yet.
TEST(UpdateBanner, RestartWithModifiedDocumentsAsksFirst) {
  TempDir home;
  ScopedHome scoped{home.path()};
  AppState app = make_test_app();
  HeadlessUi ui;
  ui.attach(app);
  edit_document_text(app.active(), 0, 0, "changed");
  app.updater.status = UpdateReady{"/nonexistent/Tarn.app", std::nullopt, "tarn"};
  for (int i = 0; i < 3; ++i) ui.frame(app);
  const char* banner = "update_banner##panel";
  const char* button = "\U0001F504 Restart & Apply Update";
  ImGuiWindow* w = ImGui::FindWindowByName(banner);
  ASSERT_NE(w, nullptr);
  const ImVec2 pos(w->Pos.x + w->Size.x - 12.0f - button_w(button) / 2.0f,
                   w->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2.0f);
  click_with(ui, [&] { ui.frame(app); }, pos, item_id(banner, button));
  EXPECT_TRUE(std::holds_alternative<PromptInstallUpdate>(app.windows.pending_prompt));
  EXPECT_TRUE(std::holds_alternative<UpdateReady>(app.updater.status));
  ui.frame(app);
  EXPECT_EQ(prompt_text(app), "1 file(s) have unsaved changes. Save before updating?");
}

}  // namespace
}  // namespace tarn::test
