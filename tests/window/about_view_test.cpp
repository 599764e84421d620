// The About window, the link grid it shares with the settings window, and the update rows and
// banner, clicked through the mouse; long texts cut so the buttons stay on the window; a
// download that hangs left by "Cancel" or by a new check.
#include "window/about_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "document/document_edit.h"
#include "support/bar_row.h"
#include "window/frame_logic.h"
#include "window/links.h"
#include "support/fixtures.h"
#include "window/modal_actions.h"
#include "window/settings_view.h"
#include "window/update_actions.h"
#include "support/glyph_quads.h"
#include "updater/update_download.h"
#include "window/run_command.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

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

// The first drawn run of `text` (ASCII, spaces skipped) in a window whose name holds `part`.
std::vector<DrawnGlyph> drawn_in(const std::string& part, const std::string& text) {
  std::vector<DrawnGlyph> in_window;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    if (!w->Active || std::string(w->Name).find(part) == std::string::npos) continue;
    for (const DrawnGlyph& g : drawn_glyphs())
      if (g.list == w->DrawList) in_window.push_back(g);
  }
  return find_drawn_text(in_window, text);
}

bool drew_glyph(const std::vector<DrawnGlyph>& glyphs, ImWchar id) {
  return std::any_of(glyphs.begin(), glyphs.end(), [&](const DrawnGlyph& g) { return g.id == id; });
}

// A release note of about 125 characters: the controls are placed first and stay on the
// window; the note is cut before them and shown whole on hover.
TEST(UpdateBanner, ALongNoteIsCutAndTheButtonsStayOnTheWindow) {
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};
  ui.attach(app);
  UpdateInfo info = offer("0.2.0");
  info.notes = "A faster start-up, colour emoji in every file, a new terminal drawer, folding by indent and "
               "fixes for seventeen reported bugs";
  ASSERT_GE(info.notes.size(), 120u);
  app.updater.status = UpdateAvailable{info};
  for (int i = 0; i < 3; ++i) ui.frame(app);
  const char* banner = "update_banner##panel";
  ImGuiWindow* w = ImGui::FindWindowByName(banner);
  ASSERT_NE(w, nullptr);
  const float right = w->Pos.x + w->Size.x;
  const auto update_now = drawn_in(banner, "Update Now");
  ASSERT_FALSE(update_now.empty()) << "\"Update Now\" is not drawn";
  EXPECT_LE(update_now.back().max.x, right);
  std::vector<DrawnGlyph> all;
  for (const DrawnGlyph& g : drawn_glyphs())
    if (g.list == w->DrawList) all.push_back(g);
  auto close = std::find_if(all.begin(), all.end(), [](const DrawnGlyph& g) { return g.id == 0x00D7; });
  ASSERT_NE(close, all.end()) << "\"\u00D7\" is not drawn";
  EXPECT_LE(close->max.x, right);
  EXPECT_GT(close->min.x, update_now.back().max.x);
  // The note ends in "…" before the buttons.
  auto ellipsis = std::find_if(all.begin(), all.end(), [](const DrawnGlyph& g) { return g.id == 0x2026; });
  ASSERT_NE(ellipsis, all.end());
  EXPECT_LT(ellipsis->max.x, update_now.front().min.x);
  EXPECT_TRUE(drawn_in(banner, "seventeen").empty());

  // The banner's buttons still act where they are drawn.
  const float y = w->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2.0f;
  click_with(ui, [&] { ui.frame(app); }, ImVec2((close->min.x + close->max.x) / 2.0f, y), item_id(banner, "\u00D7"));
  EXPECT_TRUE(app.updater.banner_dismissed);
}

// A release note of about 1,900 characters, shown whole on hover: the hover box wraps it
// within the window, over several lines, down to its last word.
TEST(UpdateBanner, ALongNoteWrapsWithinTheWindowOnHover) {
  constexpr float W = 1100, H = 720;
  AppState app = make_test_app();
  HeadlessUi ui{W, H};
  ui.attach(app);
  UpdateInfo info = offer("0.2.0");
  info.notes = "Highlights:";
  for (int i = 1; info.notes.size() < 1880; ++i)
    info.notes += " item " + std::to_string(i) + " makes the editor faster, safer and kinder to your files;";
  info.notes += " farewell";
  ASSERT_GE(info.notes.size(), 1880u);
  app.updater.status = UpdateAvailable{info};
  for (int i = 0; i < 3; ++i) ui.frame(app);
  const char* banner = "update_banner##panel";
  const auto start = drawn_in(banner, "Highlights:");
  ASSERT_FALSE(start.empty()) << "the note is not drawn";
  ui.mouse_move((start.front().min.x + start.back().max.x) / 2.0f, (start.front().min.y + start.front().max.y) / 2.0f);
  for (int i = 0; i < 3; ++i) ui.frame(app);

  std::vector<DrawnGlyph> tip;
  float top = 0;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    if (!w->Active || std::string(w->Name).find("##Tooltip") == std::string::npos) continue;
    top = w->DC.CursorStartPos.y;
    for (const DrawnGlyph& g : drawn_glyphs())
      if (g.list == w->DrawList) tip.push_back(g);
  }
  ASSERT_FALSE(tip.empty()) << "no hover text";
  const float line_h = ImGui::GetTextLineHeight();
  EXPECT_FALSE(drawn_in("##Tooltip", "farewell").empty()) << "the note is not shown to its end";
  std::set<int> rows;
  for (const DrawnGlyph& g : tip) {
    EXPECT_GE(g.min.x, 0.0f);
    EXPECT_LE(g.max.x, W) << "a glyph " << g.id << " past the window's right edge";
    EXPECT_GE(g.min.y, 0.0f);
    EXPECT_LE(g.max.y, H) << "a glyph " << g.id << " below the window";
    rows.insert(static_cast<int>(std::floor((g.min.y - top) / line_h)));  // the line it stands on
  }
  EXPECT_GE(rows.size(), 10u) << "the note is not wrapped";
}

// The Settings row with a long error: "Retry" keeps its place at the right of the row, the
// text is cut before it and shown whole on hover.
TEST(UpdateRowLayout, ALongErrorIsCutAndRetryStaysVisible) {
  AppState app = make_test_app();
  HeadlessUi ui{520, 200};
  const std::string error = "Update archive has an unsafe entry: Tarn.app/../../acc-evil-slink-" + std::string(60, 'x') + "-end";
  app.updater.status = UpdateError{error};
  auto draw = [&] { updates_settings_section(app); };
  ui_frame(ui, draw);
  ui_frame(ui, draw);
  ImGuiWindow* w = ImGui::FindWindowByName(TEST_WINDOW);
  ASSERT_NE(w, nullptr);
  // A small button clips its label to its frame, which takes the descender of the "y".
  const auto retry = drawn_in(TEST_WINDOW, "Retr");
  ASSERT_FALSE(retry.empty()) << "Retry is not drawn";
  EXPECT_LE(retry.back().max.x, w->InnerRect.Max.x);
  std::vector<DrawnGlyph> all;
  for (const DrawnGlyph& g : drawn_glyphs())
    if (g.list == w->DrawList) all.push_back(g);
  EXPECT_TRUE(drew_glyph(all, 0x2026));
  EXPECT_TRUE(drawn_in(TEST_WINDOW, "-end").empty());
  // Nothing of the text reaches under the button.
  for (const DrawnGlyph& g : all) {
    const bool same_row = g.min.y < retry.front().max.y && g.max.y > retry.front().min.y;
    const bool in_retry = g.min.x >= retry.front().min.x && g.max.x <= retry.back().max.x;
    if (same_row && !in_retry) {
      EXPECT_LE(g.max.x, retry.front().min.x) << "a glyph " << g.id << " under Retry";
    }
  }

  // Hovering the text shows it whole.
  const auto start = drawn_in(TEST_WINDOW, "Updatearchive");
  ASSERT_FALSE(start.empty());
  ui.mouse_move(start.front().max.x + 2.0f, (start.front().min.y + start.front().max.y) / 2.0f);
  ui_frame(ui, draw);
  ui_frame(ui, draw);
  // (Its end lies past this narrow screen; more of it than the row shows is enough.)
  EXPECT_FALSE(drawn_in("##Tooltip", "slink-xxxxxxxxxxxx").empty());

  // Retry still acts: a check starts.
  ScopedEnv address{"TARN_UPDATE_MANIFEST_URL", "https://127.0.0.1:1/version.json"};
  const ImVec2 at((retry.front().min.x + retry.back().max.x) / 2.0f, (retry.front().min.y + retry.front().max.y) / 2.0f);
  click_with(ui, [&] { ui_frame(ui, draw); }, at, item_id(TEST_WINDOW, "Retry"));
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(app.updater.status));
  // The check's thread reads the environment as it starts curl: it must be over before the
  // scoped variables above are put back, or the two threads race on the environment.
  EXPECT_TRUE(eventually(
      [&] {
        drain_update_messages(app.updater);
        return !std::holds_alternative<UpdateChecking>(app.updater.status);
      },
      std::chrono::seconds(60)));
}

// A curl first on PATH that writes the start of the archive and then hangs (the download's
// own; the check gets an error at once).
struct HangingDownload : ::testing::Test {
  TempDir bin, tmp, home;
  ScopedHome scoped{home.path()};
  ScopedEnv path{"PATH", bin.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")};
  ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
  ScopedEnv address{"TARN_UPDATE_MANIFEST_URL", "https://127.0.0.1:1/version.json"};
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};
  void SetUp() override {
    write_script(bin / "curl",
                 "out=\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
                 "[ -n \"$out\" ] || exit 7\n"
                 "printf PK > \"$out\"\necho $$ > '" + (bin / "curl.pid").string() + "'\nexec sleep 600\n");
    ui.attach(app);
  }
  bool downloading() {
    return eventually([&] { return fs::exists(bin / "curl.pid") && fs::file_size(bin / "curl.pid") > 0; },
                      std::chrono::seconds(60));
  }
  bool curl_gone() {
    std::ifstream f(bin / "curl.pid");
    pid_t pid = 0;
    if (!(f >> pid)) return false;
    return eventually([&] { return process_ended(pid); }, std::chrono::seconds(60));
  }
  void start() {
    fs::remove(bin / "curl.pid");
    UpdateInfo info = offer("0.2.0");
    info.macos_zip = "https://127.0.0.1:1/Tarn.zip";
    info.sha256 = std::string(64, '0');
    app.updater.status = UpdateAvailable{info};
    act_on_update_request(app, UpdateRequest::Download);
    ASSERT_TRUE(std::holds_alternative<UpdateDownloading>(app.updater.status));
    ASSERT_TRUE(downloading());
  }
};

TEST_F(HangingDownload, TheBannersCancelLeavesIt) {
  start();
  for (int i = 0; i < 3; ++i) ui.frame(app);
  const char* banner = "update_banner##panel";
  ImGuiWindow* w = ImGui::FindWindowByName(banner);
  ASSERT_NE(w, nullptr);
  const auto cancel = drawn_in(banner, "Cancel");
  ASSERT_FALSE(cancel.empty());
  const ImVec2 at((cancel.front().min.x + cancel.back().max.x) / 2.0f, w->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2.0f);
  click_with(ui, [&] { ui.frame(app); }, at, item_id(banner, "Cancel"));
  ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(app.updater.status)) << "the offer is shown again";
  EXPECT_TRUE(curl_gone());
  EXPECT_TRUE(eventually([&] { return fs::is_empty(tmp.path()); }, std::chrono::seconds(60)));
  for (int i = 0; i < 3; ++i) ui.frame(app);
  EXPECT_TRUE(std::holds_alternative<UpdateAvailable>(app.updater.status));
}

// "Check for Updates…" starts a check whatever the state: a hanging download is left, and a
// downloaded bundle let go.
TEST_F(HangingDownload, CheckForUpdatesStartsACheckInAnyState) {
  start();
  run_command(app, "app.check_updates");
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(app.updater.status));
  EXPECT_TRUE(app.windows.settings_open);
  EXPECT_TRUE(curl_gone());
  EXPECT_TRUE(eventually([&] { return fs::is_empty(tmp.path()); }, std::chrono::seconds(60)));

  app.updater.status = UpdateReady{"/nonexistent/Tarn.app", std::nullopt, "tarn"};
  run_command(app, "app.check_updates");
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(app.updater.status));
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
